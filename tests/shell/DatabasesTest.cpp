/*
 * Runs the start-up step that opens the product databases and builds the work database BDLOC.MDB
 * in the current folder, against a suite that each test makes for itself. makeSuite() has to come
 * first, because the tests then fill, empty or damage the files it made. Two tests go through
 * openDatabases(); the other two call Init_Path() and then Ouverture_Bases() themselves, with the
 * answers to the message boxes queued in a ui::Script beforehand. Results are read from the DB_
 * globals, the message texts and the files on disk.
 */
#include "ShellFixture.h"

#include <QDir>
#include <QProcess>

using namespace shell;

class Databases : public ShellTest {};

TEST_F(Databases, OpensThePresentProductsAndMakesTheWorkDatabase) {
    makeSuite(suite::SuiteOptions::purchasingOnly());
    {
        db::Database d = suite->open(suite::DatabaseKind::Product);
        d.execute(QStringLiteral("INSERT INTO TMP_INVENT (TARTI_CODART) VALUES ('A1')"), {}, db::Exec::FailOnError);
        // The counter-example for the copy: tables are taken over by the prefix TMP_ in capitals,
        // so this lower-case one must stay behind.
        d.execute(QStringLiteral("CREATE TABLE tmp_x (a TEXT)"));
    }
    openDatabases();
    EXPECT_TRUE(DB_Stock.isOpen());
    EXPECT_TRUE(DB_Achat.isOpen());
    EXPECT_FALSE(DB_Com.isOpen());
    EXPECT_FALSE(DB_Prod.isOpen());
    ASSERT_TRUE(DB_Local.isOpen());
    EXPECT_EQ(QFileInfo(DB_Local.path()).absoluteFilePath(), QDir::current().absoluteFilePath(QStringLiteral("BDLOC.MDB")));
    EXPECT_TRUE(DB_Local.hasTable(QStringLiteral("TMP_TRAD")));
    EXPECT_FALSE(DB_Local.hasTable(QStringLiteral("tmp_x")));
    EXPECT_EQ(DB_Local.scalar(QStringLiteral("SELECT TARTI_CODART FROM TMP_INVENT")).toString(), QStringLiteral("A1"));
    // The table arrives with its rows but without indexes.
    EXPECT_TRUE(DB_Local.tableDef(QStringLiteral("TMP_INVENT")).indexes.empty());
    for (const QString& t : DB_Stock.tableNames())
        if (t.startsWith(QLatin1String("TMP_"))) {
            EXPECT_TRUE(DB_Local.hasTable(t)) << t.toStdString();
        }

    // The module check's log: no module here carries a version, nothing between the rules.
    QFile log(QStringLiteral("DAOCHECK.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(log.readAll()),
              QStringLiteral("Contrôle des Version de modules pour l'accès aux bases de données\r\n") +
                  QString(66, QLatin1Char('-')) + QStringLiteral("\r\n \r\n") + QString(81, QLatin1Char('-')) +
                  QStringLiteral("\r\n"));
}

TEST_F(Databases, EmptyPathsTableStillMakesTheWorkDatabaseThenEnds) {
    makeSuite();
    suite->open(suite::DatabaseKind::Paths).execute(QStringLiteral("DELETE FROM TPATH"));
    ui::Script script;
    script.answer(ui::vbOK).answer(ui::vbOK);
    Init_Path();
    EXPECT_TRUE(ends([] { Ouverture_Bases(); }));
    // With TPATH emptied there is no file to name, hence the two spaces in the middle of the text.
    // Only the last message is compared.
    EXPECT_EQ(script.texts().last(), QStringLiteral("(Ouverture Bases): La base de données  n'a pu être ouverte !"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("BDLOC.MDB")));
}

TEST_F(Databases, SiblingThatCannotBeOpened) {
    makeSuite();
    const QString sales = suite->pathOf(suite::DatabaseKind::Sales);
    QFile f(sales);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists but its content is no database. Unlike the empty TPATH, this makes
    // Ouverture_Bases() return false and does not end the program.
    f.write(QByteArray(2048, 'x'));
    f.close();
    ui::Script script;
    script.answer(ui::vbOK);
    Init_Path();
    EXPECT_FALSE(Ouverture_Bases());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("(Ouverture Bases): La base de données ") + suite->folder().dataFolder +
                                          QFileInfo(sales).fileName() + QStringLiteral(" n'a pu être ouverte !")});
}

TEST_F(Databases, SecondCopyInTheSameFolderIsRefused) {
    makeSuite();
    openDatabases();
    DB_Local.execute(QStringLiteral("CREATE TABLE MARK (a TEXT)"));
    // A second copy that rebuilt BDLOC.MDB would lose this row.
    DB_Local.execute(QStringLiteral("INSERT INTO MARK VALUES ('first copy')"));

    QProcess second;
    // BDLOC.MDB is looked for in the current folder, so the peer must run in this one to meet the
    // first copy.
    second.setWorkingDirectory(QDir::currentPath());
    second.start(QStringLiteral(SHELL_PEER), {QStringLiteral("open")});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QStringList said = QString::fromUtf8(second.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(said, (QStringList{QStringLiteral("Cette application est déjà ouverte !"), QStringLiteral("false")}));

    // The first copy goes on with its work database untouched.
    EXPECT_EQ(DB_Local.scalar(QStringLiteral("SELECT a FROM MARK")).toString(), QStringLiteral("first copy"));
    DB_Local.execute(QStringLiteral("INSERT INTO MARK VALUES ('still working')"), {}, db::Exec::FailOnError);
}
