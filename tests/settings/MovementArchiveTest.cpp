// The archive and the restore without windows: which movements a period
// selects, with and without lots; the archive written whole or not at all;
// the deletion of exactly the archived movements; the restore of the absent
// ones only, leaving out those of deleted articles; the archive's path.

#include "ArchiveFixture.h"

#include <QFile>
#include <sqlite3.h>

using namespace archivetest;

namespace {

// A statement run on the file by another program's connection, which waits
// for no lock; SQLite's answer.
int writeElsewhere(const QString& path, const QString& sql) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return rc;
}

// The restore's hook for the length of a test.
struct AfterCheck {
    explicit AfterCheck(std::function<void()> hook) { settings::setAfterArchiveCheckHook(std::move(hook)); }
    ~AfterCheck() { settings::setAfterArchiveCheckHook({}); }
};

class MovementArchive : public ArchiveTest {
protected:
    Numbers m;  // the movements made by firm(), in order

    void SetUp() override {
        ArchiveTest::SetUp();
        start();
    }
    // Articles A1, A2, L1; L1's lot 1 empty, lot 2 holding 5, lot 3 without row.
    void firm() {
        db::Database& d = shell::DB_Stock;
        for (const char* a : {"A1", "A2", "L1"}) article(d, a);
        lot(d, "L1", 1, 0);
        lot(d, "L1", 2, 5);
        m = {movement(d, "A1", at(1)),     movement(d, "A1", at(10)),    movement(d, "A2", at(15, 17)),
             movement(d, "A2", at(16, 0)), movement(d, "A1", at(20)),    movement(d, "L1", at(5), 1),
             movement(d, "L1", at(5), 2),  movement(d, "L1", at(5), 3)};
    }
    Numbers pick(std::initializer_list<int> which) const {
        Numbers out;
        for (int i : which) out << m[i];
        return out;
    }
};

}  // namespace

TEST_F(MovementArchive, a_period_selects_its_movements_and_the_deletion_takes_exactly_those) {
    struct Case {
        const char* what;
        QDate first, last;
        bool lots;
        std::initializer_list<int> expected;
    };
    const Case cases[] = {
        {"no date, no lots: every movement", {}, {}, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"up to the 15th: its 17:00 movement in, midnight of the 16th out", {}, QDate(2026, 3, 15), false, {0, 1, 2, 5, 6, 7}},
        {"from the 10th", QDate(2026, 3, 10), {}, false, {1, 2, 3, 4}},
        {"10th to 16th", QDate(2026, 3, 10), QDate(2026, 3, 16), false, {1, 2, 3}},
        {"start after end: nothing", QDate(2026, 3, 16), QDate(2026, 3, 10), false, {}},
        {"lots: a lot holding stock stays", {}, {}, true, {0, 1, 2, 3, 4, 5, 7}},
        {"lots and up to the 5th", {}, QDate(2026, 3, 5), true, {0, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firm();
        const QStringList before = rows(shell::DB_Stock);
        const QString path = archiveAt();
        const Numbers expected = pick(c.expected);
        EXPECT_EQ(settings::writeArchive(shell::DB_Stock, path, {c.first, c.last, c.lots}), expected.size());
        EXPECT_EQ(archived(path), expected);
        EXPECT_EQ(rows(shell::DB_Stock), before);  // nothing deleted yet
        // The copies are the movements as they were, numbers included.
        {
            db::Database a = db::Database::open(path, db::OpenMode::ReadOnly);
            QStringList copies = rows(a);
            for (const QString& row : copies) EXPECT_TRUE(before.contains(row)) << row.toStdString();
        }
        EXPECT_EQ(settings::deleteArchived(shell::DB_Stock, path), expected.size());
        Numbers left = numbers(shell::DB_Stock);
        for (long long n : expected) EXPECT_FALSE(left.contains(n));
        EXPECT_EQ(left.size() + expected.size(), m.size());
        EXPECT_FALSE(QFile::exists(QDir(files->path()).filePath(QStringLiteral(".ARCH.MDB.partiel"))));
        // Every case starts from an empty firm.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    }
}

TEST_F(MovementArchive, an_earlier_archive_is_replaced_only_by_a_complete_one) {
    firm();
    const QString path = archiveAt();
    settings::writeArchive(shell::DB_Stock, path, {{}, QDate(2026, 3, 5), false});
    const Numbers first = archived(path);
    ASSERT_EQ(first.size(), 4);

    // The temporary file cannot be made: the earlier archive stays as it was.
    ASSERT_TRUE(QDir(files->path()).mkdir(QStringLiteral(".ARCH.MDB.partiel")));
    EXPECT_ANY_THROW(settings::writeArchive(shell::DB_Stock, path, {}));
    EXPECT_ANY_THROW(settings::checkArchiveFolder(path));
    EXPECT_EQ(archived(path), first);
    ASSERT_TRUE(QDir(files->path()).rmdir(QStringLiteral(".ARCH.MDB.partiel")));

    // A copy that fails once the new file is made leaves it too.
    shell::DB_Stock.execute(QStringLiteral("DROP TABLE TARTIS"), {}, db::Exec::FailOnError);
    EXPECT_ANY_THROW(settings::writeArchive(shell::DB_Stock, path, {{}, {}, true}));
    EXPECT_EQ(archived(path), first);
    EXPECT_EQ(QDir(files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ARCH.MDB"});

    // A complete one replaces it entirely.
    settings::writeArchive(shell::DB_Stock, path, {QDate(2026, 3, 20), {}, false});
    EXPECT_EQ(archived(path), pick({4}));
    settings::checkArchiveFolder(path);
    EXPECT_EQ(QDir(files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ARCH.MDB"});
}

TEST_F(MovementArchive, a_failing_deletion_leaves_every_movement_and_the_archive_whole) {
    firm();
    const QString path = archiveAt();
    settings::writeArchive(shell::DB_Stock, path, {});
    const QStringList before = rows(shell::DB_Stock);
    shell::DB_Stock.execute(QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON TMVTS WHEN old.TMVTS_CODART = 'A2' "
                                           "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    EXPECT_ANY_THROW(settings::deleteArchived(shell::DB_Stock, path));
    EXPECT_EQ(rows(shell::DB_Stock), before);
    EXPECT_EQ(archived(path), m);
}

TEST_F(MovementArchive, the_restore_appends_the_absent_movements_once) {
    firm();
    const QStringList all = rows(shell::DB_Stock);
    const QString path = archiveAt();
    settings::writeArchive(shell::DB_Stock, path, {{}, QDate(2026, 3, 15), false});

    // Not deleted: nothing to restore.
    EXPECT_EQ(settings::checkRestore(shell::DB_Stock, path), settings::RestoreCheck::AlreadyRestored);

    settings::deleteArchived(shell::DB_Stock, path);
    // A movement entered later on the last archived date does not block.
    const long long later = movement(shell::DB_Stock, "A2", at(15, 18));
    EXPECT_EQ(settings::checkRestore(shell::DB_Stock, path), settings::RestoreCheck::Ready);
    const settings::RestoreOutcome out = settings::restoreArchive(shell::DB_Stock, path);
    EXPECT_EQ(out.appended, 6);
    EXPECT_EQ(out.articleGone, 0);
    QStringList now = rows(shell::DB_Stock);
    now.removeLast();  // the later movement
    EXPECT_EQ(now, all);
    EXPECT_EQ(numbers(shell::DB_Stock).last(), later);

    // Twice: refused, and the statement itself appends nothing.
    EXPECT_EQ(settings::checkRestore(shell::DB_Stock, path), settings::RestoreCheck::AlreadyRestored);
    EXPECT_EQ(settings::restoreArchive(shell::DB_Stock, path).appended, 0);
    EXPECT_EQ(numbers(shell::DB_Stock).size(), m.size() + 1);

    // Half restored (a movement deleted again): only that one comes back.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_NUM = ?"), {m[1]});
    EXPECT_EQ(settings::checkRestore(shell::DB_Stock, path), settings::RestoreCheck::Ready);
    EXPECT_EQ(settings::restoreArchive(shell::DB_Stock, path).appended, 1);
    EXPECT_EQ(numbers(shell::DB_Stock).size(), m.size() + 1);
}

TEST_F(MovementArchive, movements_of_a_deleted_article_stay_out_and_an_empty_archive_is_told) {
    firm();
    const QString path = archiveAt();
    settings::writeArchive(shell::DB_Stock, path, {});
    settings::deleteArchived(shell::DB_Stock, path);
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A2'"));
    const settings::RestoreOutcome out = settings::restoreArchive(shell::DB_Stock, path);
    EXPECT_EQ(out.appended, 6);
    EXPECT_EQ(out.articleGone, 2);
    EXPECT_EQ(numbers(shell::DB_Stock), pick({0, 1, 4, 5, 6, 7}));

    const QString empty = archiveAt("VIDE.MDB");
    EXPECT_EQ(settings::writeArchive(shell::DB_Stock, empty, {QDate(2027, 1, 1), {}, false}), 0);
    EXPECT_EQ(settings::checkRestore(shell::DB_Stock, empty), settings::RestoreCheck::Empty);
}

TEST_F(MovementArchive, an_unsound_archive_is_refused_whole_with_its_name_and_what_is_wrong) {
    // The movements' table rebuilt without its checks, as another program
    // could have written it.
    const QStringList unchecked = {QStringLiteral("CREATE TABLE T2 AS SELECT * FROM TMVTS"), QStringLiteral("DROP TABLE TMVTS"),
                                   QStringLiteral("ALTER TABLE T2 RENAME TO TMVTS")};
    struct Case {
        const char* what;
        QStringList statements;  // on the archive; none: `bytes` replace the file
        QByteArray bytes;
        QString defect;  // what the message says after the archive's name
    };
    const QString n1 = QStringLiteral("%1");  // the first archived movement's number, filled in below
    const std::vector<Case> cases = {
        {"numbers missing", {"UPDATE TMVTS SET TMVTS_NUM = NULL"}, {}, "ligne 1, TMVTS_NUM est vide."},
        {"a number the counter cannot go on from",
         unchecked + QStringList{"UPDATE TMVTS SET TMVTS_NUM = 9223372036854775807 WHERE TMVTS_NUM = (SELECT MAX(TMVTS_NUM) FROM TMVTS)"},
         {}, "ligne 8, TMVTS_NUM hors de la plage 1 à 2147483646."},
        {"a number of 0", {"UPDATE TMVTS SET TMVTS_NUM = 0 WHERE TMVTS_NUM = %1"}, {}, "ligne 1, TMVTS_NUM hors de la plage 1 à 2147483646."},
        {"a number twice", unchecked + QStringList{"UPDATE TMVTS SET TMVTS_NUM = %1 WHERE TMVTS_NUM = %1 + 1"}, {},
         "le mouvement n° %1 y figure plusieurs fois."},
        {"text for a quantity", {"UPDATE TMVTS SET TMVTS_QTE = 'abc' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_QTE n'est pas un nombre."},
        {"a missing quantity", {"UPDATE TMVTS SET TMVTS_QTE = NULL WHERE TMVTS_NUM = %1"}, {}, "mouvement n° %1, TMVTS_QTE est vide."},
        {"an infinite price", {"UPDATE TMVTS SET TMVTS_PU = 1e999 WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_PU n'est pas un nombre fini."},
        {"text for a date", {"UPDATE TMVTS SET TMVTS_DATE = 'not a date' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_DATE n'est pas une date."},
        // Finite, but beyond what the stock engine writes.
        {"a quantity of 1e300", {"UPDATE TMVTS SET TMVTS_QTE = 1e300 WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_QTE hors de la plage -999999999 à 999999999."},
        {"a quantity of -5e12", {"UPDATE TMVTS SET TMVTS_QTE = -5e12 WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_QTE hors de la plage -999999999 à 999999999."},
        {"a price of 1e200", {"UPDATE TMVTS SET TMVTS_PU = 1e200 WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_PU hors de la plage -999999999 à 999999999."},
        {"the year 1", {"UPDATE TMVTS SET TMVTS_DATE = '0001-01-01 00:00:00' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_DATE hors de la plage 01/01/1900 à 31/12/2100."},
        {"the eve of 1900", {"UPDATE TMVTS SET TMVTS_DATE = '1899-12-31 23:59:59' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_DATE hors de la plage 01/01/1900 à 31/12/2100."},
        {"the year 9999", {"UPDATE TMVTS SET TMVTS_DATE = '9999-12-31' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_DATE hors de la plage 01/01/1900 à 31/12/2100."},
        // Three million characters in a column of 30, told from the length
        // the file gives.
        {"a huge text in a reference",
         unchecked + QStringList{"UPDATE TMVTS SET TMVTS_IMP1 = replace(hex(zeroblob(3000000)), '00', 'x') WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_IMP1 dépasse 30 caractères."},
        {"a blob for a reference", {"UPDATE TMVTS SET TMVTS_IMP1 = X'00FF' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_IMP1 n'est pas un texte."},
        {"an unknown kind", {"UPDATE TMVTS SET TMVTS_CODMVT = 'Z' WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_CODMVT est un type de mouvement inconnu (Z)."},
        {"a lot out of range", unchecked + QStringList{"UPDATE TMVTS SET TMVTS_LOT = 40000 WHERE TMVTS_NUM = %1"}, {},
         "mouvement n° %1, TMVTS_LOT hors de la plage -32768 à 32767."},
        {"a column missing", {"ALTER TABLE TMVTS DROP COLUMN TMVTS_QTE"}, {}, "la colonne TMVTS_QTE est absente."},
        {"no movement table", {"ALTER TABLE TMVTS RENAME TO AUTRE"}, {}, "la table TMVTS est absente."},
        {"a view for the table", {"ALTER TABLE TMVTS RENAME TO AUTRE", "CREATE VIEW TMVTS AS SELECT * FROM AUTRE"}, {},
         "la table TMVTS est absente."},
        {"not a database", {}, QByteArray("ceci n'est pas une base de données, ").repeated(200), "Format de base de données '%2' non reconnu."},
    };
    firm();
    const QString sound = archiveAt("ENTIERE.MDB");
    settings::writeArchive(shell::DB_Stock, sound, {});
    settings::deleteArchived(shell::DB_Stock, sound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = archiveAt();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
        if (c.statements.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        } else {
            QStringList statements = c.statements;
            statements.replaceInStrings(n1, QString::number(m[0]));
            alter(path, statements);
        }
        const QString defect = QString(c.defect).replace(n1, QString::number(m[0])).replace(QStringLiteral("%2"), path);
        const QString message = QStringLiteral("L'archive [") + path + QStringLiteral("] ne peut pas être restaurée : ") + defect;
        // Refused by the check and by the restore itself, every time: nothing written.
        for (int time = 0; time < 2; ++time) {
            try {
                settings::checkRestore(shell::DB_Stock, path);
                ADD_FAILURE() << "checkRestore accepted the archive";
            } catch (const settings::UnsoundArchive& e) {
                EXPECT_EQ(e.message(), message);
            }
            EXPECT_THROW(settings::restoreArchive(shell::DB_Stock, path), settings::UnsoundArchive);
            EXPECT_EQ(numbers(shell::DB_Stock), Numbers{});
        }
        // The program's handle still works on the product database.
        EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).toLong(), 3);
    }
}

TEST_F(MovementArchive, a_truncated_archive_is_refused_and_a_sound_one_tells_what_it_left_out) {
    firm();
    db::Database& d = shell::DB_Stock;
    for (int i = 0; i < 300; ++i) movement(d, "A1", at(1 + i % 28));
    const QString path = archiveAt();
    settings::writeArchive(d, path, {});
    const QStringList all = rows(d);
    settings::deleteArchived(d, path);
    // A movement put back and an article gone: the counts say so.
    QFile::copy(path, path + QStringLiteral(".entier"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    EXPECT_THROW(settings::checkRestore(d, path), settings::UnsoundArchive);
    EXPECT_THROW(settings::restoreArchive(d, path), settings::UnsoundArchive);
    EXPECT_EQ(numbers(d), Numbers{});

    QFile::remove(path);
    QFile::rename(path + QStringLiteral(".entier"), path);
    d.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A2'"));
    const settings::RestoreOutcome out = settings::restoreArchive(d, path);
    EXPECT_EQ(out.appended, 306);
    EXPECT_EQ(out.articleGone, 2);
    EXPECT_EQ(out.alreadyThere, 0);
    const settings::RestoreOutcome again = settings::restoreArchive(d, path);
    EXPECT_EQ(again.appended, 0);
    EXPECT_EQ(again.articleGone, 2);
    EXPECT_EQ(again.alreadyThere, 306);
    EXPECT_EQ(rows(d).size(), all.size() - 2);
}

// Another program makes a checked quantity infinite between the restore's
// check and its copy: in a file kept with a rollback journal its write
// waits for the restore and gives up; in one kept with a write-ahead log it
// is written beside the restore's reading. Either way the rows copied are
// the rows checked. The engine's bounds themselves are sound values.
TEST_F(MovementArchive, an_archive_changed_between_its_check_and_its_copy_is_copied_as_checked) {
    firm();
    db::Database& d = shell::DB_Stock;
    d.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = 999999999, TMVTS_PU = -999999999, "
                             "TMVTS_DATE = '1900-01-01 00:00:00' WHERE TMVTS_NUM = ?"),
              {m[0]}, db::Exec::FailOnError);
    d.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = -999999999, TMVTS_DATE = '2100-12-31 23:59:59' WHERE TMVTS_NUM = ?"),
              {m[1]}, db::Exec::FailOnError);
    const QStringList all = rows(d);
    const QString sound = archiveAt("ENTIERE.MDB");
    settings::writeArchive(d, sound, {});
    settings::deleteArchived(d, sound);
    const QString infinite = QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = 1e999 WHERE TMVTS_NUM = %1").arg(m[2]);
    struct Case {
        const char* journal;
        int written;  // SQLite's answer to the other program's write
    };
    for (const Case& c : {Case{"DELETE", SQLITE_BUSY}, Case{"WAL", SQLITE_OK}}) {
        SCOPED_TRACE(c.journal);
        const QString path = archiveAt();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
        ASSERT_EQ(writeElsewhere(path, QStringLiteral("PRAGMA journal_mode=%1").arg(QString::fromLatin1(c.journal))), SQLITE_OK);
        int answer = -1;
        {
            AfterCheck hook([&] { answer = writeElsewhere(path, infinite); });
            EXPECT_EQ(settings::restoreArchive(d, path).appended, m.size());
        }
        EXPECT_EQ(answer, c.written);
        EXPECT_EQ(rows(d), all);
        // What the other program wrote is in the file now, and refused.
        if (c.written == SQLITE_OK) EXPECT_THROW(settings::checkRestore(d, path), settings::UnsoundArchive);
        d.execute(QStringLiteral("DELETE FROM TMVTS"), {}, db::Exec::FailOnError);
    }
}

TEST_F(MovementArchive, the_archive_path_and_the_program_databases) {
    const QString cwd = QDir::currentPath();
    struct Case {
        QString folder, name, path;
    };
    const Case cases[] = {
        {"/data", "ARCHIVE.MDB", "/data/ARCHIVE.MDB"},
        {"/data/", "ARCH.V1", "/data/ARCH.V1"},
        {"", "ARCHIVE_RANK", cwd + "/ARCHIVE_RANK"},
        {"/data/", "", "/data/ARCHIVE.MDB"},
    };
    for (const Case& c : cases) EXPECT_EQ(settings::archivePath(c.folder, c.name), c.path);
    EXPECT_EQ(settings::nameLeft("ARCHIVE"), "ARCHIVE.MDB");
    EXPECT_EQ(settings::nameLeft("ARCH.V1"), "ARCH.V1");
    EXPECT_EQ(settings::nameLeft(""), ".MDB");
    EXPECT_EQ(settings::folderLeft("/data"), "/data/");
    EXPECT_EQ(settings::folderLeft("/data/"), "/data/");
    EXPECT_EQ(settings::folderLeft(""), "/");

    EXPECT_TRUE(settings::isProgramDatabase(productPath()));
    EXPECT_TRUE(settings::isProgramDatabase(shell::Path_Stock + QStringLiteral("./") + shell::Nom_Base_Stock));
    EXPECT_TRUE(settings::isProgramDatabase(shell::DB_Local.path()));
    EXPECT_TRUE(settings::isProgramDatabase(shell::Path_Achat + shell::Nom_Base_Achat));
    EXPECT_FALSE(settings::isProgramDatabase(archiveAt()));
}
