/*
 * Exercises recordsets against a small article and movement database: adding, editing, deleting,
 * searching, bookmarks, refused values and queries read in batches. A write goes through a pending
 * state: addNew or edit opens it, field assignments fill it, then update writes it or cancelUpdate
 * drops it, and moving to another row drops it as well. Stored results are often read back with a
 * separate SQL scalar, so that a value merely held by the recordset cannot pass for one in the
 * file. Expected failures are compared as error codes through errorOf, where 0 stands for success.
 */
#include "DbFixture.h"

#include "platform/db/QueryRecordset.h"

#include <functional>
#include <set>
#include <string>

using namespace db;
using dbtest::errorOf;

// GoogleTest builds a new instance and runs SetUp for each test, so the expected counts start from
// the same five articles and an empty movement table.
class Records : public dbtest::DbTest {
protected:
    Database db_;
    void SetUp() override {
        db_ = createWith({dbtest::articleTable(), dbtest::movementTable()});
        // The codes cover the awkward cases: a lower-case c3 for case-blind lookups, a quote
        // inside D'4 and an accented capital in É5. As q counts up with them, the quantities run
        // from 1 for A1 to 5 for É5, and the filters and searches below depend on those numbers.
        const char* codes[] = {"A1", "B2", "c3", "D'4", "É5"};
        double q = 1;
        for (const char* c : codes) addArticle(db_, QString::fromUtf8(c), q++);
    }
    // Movements of article X with the quantities first..last, in that order.
    void addMovements(int first, int last) {
        // The inserts share one transaction because callers ask for thousands of rows. Both bounds
        // are included, so addMovements(0, 4999) makes 5000 rows.
        Transaction tx;
        for (int i = first; i <= last; ++i)
            db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_QTE) VALUES ('X', ?)"), {i});
        tx.commit();
    }
};

TEST_F(Records, AddNewAppliesDefaultsAndKeepsThePosition) {
    auto rs = db_.openRecordset(QStringLiteral("TARTI"));
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->seek(QStringLiteral("="), {QStringLiteral("B2")});
    // The values read next belong to the pending row, not to B2: defaults are filled in at once,
    // and a field without a default, such as TARTI_LIB, reads as Null.
    rs->addNew();
    EXPECT_EQ(rs->editMode(), EditMode::Adding);
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_TYPE")).toString(), QStringLiteral("A"));
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble(), 0.0);
    EXPECT_FALSE(rs->value(QStringLiteral("TARTI_GESTLOTS")).toBool());
    EXPECT_TRUE(rs->value(QStringLiteral("TARTI_LIB")).isNull());
    (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("NEW");
    (*rs)[QStringLiteral("TARTI_DatDernInv")] = QDate(2026, 6, 30);
    rs->update();
    EXPECT_EQ(rs->editMode(), EditMode::None);
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_CODART")).toString(), QStringLiteral("B2"));  // still current
    // An addition does not move the set, so reaching the new row takes an explicit jump to the
    // lastModified bookmark.
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_CODART")).toString(), QStringLiteral("NEW"));
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_DatDernInv")).toDate(), QDate(2026, 6, 30));
    // Looking for 'new' finds NEW because the column compares without regard to case. The raw text
    // shows how a date without a time is stored: with midnight added.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT TARTI_DatDernInv FROM TARTI WHERE TARTI_CODART = 'new'")).toString(),
              QStringLiteral("2026-06-30 00:00:00"));

    // A duplicate key is refused and the addition stays pending until cancelled.
    rs->addNew();
    (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("a1");
    // Here "a1" collides with the A1 of the fixture, since the unique key ignores case too.
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::DuplicateKey);
    EXPECT_EQ(rs->editMode(), EditMode::Adding);
    rs->cancelUpdate();
    // Five articles from the fixture plus NEW make 6; the refused duplicate is not counted.
    EXPECT_EQ(rs->recordCount(), 6);
    // A required field left Null is refused.
    rs->addNew();
    // The missing field is TARTI_CODART. TARTI_LIB was also left Null in the addition accepted
    // above, so it cannot be the cause.
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::FieldRequired);
    rs->cancelUpdate();
}

TEST_F(Records, EditRulesAndFieldChecks) {
    auto rs = db_.openRecordset(QStringLiteral("TARTI"));
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->seek(QStringLiteral("="), {QStringLiteral("C3")});
    // The row is current but no edit is open, so both the assignment and the update fail. An
    // unknown field name is a different error and is raised even by a read.
    EXPECT_EQ(errorOf([&] { (*rs)[QStringLiteral("TARTI_LIB")] = QStringLiteral("x"); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { (void)rs->value(QStringLiteral("NOPE")); }), err::ItemNotFound);
    rs->edit();
    struct Case { const char* field; Value v; int error; };
    // The order matters, as the accepted values are the ones checked after the update: 40
    // characters fit in TARTI_LIB where 41 do not, and the text "12,5" with a decimal comma
    // becomes the number 12.5.
    const Case cases[] = {
        {"TARTI_LIB", QString(41, QLatin1Char('x')), err::FieldTooSmall},
        {"TARTI_LIB", QString(40, QLatin1Char('x')), 0},
        {"TARTI_QTEDISP", QStringLiteral("abc"), err::TypeMismatch},
        {"TARTI_QTEDISP", QStringLiteral("12,5"), 0},
        {"TARTI_DatDernInv", QStringLiteral("32/01/2026"), err::TypeMismatch},
        {"TARTI_GESTLOTS", 1, 0},
    };
    // Checks happen at the assignment, not at update. A refused value leaves the edit open and the
    // field writable, which is why one edit can serve the whole table of cases and still be saved
    // afterwards.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { (*rs)[QString::fromLatin1(c.field)] = c.v; }), c.error) << c.field;
    rs->update();
    EXPECT_DOUBLE_EQ(db_.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART='c3'")).toDouble(), 12.5);
    EXPECT_TRUE(rs->value(QStringLiteral("TARTI_GESTLOTS")).toBool());

    rs->edit();
    (*rs)[QStringLiteral("TARTI_LIB")] = QStringLiteral("abandonné");
    rs->cancelUpdate();
    // After the cancel the field shows the 40 characters saved by the previous update, not the
    // abandoned text.
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_LIB")).toString(), QString(40, QLatin1Char('x')));
}

TEST_F(Records, SqlWritesAreCheckedToo) {
    // Integer overflow and over-long texts are refused by the file itself.
    EXPECT_EQ(errorOf([&] {
                  // 40000 is beyond 32767, the largest value TMVTS_LOT takes. This statement
                  // bypasses the recordset, so the refusal has to come from the database, and
                  // FailOnError turns it into an error the test can read.
                  db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_LOT) VALUES ('A', 40000)"), {},
                              Exec::FailOnError);
              }),
              err::Overflow);
    EXPECT_EQ(errorOf([&] {
                  db_.execute(QStringLiteral("UPDATE TARTI SET TARTI_TYPE = 'AB'"), {}, Exec::FailOnError);
              }),
              err::FieldTooSmall);
    auto rs = db_.openRecordset(QStringLiteral("TMVTS"));
    rs->addNew();
    // Through a recordset the same limit applies at the assignment: 32768 is refused, the addition
    // stays pending, and 32767 is then accepted in the same row.
    EXPECT_EQ(errorOf([&] { (*rs)[QStringLiteral("TMVTS_LOT")] = 32768; }), err::Overflow);
    (*rs)[QStringLiteral("TMVTS_LOT")] = 32767;
    (*rs)[QStringLiteral("TMVTS_PU")] = 1.23456;
    rs->update();
    // TMVTS_PU keeps four decimals, so 1.23456 is stored as 1.2346. The query needs no WHERE
    // because the refused INSERT left no row behind.
    EXPECT_DOUBLE_EQ(db_.scalar(QStringLiteral("SELECT TMVTS_PU FROM TMVTS")).toDouble(), 1.2346);
}

TEST_F(Records, DynasetFindsAndWritesBack) {
    // The bound 2 leaves out A1, whose quantity is 1, and keeps B2, c3, D'4 and É5. The alias code
    // is what the later searches and value lookups use, again without regard to case.
    auto rs = db_.openRecordset(QStringLiteral("SELECT TARTI_CODART AS code, TARTI_QTEDISP FROM TARTI "
                                               "WHERE TARTI_QTEDISP >= ? ORDER BY TARTI_CODART"),
                                RecordsetType::Dynaset, {2});
    EXPECT_EQ(rs->recordCount(), 4);
    auto code = [&] { return rs->value(QStringLiteral("CODE")).toString(); };
    // Passing the pattern as a parameter lets it contain a quote without any escaping.
    rs->findFirst(QStringLiteral("code LIKE ?"), {QStringLiteral("%'%")});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(code(), QStringLiteral("D'4"));
    rs->findFirst(QStringLiteral("code = 'é5'"));  // case-blind, accented capital
    EXPECT_EQ(code(), QStringLiteral("É5"));
    // Going back from É5, D'4 is skipped because its quantity is exactly 4; c3 with 3 is the first
    // match.
    rs->findPrevious(QStringLiteral("TARTI_QTEDISP < 4"));
    EXPECT_EQ(code(), QStringLiteral("c3"));
    rs->findNext(QStringLiteral("TARTI_QTEDISP > 100"));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(code(), QStringLiteral("c3"));  // no match: the row stays
    rs->findLast(QStringLiteral("TARTI_QTEDISP > 0"));
    EXPECT_EQ(code(), QStringLiteral("É5"));
    EXPECT_EQ(errorOf([&] { rs->findFirst(QStringLiteral("code = = 1")); }), err::SyntaxError);

    rs->findFirst(QStringLiteral("code = 'C3'"));
    // The bookmark is taken before the edit and used after it, so it must survive both the update
    // of its row and the move to the first one.
    const Bookmark mark = rs->bookmark();
    rs->edit();
    (*rs)[QStringLiteral("TARTI_QTEDISP")] = 30;
    rs->update();
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'c3'")).toDouble(), 30.0);
    rs->moveFirst();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->value(QStringLiteral("TARTI_QTEDISP")).toDouble(), 30.0);
    // The set does not advance by itself after a removal: the moveNext that follows lands on D'4,
    // the row just after c3, rather than skipping to É5.
    rs->remove();
    rs->moveNext();
    EXPECT_EQ(code(), QStringLiteral("D'4"));
    EXPECT_EQ(rs->recordCount(), 3);
    // The table still holds 4 rows against 3 in the set, because A1 was outside the query from the
    // start.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM TARTI")).toLong(), 4);
}

TEST_F(Records, ReadOnlySets) {
    struct Case { const char* sql; RecordsetType type; };
    // The first case is read-only by its requested type. The others ask for a dynaset, but a
    // grouped, distinct or joined row cannot be written back, so the query itself decides.
    const Case cases[] = {
        {"SELECT * FROM TARTI", RecordsetType::Snapshot},
        {"SELECT TARTI_TYPE, count(*) AS n FROM TARTI GROUP BY TARTI_TYPE", RecordsetType::Dynaset},
        {"SELECT DISTINCT TARTI_TYPE FROM TARTI", RecordsetType::Dynaset},
        {"SELECT A.TARTI_CODART FROM TARTI A JOIN TMVTS M ON M.TMVTS_CODART = A.TARTI_CODART", RecordsetType::Dynaset},
    };
    // Without an article that has a movement the join would return nothing and fail the check that
    // a row is present. That check matters, as it shows that ReadOnly comes from the kind of set
    // and not from a missing row.
    addArticle(db_, QStringLiteral("Z"), 0);
    db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART) VALUES ('Z')"));
    for (const Case& c : cases) {
        auto rs = db_.openRecordset(QString::fromLatin1(c.sql), c.type);
        ASSERT_FALSE(rs->eof()) << c.sql;
        EXPECT_EQ(errorOf([&] { rs->edit(); }), err::ReadOnly) << c.sql;
        EXPECT_EQ(errorOf([&] { rs->addNew(); }), err::ReadOnly) << c.sql;
    }
    // An empty set is at both ends at once and has no row to read, so a value lookup reports
    // NoCurrentRecord.
    auto empty = db_.openRecordset(QStringLiteral("SELECT * FROM TARTI WHERE 0"), RecordsetType::Snapshot);
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_EQ(errorOf([&] { (void)empty->value(0); }), err::NoCurrentRecord);
    // The Table type accepts a table name, not a SELECT, and an unknown bare name is reported as a
    // missing table.
    EXPECT_EQ(errorOf([&] { db_.openRecordset(QStringLiteral("SELECT * FROM TARTI"), RecordsetType::Table); }),
              err::NotSupported);
    EXPECT_EQ(errorOf([&] { db_.openRecordset(QStringLiteral("TNOPE")); }), err::TableNotFound);
}

TEST_F(Records, LargeQueryIsReadInBatchesWithoutHoldingTheFile) {
    addMovements(0, 4999);
    auto rs = db_.openRecordset(QStringLiteral("SELECT TMVTS_NUM, TMVTS_QTE FROM TMVTS ORDER BY TMVTS_NUM"),
                                RecordsetType::Dynaset);
    auto* query = dynamic_cast<detail::QueryRecordset*>(rs.get());
    ASSERT_NE(query, nullptr);
    // These two checks are the premise of the test: with the whole result already read at opening,
    // the write below would prove nothing about batches.
    EXPECT_LT(query->fetchedCount(), 5000);  // the first rows only
    EXPECT_FALSE(query->complete());

    // Between calls the file is free: another workstation writes at once.
    Database other = Database::open(file());
    // With no waiting time, a lock held by the half-read set would make the update fail
    // immediately instead of being hidden by a retry.
    other.setBusyTimeout(0);
    other.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = -1 WHERE TMVTS_NUM = 4000"), {}, Exec::FailOnError);

    double sum = 0;
    long long n = 0;
    for (; !rs->eof(); rs->moveNext(), ++n) sum += rs->value(1).toDouble();
    EXPECT_EQ(n, 5000);
    // Numbers start at 1 while quantities start at 0, so row 4000 held 3999. The original total of
    // 12497500 loses that 3999 and then 1 more for the new value -1, giving 12493500.
    EXPECT_DOUBLE_EQ(sum, 4999.0 * 5000 / 2 - 3999 - 1);  // the change made meanwhile is seen
    EXPECT_EQ(rs->recordCount(), 5000);

    // An added row comes once, at the end, even though the query finds it too.
    auto again = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS WHERE TMVTS_CODART = 'X'"));
    // The new row has code X, so it satisfies the query's own condition and could be met twice,
    // once as an addition and once by reading on. A count of 5001 with number 5001 last rules that
    // out.
    again->addNew();
    (*again)[QStringLiteral("TMVTS_CODART")] = QStringLiteral("X");
    again->update();
    EXPECT_EQ(again->recordCount(), 5001);
    again->moveLast();
    EXPECT_EQ(again->value(QStringLiteral("TMVTS_NUM")).toLong(), 5001);
}

// The first rows of a list are read whole by the query itself, the next ones
// by another statement that reads their ids: walked to its end, a list gives
// every row once whatever its order, even where the two statements would
// give the rows in different orders (no order, ties, Null keys).
TEST_F(Records, AListWalkedToItsEndGivesEveryRowOnceWhateverItsOrder) {
    db_.execute(QStringLiteral("CREATE TABLE TKEYS (K TEXT COLLATE NOCASE, N INTEGER, V TEXT)"));
    db_.execute(QStringLiteral("CREATE UNIQUE INDEX TKEYS_K ON TKEYS (K)"));
    constexpr int Keyed = 300, Nulls = 6;
    {
        // Keys inserted from the last one down: the table's order is not the key's.
        Transaction tx;
        for (int i = Keyed - 1; i >= 0; --i) {
            // Null replaces the key where i is 7, 57, 107, 157, 207 and 257, six rows in all; the
            // unique index accepts them because Nulls do not collide. Padding to four digits makes
            // text order equal to numeric order, as in K0009 before K0010.
            const Value key = i % 50 == 7 && i / 50 < Nulls ? Value::null() : Value(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')));
            // With i % 3 there are just three values of N for 300 rows, so ordering by N leaves
            // 100 rows tied on each.
            db_.execute(QStringLiteral("INSERT INTO TKEYS (K, N, V) VALUES (?, ?, 'v')"), {key, i % 3});
        }
        tx.commit();
    }
    struct Case {
        const char* sql;
        bool keyOrder;  // the K read never go down
    };
    // The flag is set just for ascending K. The descending list would fail a check that keys do
    // not go down, and the lists without an order or sorted by N promise nothing about K.
    const Case cases[] = {
        {"SELECT * FROM TKEYS", false},
        {"SELECT * FROM TKEYS ORDER BY K", true},
        {"SELECT * FROM TKEYS WHERE K IS NOT NULL ORDER BY K", true},
        {"SELECT * FROM TKEYS ORDER BY K DESC", false},
        {"SELECT * FROM TKEYS ORDER BY N", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The count comes from the database rather than a constant, since the lists differ: 300
        // rows in general, 294 where Null keys are filtered out.
        const long long expected = db_.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(QString::fromLatin1(c.sql))).num();
        auto rs = db_.openRecordset(QString::fromLatin1(c.sql), RecordsetType::Dynaset);
        std::set<std::string> seen;
        QString last;
        long long rows = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++rows;
            const Value key = rs->value(QStringLiteral("K"));
            seen.insert(key.isNull() ? std::string() : key.toString().toStdString());
            if (c.keyOrder && !key.isNull()) {
                EXPECT_GE(key.toString(), last);
                last = key.toString();
            }
        }
        // The count and the key set work together: a repeated row raises the count but not the
        // set, while a missing key shows in the set.
        EXPECT_EQ(rows, expected);
        // Every key once; the Null keys count as one.
        const std::set<std::string> all = [&] {
            std::set<std::string> out;
            // The reference keys come from a snapshot of the same SQL, the other recordset type,
            // with Null mapped to an empty string as in the walk above.
            auto all = db_.openRecordset(QString::fromLatin1(c.sql), RecordsetType::Snapshot);
            for (; !all->eof(); all->moveNext()) {
                const Value key = all->value(QStringLiteral("K"));
                out.insert(key.isNull() ? std::string() : key.toString().toStdString());
            }
            return out;
        }();
        EXPECT_EQ(seen, all);
    }
}

TEST_F(Records, DeletingBeforeTheWholeQueryIsReadLosesNoOtherRow) {
    addMovements(1, 3000);
    auto rs = db_.openRecordset(QStringLiteral("SELECT TMVTS_NUM, TMVTS_QTE FROM TMVTS ORDER BY TMVTS_NUM"),
                                RecordsetType::Dynaset);
    auto* query = dynamic_cast<detail::QueryRecordset*>(rs.get());
    ASSERT_NE(query, nullptr);
    rs->remove();  // the first row, while most rows are still to read
    // The removal has to happen while rows remain unread. Resuming by position would then skip a
    // row, since those after the deleted one have moved up by one.
    ASSERT_FALSE(query->complete());

    std::vector<int> seen;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) seen.push_back(int(rs->value(0).toLong()));
    ASSERT_EQ(seen.size(), 2999u);
    // Numbers 1 to 3000 lose their first, so index 0 must hold 2 and index 2998 must hold 3000.
    // Comparing by position catches a gap, a repeat or a change of order.
    for (int i = 0; i < 2999; ++i) ASSERT_EQ(seen[i], i + 2) << "row " << i;
    EXPECT_EQ(rs->recordCount(), 2999);
}

TEST_F(Records, AMoveAbandonsAPendingEdit) {
    struct Case { const char* what; std::function<void(Recordset&)> move; };
    // The bookmark case returns to the very row being edited, which shows that the move itself
    // drops the edit, even when the position does not change.
    const Case cases[] = {
        {"moveNext", [](Recordset& rs) { rs.moveNext(); }},
        {"seek", [](Recordset& rs) { rs.seek(QStringLiteral("="), {QStringLiteral("D'4")}); }},
        {"bookmark", [](Recordset& rs) { rs.setBookmark(rs.bookmark()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case keeps the outcome of one move from affecting the next.
        auto rs = db_.openRecordset(QStringLiteral("TARTI"));
        rs->setIndex(QStringLiteral("PrimaryKey"));
        rs->seek(QStringLiteral("="), {QStringLiteral("B2")});
        rs->edit();
        (*rs)[QStringLiteral("TARTI_LIB")] = QStringLiteral("jamais écrit");
        c.move(*rs);
        EXPECT_EQ(rs->editMode(), EditMode::None);
        EXPECT_EQ(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
        EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM TARTI WHERE TARTI_LIB = 'jamais écrit'")).toLong(), 0);
    }
    auto query = db_.openRecordset(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART"));
    query->addNew();
    (*query)[QStringLiteral("TARTI_CODART")] = QStringLiteral("ZZ");
    // The same rule holds for a pending addition in a query: moveLast drops the ZZ row, and update
    // then finds nothing to write.
    query->moveLast();
    EXPECT_EQ(errorOf([&] { query->update(); }), err::UpdateWithoutEdit);
}

TEST_F(Records, LastModifiedIsABookmarkOfTheSet) {
    auto rs = db_.openRecordset(QStringLiteral("SELECT TARTI_CODART, TARTI_QTEDISP FROM TARTI ORDER BY TARTI_CODART"));
    rs->moveFirst();
    rs->addNew();
    (*rs)[QStringLiteral("TARTI_CODART")] = QStringLiteral("NEW");
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("NEW"));
    rs->edit();
    (*rs)[1] = 7;
    rs->update();
    // Moving away first means the bookmark has to do the work. lastModified now designates the
    // edited row, as it did the added one before.
    rs->moveFirst();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(1).toDouble(), 7.0);
}

// A set opened on a query already opened on this connection gives what the
// file now holds: the columns the structure has, changed through this
// connection or by another workstation's, and the writes its own kind allows.
TEST_F(Records, a_query_opened_again_has_the_columns_and_the_writes_the_file_now_gives) {
    const QString sql = QStringLiteral("select * from TARTI order by TARTI_CODART");
    const auto columns = [&](Recordset& rs) {
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i) names << rs.fieldName(i);
        return names;
    };
    auto first = db_.openRecordset(sql, RecordsetType::Snapshot);
    const QStringList before = columns(*first);
    // This read-only set stays open while the same text is opened as a dynaset, so its kind must
    // not carry over to the writer.
    EXPECT_EQ(errorOf([&] { first->edit(); }), err::ReadOnly);
    // The same text opened to write: written back to its table.
    auto writer = db_.openRecordset(sql, RecordsetType::Dynaset);
    EXPECT_EQ(columns(*writer), before);
    writer->edit();
    (*writer)[QStringLiteral("TARTI_LIB")] = QStringLiteral("Vis");
    writer->update();
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT TARTI_LIB FROM TARTI WHERE TARTI_CODART = 'A1'")).toString(),
              QStringLiteral("Vis"));
    // A column added through this connection.
    db_.appendField(QStringLiteral("TARTI"), FieldDef::text("TARTI_NOTE", 20));
    auto added = db_.openRecordset(sql, RecordsetType::Dynaset);
    // The new column comes last, and the write that follows shows it can be assigned as well as
    // listed.
    EXPECT_EQ(columns(*added), before + QStringList{QStringLiteral("TARTI_NOTE")});
    added->edit();
    (*added)[QStringLiteral("TARTI_NOTE")] = QStringLiteral("ici");
    added->update();
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT TARTI_NOTE FROM TARTI WHERE TARTI_CODART = 'A1'")).toString(),
              QStringLiteral("ici"));
    // A column added by another workstation, and a table made anew with other columns.
    {
        // A second connection changes the structure here, so db_ gets no call that would tell it
        // of the change. The block ends that connection before the query is opened again.
        Database other = Database::open(db_.path());
        other.execute(QStringLiteral("ALTER TABLE TARTI ADD COLUMN TARTI_AUTRE INTEGER"));
        other.execute(QStringLiteral("CREATE TABLE TNEW (N_CODE TEXT, N_QTE REAL)"));
    }
    auto seen = db_.openRecordset(sql, RecordsetType::Dynaset);
    const QStringList both = before + QStringList{QStringLiteral("TARTI_NOTE"), QStringLiteral("TARTI_AUTRE")};
    EXPECT_EQ(columns(*seen), both);
    const QString overNew = QStringLiteral("select * from TNEW");
    // Opening the query once before the table is replaced matters: it gives this connection a
    // two-column result that the later opening must not reuse. The temporary set is gone by the
    // end of the statement.
    EXPECT_EQ(db_.openRecordset(overNew, RecordsetType::Dynaset)->fieldCount(), 2);
    {
        Database other = Database::open(db_.path());
        other.execute(QStringLiteral("DROP TABLE TNEW"));
        other.execute(QStringLiteral("CREATE TABLE TNEW (N_CODE TEXT, N_QTE REAL, N_DATE TEXT)"));
    }
    auto remade = db_.openRecordset(overNew, RecordsetType::Dynaset);
    EXPECT_EQ(remade->fieldCount(), 3);
    // Writing to N_DATE, a column the first TNEW lacked, shows that the write side follows the new
    // structure too, not just the field count.
    remade->addNew();
    (*remade)[QStringLiteral("N_DATE")] = QStringLiteral("demain");
    remade->update();
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT N_DATE FROM TNEW")).toString(), QStringLiteral("demain"));
}
