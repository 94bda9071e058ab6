/*
 * Checks statements run directly on a database: which rows and statements are refused and with
 * which error, how open modes exclude each other, which journal mode a file is left in, how text
 * compares, and how rows come back typed. Each test creates its own database file, and file()
 * without a name gives the path of that file, so a test can close it and open it again in another
 * mode. The journal mode is read through a separate SQLite connection rather than through the
 * database class.
 */
#include "DbFixture.h"

#include <QFile>
#include <sqlite3.h>

using namespace db;
using dbtest::errorOf;

class Statements : public dbtest::DbTest {};

TEST_F(Statements, RowErrorsSkippedOrFailing) {
    Database d = createWith({dbtest::articleTable()});
    addArticle(d, QStringLiteral("A1"), 1);
    d.execute(QStringLiteral("CREATE TABLE SRC (c TEXT)"));
    // Only A2 and A3 can go in: a1 duplicates A1 because codes compare without case, and the last
    // text has 25 characters.
    d.execute(QStringLiteral("INSERT INTO SRC VALUES ('a1'), ('A2'), ('A3'), ('TOO LONG FOR TWENTY CHARS')"));
    const QString copy = QStringLiteral("INSERT INTO TARTI (TARTI_CODART) SELECT c FROM SRC");
    // With fail-on-error the duplicate stops the statement and nothing stays.
    EXPECT_EQ(errorOf([&] { d.execute(copy, {}, Exec::FailOnError); }), err::DuplicateKey);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 1);
    // Without it, the rows that break a rule are passed over.
    EXPECT_EQ(d.execute(copy), 2);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 3);
    // execute returns the number of rows changed; the lower-case pattern matches A1, A2 and A3.
    EXPECT_EQ(d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART LIKE ?"), {9.5, "a%"}), 3);
}

TEST_F(Statements, RefusedStatementsAndFiles) {
    Database d = createWith({dbtest::articleTable()});
    struct Case { const char* sql; int error; };
    // An unknown column is reported as a missing parameter, since a name that cannot be resolved
    // is taken for one. Two statements in one text, and an empty text, are syntax errors.
    const Case cases[] = {
        {"SELEC * FROM TARTI", err::SyntaxError},
        {"SELECT * FROM TNOPE", err::TableNotFound},
        {"UPDATE TARTI SET NOPE = 1", err::TooFewParameters},
        {"DELETE FROM TARTI; DELETE FROM TARTI", err::SyntaxError},
        {"", err::SyntaxError},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { d.execute(QString::fromLatin1(c.sql)); }), c.error) << c.sql;

    EXPECT_EQ(errorOf([&] { Database::open(file(QStringLiteral("NONE.MDB"))); }), err::FileNotFound);
    // The file exists and can be read but does not start with SQLite's header, which must give
    // another error than a missing file.
    QFile junk(file(QStringLiteral("JUNK.MDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_EQ(errorOf([&] { Database::open(junk.fileName()); }), err::NotADatabase);
    EXPECT_EQ(errorOf([&] { Database::create(file()); }), err::DatabaseExists);
    // A directory exists too, but it cannot be opened as a file.
    EXPECT_EQ(errorOf([&] { Database::open(dir.path()); }), err::CannotOpenFile);

    d.close();
    // The object outlives close(), and using it afterwards raises an error of its own.
    EXPECT_EQ(errorOf([&] { d.execute(QStringLiteral("DELETE FROM TARTI")); }), err::ObjectClosed);
    Database ro = Database::open(file(), OpenMode::ReadOnly);
    EXPECT_EQ(ro.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 0);
    EXPECT_EQ(errorOf([&] { ro.execute(QStringLiteral("DELETE FROM TARTI")); }), err::ReadOnly);
    auto rs = ro.openRecordset(QStringLiteral("TARTI"));
    // The refusal comes at addNew, before any field is set or update is called.
    EXPECT_EQ(errorOf([&] { rs->addNew(); }), err::ReadOnly);
}

TEST_F(Statements, ExclusiveOpenWithinOneProcess) {
    Database d = createWith({dbtest::articleTable()});
    // Exclusion works both ways: an exclusive open fails while a shared one exists, and below,
    // shared and read-only opens fail while an exclusive one exists. Closing the holder frees the
    // file at once.
    EXPECT_EQ(errorOf([&] { Database::open(file(), OpenMode::Exclusive); }), err::FileInUse);
    d.close();
    Database ex = Database::open(file(), OpenMode::Exclusive);
    EXPECT_EQ(errorOf([&] { Database::open(file()); }), err::FileInUse);
    EXPECT_EQ(errorOf([&] { Database::open(file(), OpenMode::ReadOnly); }), err::FileInUse);
    ex.close();
    Database again = Database::open(file());
    Database twice = Database::open(file());  // shared opens do not conflict
    EXPECT_TRUE(twice.isOpen());
}

// The journal mode a file was left in, read by SQLite itself.
static QString journalModeOf(const QString& path, const char* set = nullptr) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, set ? set : "PRAGMA journal_mode", -1, &s, nullptr);
    // The text belongs to the statement, so it is copied into the QString before sqlite3_finalize.
    const QString mode = sqlite3_step(s) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : QString();
    sqlite3_finalize(s);
    // sqlite3_close refuses a connection that still has unfinalized statements, hence the order.
    sqlite3_close(h);
    return mode;
}

TEST_F(Statements, AFileLeftInTheWriteAheadLogIsPutBackToTheRollbackJournalWhenOpenedToWrite) {
    Database d = createWith({dbtest::articleTable()});
    addArticle(d, QStringLiteral("A1"), 1);
    d.close();
    EXPECT_EQ(journalModeOf(file()), QStringLiteral("delete"));
    // SQLite records WAL mode in the file itself, so it outlasts this connection and is what the
    // next open finds.
    ASSERT_EQ(journalModeOf(file(), "PRAGMA journal_mode=WAL"), QStringLiteral("wal"));
    {
        // Read-only, the file is not written: its mode stays.
        Database ro = Database::open(file(), OpenMode::ReadOnly);
        EXPECT_EQ(ro.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 1);
    }
    EXPECT_EQ(journalModeOf(file()), QStringLiteral("wal"));
    {
        // The block ends before the mode is read again, so that this connection is closed by then.
        Database rw = Database::open(file());
        EXPECT_EQ(rw.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 1);
        rw.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 2"));
    }
    EXPECT_EQ(journalModeOf(file()), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-wal")));
    Database again = Database::open(file());
    // Read through a new connection: the update was not lost with the log file.
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI")).toDouble(), 2.0);
}

TEST_F(Statements, CaseBlindOrderAndLike) {
    Database d = createWith({dbtest::articleTable()});
    // Read as UTF-8 because of the accented codes, which fromLatin1 would garble.
    for (const char* c : {"b", "A", "é", "C", "É2", "a2"}) addArticle(d, QString::fromUtf8(c), 0);
    auto rs = d.openRecordset(QStringLiteral("SELECT TARTI_CODART FROM TARTI ORDER BY TARTI_CODART"), RecordsetType::Snapshot);
    QStringList order;
    for (; !rs->eof(); rs->moveNext()) order << rs->value(0).toString();
    // Order by bytes would put C before a2 and É2 before é.
    EXPECT_EQ(order, (QStringList{"A", "a2", "b", "C", "é", "É2"}));
    // SQLite's own LIKE and upper() fold only ASCII letters: they would count 1 here instead of 2
    // and give "éLAN" below.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TARTI WHERE TARTI_CODART LIKE 'É%'")).toLong(), 2);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT upper('élan')")).toString(), QStringLiteral("ÉLAN"));
    // Trailing spaces are ignored as well as case, so the text equals A but not a2.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TARTI WHERE TARTI_CODART = 'a   '")).toLong(), 1);
}

TEST_F(Statements, RowsAreReadTypedAsARecordSetReadsThem) {
    Database d = createWith({dbtest::movementTable()});
    const QDateTime when(QDate(2026, 5, 1), QTime(8, 30));
    // Two rows from one statement, with codes differing only in case; between them they hold a
    // Null date, a Null text and a doubled quote that stands for a single one.
    d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
                             "VALUES ('a', ?, 2.5, 1.25, NULL), ('A', NULL, 3, 0, 'x''y')"),
              {when});
    const auto rows = d.rows(QStringLiteral("SELECT TMVTS_NUM, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                                            "TMVTS_QTE * 2 FROM TMVTS WHERE TMVTS_CODART = ? ORDER BY TMVTS_NUM"),
                            {QStringLiteral("A")});
    ASSERT_EQ(rows.size(), 2u);  // the case-blind collation of the column
    EXPECT_EQ(rows[0][0].toLong(), 1);
    EXPECT_EQ(rows[0][1].toDateTime(), when);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 2.5);
    EXPECT_EQ(rows[0][3].toCurrency().toDouble(), 1.25);
    EXPECT_TRUE(rows[0][4].isNull());
    EXPECT_DOUBLE_EQ(rows[0][5].toDouble(), 5.0);  // an expression, read by its storage class
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("x'y"));

    // Handed one at a time, the same rows, each with only its own values.
    std::vector<std::vector<Value>> handed;
    // The callback gets each row by reference, and push_back copies it, so the rows can be
    // compared after the walk.
    d.eachRow(QStringLiteral("SELECT TMVTS_NUM, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, TMVTS_QTE * 2 FROM TMVTS "
                             "WHERE TMVTS_CODART = ? ORDER BY TMVTS_NUM"),
              {QStringLiteral("A")}, [&handed](const std::vector<Value>& row) { handed.push_back(row); });
    EXPECT_EQ(handed, rows);

    // No matching row gives an empty result, not an error.
    EXPECT_TRUE(d.rows(QStringLiteral("SELECT * FROM TMVTS WHERE TMVTS_CODART = ?"), {QStringLiteral("Z")}).empty());
    // Both readers refuse a statement that returns no rows, and do so without running it: the
    // count below is still 2.
    EXPECT_EQ(errorOf([&] { d.rows(QStringLiteral("DELETE FROM TMVTS")); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { d.eachRow(QStringLiteral("DELETE FROM TMVTS"), {}, [](const std::vector<Value>&) {}); }),
              err::InvalidArgument);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TMVTS")).toLong(), 2);
}
