/*
 * Checks how Init_Path turns the TPATH rows, one per product number, into the Path_ and Nom_Base_
 * globals, and how Repert_Pere cuts a path. The tests make a suite, change rows in its paths
 * database, then run Init_Path under ends, which tells whether the program was ended. A sibling
 * whose row or file is missing only loses its path, while the same trouble with product 1, the
 * program itself, ends the start-up.
 */
#include "ShellFixture.h"

using namespace shell;

// The result keeps the last separator, slash or backslash, so a path that already ends in one
// comes back unchanged. A bare drive such as C: also comes back whole, while a plain name gives an
// empty text.
TEST(Repert_Pere, CutsAtTheLastSeparator) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"/data/suite/POSTE1", "/data/suite/"}, {"/data/suite/", "/data/suite/"}, {"/", "/"},
        {"C:\\NOLU\\POSTE1", "C:\\NOLU\\"},     {"C:\\", "C:\\"},                 {"C:", "C:"},
        {"\\\\srv\\share\\x", "\\\\srv\\share\\"}, {"POSTE1", ""},               {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Repert_Pere(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The helpers are public because the lambdas of OwnDatabaseMissingEndsTheProgram call them through
// a Paths&, which protected access would refuse from the derived test class.
class Paths : public ShellTest {
public:
    db::Database paths() { return suite->open(suite::DatabaseKind::Paths); }
    // Deleting first lets the same call replace a product's row or add a new one, as with number
    // 0, and leaves one row for that number. The folder is a db::Value so that a test can store a
    // null.
    void setRow(int product, const db::Value& folder, const QString& file) {
        db::Database p = paths();
        p.execute(QStringLiteral("DELETE FROM TPATH WHERE TPATH_NUMAPPLI = ?"), {product});
        p.execute(QStringLiteral("INSERT INTO TPATH (TPATH_NUMAPPLI, TPATH_path, TPATH_NOMMDB) VALUES (?, ?, ?)"),
                  {product, folder, file}, db::Exec::FailOnError);
    }
    void deleteRow(int product) {
        paths().execute(QStringLiteral("DELETE FROM TPATH WHERE TPATH_NUMAPPLI = ?"), {product});
    }
};

TEST_F(Paths, EverySiblingPresent) {
    makeSuite();
    ui::Script script;
    EXPECT_FALSE(ends(Init_Path));
    EXPECT_TRUE(script.shown().empty());
    const QString data = suite->folder().dataFolder;
    EXPECT_EQ(Path_Stock, data);
    EXPECT_EQ(Nom_Base_Stock, QStringLiteral("NOLURANK.MDB"));
    EXPECT_EQ(Path_Com, data);
    EXPECT_EQ(Path_Prod, data);
    EXPECT_EQ(Path_Achat, data);
    EXPECT_EQ(Nom_Dossier_Donnees, QStringLiteral("DONNEES"));
    EXPECT_EQ(Path_Trad, data);
    EXPECT_EQ(Nom_Base_Trad, QStringLiteral("BDTRAD.MDB"));
    // Init_Path leaves the paths database closed when it returns, and also when it ends the
    // program, as a later test checks.
    EXPECT_FALSE(DB_Path.isOpen());
}

TEST_F(Paths, SiblingSituations) {
    makeSuite();
    const QString data = suite->folder().dataFolder;
    deleteRow(2);                                                 // sales: no row
    setRow(3, QString(), QStringLiteral("NOLUBERG.MDB"));         // production: empty folder
    setRow(5, data, QStringLiteral("ABSENT.MDB"));                // purchasing: file missing
    setRow(0, QStringLiteral("/trad/"), QStringLiteral("X.MDB"));  // lowest number: the translation folder
    ui::Script script;
    // One answer is enough for three faulty siblings: a missing row and an empty folder are passed
    // over silently, and only the missing file is reported.
    script.answer(ui::vbOK);
    EXPECT_FALSE(ends(Init_Path));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("(Control Appli.): Base de données ") + data +
                                          QStringLiteral("ABSENT.MDB introuvable.")});
    EXPECT_EQ(Path_Stock, data);
    EXPECT_TRUE(Path_Com.isEmpty());
    EXPECT_TRUE(Nom_Base_Com.isEmpty());
    EXPECT_TRUE(Path_Prod.isEmpty());
    EXPECT_EQ(Nom_Base_Prod, QStringLiteral("NOLUBERG.MDB"));  // absent, file name as read
    EXPECT_TRUE(Path_Achat.isEmpty());
    EXPECT_TRUE(Nom_Base_Achat.isEmpty());
    // The folder of row 0 is taken as it stands; X.MDB gets no message, unlike ABSENT.MDB.
    EXPECT_EQ(Path_Trad, QStringLiteral("/trad/"));
}

TEST_F(Paths, OwnDatabaseMissingEndsTheProgram) {
    struct Case { const char* what; std::function<void(Paths&)> change; QString message; };
    const QString internal = QStringLiteral("Erreur interne. Description de l'application non reconnue (voir DBPATH.MDB).");
    const Case cases[] = {
        {"row missing", [](Paths& t) { t.deleteRow(1); }, internal},
        {"file missing", [](Paths& t) { t.setRow(1, QStringLiteral("/nulle/part/"), QStringLiteral("NOLURANK.MDB")); },
         QStringLiteral("Base de données /nulle/part/NOLURANK.MDB introuvable.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh suite for each case, so the row deleted in the first is back for the second.
        makeSuite();
        c.change(*this);
        ui::Script script;
        script.answer(ui::vbOK);
        EXPECT_TRUE(ends(Init_Path));
        EXPECT_EQ(script.texts(), QStringList{c.message});
        EXPECT_FALSE(DB_Path.isOpen());
        TearDown();
    }
}

TEST_F(Paths, EmptyOrMissingPathsTable) {
    makeSuite();
    // With no rows at all the program goes on after one message, whereas a missing row 1 among
    // other rows ends it.
    paths().execute(QStringLiteral("DELETE FROM TPATH"));
    {
        ui::Script script;
        script.answer(ui::vbOK);
        EXPECT_FALSE(ends(Init_Path));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("La table TPATH est vide. Chemins d'accès non définis")});
        EXPECT_TRUE(Path_Stock.isEmpty());
    }
    // No paths database at all: each step that needs it says so, then the
    // table counts as empty.
    QFile::remove(suite->pathOf(suite::DatabaseKind::Paths));
    ui::Script script;
    // One answer for each expected message: error 3024 for the file not found, error 91 twice for
    // steps that use the database that was never opened, then the empty table message.
    for (int i = 0; i < 4; ++i) script.answer(ui::vbOK);
    EXPECT_FALSE(ends(Init_Path));
    const QStringList texts = script.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Procedure Init_Path   Err. 3024 : "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Procedure Init_Path   Err. 91 : ")));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Procedure Init_Path   Err. 91 : ")));
    EXPECT_EQ(texts[3], QStringLiteral("La table TPATH est vide. Chemins d'accès non définis"));
}

TEST_F(Paths, UnreadableRowEndsTheProgram) {
    makeSuite();
    // Null is not the same as the empty folder of SiblingSituations: reading it raises error 94,
    // invalid use of Null, and ends the program even though the row belongs to a sibling.
    setRow(5, db::Null, QStringLiteral("NOLUSELD.MDB"));  // a folder without value cannot be read
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_TRUE(ends(Init_Path));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Procedure Control_Appli  Err. 94 : ")));
}
