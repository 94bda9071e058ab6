// Finds in query record sets far past the rows read so far: the answers are
// those of looking at the rows one by one, whatever the set went through.

#include "DbFixture.h"

#include "platform/db/QueryRecordset.h"

#include <QDateTime>
#include <QProcess>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

using namespace db;
using dbtest::errorOf;

namespace {

constexpr int Rows = 3000;

// Movement number n (1..Rows) of the fixture, for its particular rows.
QString codeOf(int n) {
    switch (n) {
    case 2500: return QStringLiteral("ÉLAN");
    case 2900: return QStringLiteral("élan");
    case 2950: return QStringLiteral("elan");
    default: return QStringLiteral("ART%1").arg(n % 97, 4, 10, QLatin1Char('0'));
    }
}

class Finds : public dbtest::DbTest {
protected:
    Database db_;
    void SetUp() override {
        db_ = createWith({dbtest::movementTable()});
        Transaction tx;
        for (int n = 1; n <= Rows; ++n) {
            const QDateTime date(QDate(2020, 1, 1).addDays(n % 400), QTime(0, 0));
            db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1) "
                                       "VALUES (?, ?, ?, ?)"),
                        {codeOf(n), date, n % 50 + 0.5 * (n % 2), n % 700 == 0 ? Value::null() : Value(QStringLiteral("Réf %1").arg(n))},
                        Exec::FailOnError);
        }
        tx.commit();
    }

    // Every row found by findFirst then findNext, by movement number.
    static std::vector<int> walk(Recordset& rs, const QString& criteria, const std::vector<Value>& params) {
        std::vector<int> found;
        rs.findFirst(criteria, params);
        while (!rs.noMatch()) {
            found.push_back(rs.value(QStringLiteral("TMVTS_NUM")).toLong());
            rs.findNext(criteria, params);
        }
        return found;
    }

    static detail::QueryRecordset& query(Recordset& rs) { return dynamic_cast<detail::QueryRecordset&>(rs); }
};

TEST_F(Finds, FarRowsAreFoundAsWhenLookedAtOneByOne) {
    struct Case {
        const char* sql;
        std::vector<Value> sqlParams;
        const char* criteria;
        std::vector<Value> params;
        std::vector<int> expected;  // empty: only compared with the row by row answer
    };
    const QDateTime day(QDate(2020, 1, 1).addDays(2777 % 400), QTime(0, 0));
    const char* byNumber = "SELECT * FROM TMVTS ORDER BY TMVTS_NUM";
    const char* expressions = "SELECT TMVTS_NUM, TMVTS_CODART || '' AS libre, TMVTS_QTE * 1 AS q, TMVTS_IMP1 FROM TMVTS "
                              "ORDER BY TMVTS_NUM";
    const Case cases[] = {
        {byNumber, {}, "TMVTS_CODART = ?", {QStringLiteral("Élan")}, {2500, 2900}},  // other case, accents
        {byNumber, {}, "TMVTS_CODART = 'ELAN'", {}, {2950}},
        {byNumber, {}, "TMVTS_CODART LIKE 'él%'", {}, {}},
        {byNumber, {}, "TMVTS_QTE = 20", {}, {}},
        {byNumber, {}, "TMVTS_QTE > ? AND TMVTS_NUM > 2900", {49}, {2949, 2999}},
        {byNumber, {}, "TMVTS_QTE = '20'", {}, {}},  // no affinity on either side: text is no number
        {byNumber, {}, "TMVTS_DATE = ?", {day}, {377, 777, 1177, 1577, 1977, 2377, 2777}},
        {byNumber, {}, "TMVTS_DATE >= ? AND TMVTS_NUM > 2000", {QDateTime(QDate(2020, 12, 30), QTime(0, 0))}, {}},
        {byNumber, {}, "TMVTS_IMP1 IS NULL", {}, {700, 1400, 2100, 2800}},
        {byNumber, {}, "TMVTS_IMP1 = 'RÉF 2999'", {}, {2999}},
        {byNumber, {}, "TMVTS_NUM = ?", {Value::null()}, {}},
        {expressions, {}, "libre = ?", {QStringLiteral("élan")}, {2500, 2900}},  // case-blind like a text field
        {expressions, {}, "q >= 49.5 AND TMVTS_NUM > 2900", {}, {2949, 2999}},
        {"SELECT * FROM TMVTS WHERE TMVTS_QTE >= ? ORDER BY TMVTS_DATE, TMVTS_NUM", {40}, "TMVTS_CODART = ?",
         {QStringLiteral("art0005")}, {}},
        {"SELECT * FROM TMVTS WHERE TMVTS_QTE >= ?1 ORDER BY TMVTS_NUM DESC", {40}, "TMVTS_NUM < ?", {2960}, {}},
        {"WITH m AS (SELECT * FROM TMVTS) SELECT TMVTS_NUM, TMVTS_CODART FROM m ORDER BY TMVTS_NUM -- liste", {},
         "TMVTS_CODART = 'élan'", {}, {2500, 2900}},
        {"SELECT TMVTS_NUM, TMVTS_CODART FROM TMVTS WHERE TMVTS_NUM <= ? UNION ALL "
         "SELECT TMVTS_NUM, TMVTS_CODART FROM TMVTS WHERE TMVTS_NUM > ? ORDER BY 1",
         {2700, 2700}, "TMVTS_CODART = ? OR TMVTS_NUM = ?", {QStringLiteral("élan"), 2950}, {2500, 2900, 2950}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.criteria);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        auto fresh = db_.openRecordset(sql, RecordsetType::Dynaset, c.sqlParams);
        const std::vector<int> found = walk(*fresh, criteria, c.params);
        if (!c.expected.empty()) {
            EXPECT_EQ(found, c.expected);
        }

        // A set with a row added through it looks at its rows one by one.
        auto added = db_.openRecordset(sql, RecordsetType::Dynaset, c.sqlParams);
        if (query(*added).updatable()) {
            added->addNew();
            (*added)[QStringLiteral("TMVTS_CODART")] = QStringLiteral("ZZZ");
            (*added)[QStringLiteral("TMVTS_QTE")] = -5;
            (*added)[QStringLiteral("TMVTS_IMP1")] = QStringLiteral("ajout");
            added->update();
        }
        EXPECT_EQ(walk(*added, criteria, c.params), found);
        db_.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_CODART = 'ZZZ'"));
    }
}

TEST_F(Finds, AFarFindReadsNoRowItDoesNotNeed) {
    auto rs = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS ORDER BY TMVTS_NUM"));
    const long long first = query(*rs).fetchedCount();
    ASSERT_LT(first, Rows);
    rs->findFirst(QStringLiteral("TMVTS_CODART = 'nothing'"));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(query(*rs).fetchedCount(), first);  // answered without reading the rows
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 1);

    // The row found is a row like the others: moves both ways, bookmarks, count.
    rs->findFirst(QStringLiteral("TMVTS_CODART = 'élan'"));
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2500);
    const Bookmark far = rs->bookmark();
    rs->movePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2499);
    rs->moveNext();
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2501);
    rs->moveFirst();
    rs->setBookmark(far);
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_CODART")).toString(), QStringLiteral("ÉLAN"));
    rs->findPrevious(QStringLiteral("TMVTS_IMP1 IS NULL"));
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2100);
    EXPECT_EQ(rs->recordCount(), Rows);

    // A criteria SQLite cannot read is told as before.
    EXPECT_EQ(errorOf([&] { rs->findNext(QStringLiteral("TMVTS_CODART = = 1")); }), err::SyntaxError);
}

TEST_F(Finds, RowsDeletedOrChangedFindTheRightRow) {
    // Deleted through the set before the rows after it were read: none of
    // them is lost, and they move up one place.
    auto rs = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS ORDER BY TMVTS_NUM"));
    ASSERT_LT(query(*rs).fetchedCount(), 257);
    rs->findFirst(QStringLiteral("TMVTS_NUM = 10"));
    rs->remove();
    rs->findNext(QStringLiteral("TMVTS_NUM = 257"));
    ASSERT_FALSE(rs->noMatch());
    rs->movePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 256);
    rs->findNext(QStringLiteral("TMVTS_CODART = 'élan'"));
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2500);
    rs->findNext(QStringLiteral("TMVTS_CODART = 'élan'"));
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2900);
    rs->movePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 2899);
    EXPECT_EQ(rs->recordCount(), Rows - 1);

    // Changed through the set: the row may no longer be where it was.
    auto sorted = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS ORDER BY TMVTS_CODART, TMVTS_NUM"));
    sorted->edit();
    (*sorted)[QStringLiteral("TMVTS_CODART")] = QStringLiteral("zzz");
    sorted->update();
    sorted->findFirst(QStringLiteral("TMVTS_CODART = 'ZZZ'"));
    ASSERT_FALSE(sorted->noMatch());
    EXPECT_EQ(sorted->value(QStringLiteral("TMVTS_CODART")).toString(), QStringLiteral("zzz"));
    sorted->findNext(QStringLiteral("TMVTS_CODART = 'élan'"));
    ASSERT_FALSE(sorted->noMatch());
    EXPECT_EQ(sorted->value(QStringLiteral("TMVTS_CODART")).toString().toLower(), QStringLiteral("élan"));

    // Deleted by another workstation once the first rows were read: the rows
    // read next are the ones the file holds, and so is the row found.
    auto other = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS ORDER BY TMVTS_NUM"));
    Database peer = Database::open(file());
    peer.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_NUM BETWEEN 20 AND 29"), {}, Exec::FailOnError);
    other->findFirst(QStringLiteral("TMVTS_NUM = 2000"));
    ASSERT_FALSE(other->noMatch());
    EXPECT_EQ(other->value(QStringLiteral("TMVTS_QTE")).toDouble(), 2000 % 50);
    other->movePrevious();
    EXPECT_EQ(other->value(QStringLiteral("TMVTS_NUM")).toLong(), 1999);
}

TEST_F(Finds, QueriesOfEveryShapeAreReadWholeInBatches) {
    struct Case {
        const char* sql;
        std::vector<Value> params;
        long long rows;
    };
    const Case cases[] = {
        {"SELECT * FROM TMVTS ORDER BY TMVTS_NUM ; \n ", {}, Rows},
        {"SELECT * FROM TMVTS ORDER BY TMVTS_NUM -- liste", {}, Rows},
        {"SELECT * FROM TMVTS WHERE TMVTS_NUM > ?2 AND TMVTS_QTE >= ?1", {20, 1000}, 2000 / 50 * 30},
        {"SELECT * FROM TMVTS WHERE TMVTS_CODART = :code OR TMVTS_NUM <= :n", {QStringLiteral("élan"), 400}, 402},
        {"SELECT TMVTS_CODART, COUNT(*) FROM TMVTS GROUP BY TMVTS_CODART", {}, 97 + 2},
        {"PRAGMA table_info(TMVTS)", {}, 8},  // cannot stand in a WITH clause
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db_.openRecordset(QString::fromUtf8(c.sql), RecordsetType::Dynaset, c.params);
        long long n = 0;
        for (; !rs->eof(); rs->moveNext()) ++n;
        EXPECT_EQ(n, c.rows);
        EXPECT_EQ(rs->recordCount(), c.rows);
    }
}

TEST_F(Finds, RowsPassedOverAreReadFromTheirTableWhenVisited) {
    auto rs = db_.openRecordset(QStringLiteral("SELECT * FROM TMVTS ORDER BY TMVTS_NUM"));
    ASSERT_TRUE(rs->canSkipRows());
    // Counting and going to the last row read no row but the last.
    EXPECT_EQ(rs->recordCount(), Rows);
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), Rows);
    EXPECT_LT(query(*rs).fetchedCount(), 300);

    // Bookmarks of rows not read, in order; each leads to its row.
    const std::vector<Bookmark> marks = rs->bookmarksFrom({}, 2000);
    ASSERT_EQ(marks.size(), 2000u);
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), Rows);  // the current row stays
    rs->setBookmark(marks[1499]);
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 1500);
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_CODART")).toString(), codeOf(1500));
    const std::vector<Bookmark> all = rs->bookmarksFrom({}, Rows + 10);
    ASSERT_EQ(all.size(), size_t(Rows));
    EXPECT_EQ(rs->bookmarksFrom(all[2990 - 1], 50).size(), 11u);  // up to the last row

    // Changed and deleted by another workstation after their ids were
    // passed over: the change is seen, the deleted row shows no field and
    // cannot be written.
    Database peer = Database::open(file());
    peer.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_IMP1 = 'changée' WHERE TMVTS_NUM = 1600"), {}, Exec::FailOnError);
    peer.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_NUM = 1601"), {}, Exec::FailOnError);
    rs->setBookmark(marks[1598]);
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_IMP1")).toString(), QStringLiteral("changée"));
    rs->moveNext();
    EXPECT_TRUE(rs->value(QStringLiteral("TMVTS_CODART")).isNull());
    rs->edit();
    (*rs)[QStringLiteral("TMVTS_QTE")] = 1;
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::RecordDeleted);
    rs->cancelUpdate();
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("TMVTS_NUM")).toLong(), 1602);

    // A set whose fields are not all table columns cannot pass rows over.
    auto read = db_.openRecordset(QStringLiteral("SELECT TMVTS_NUM, TMVTS_QTE * 2 AS d FROM TMVTS"));
    EXPECT_FALSE(read->canSkipRows());
    EXPECT_TRUE(read->bookmarksFrom({}, 10).empty());
}

// Codes with ties (the same code, codes equal but for their case or their
// trailing spaces), accented codes, and a group column without index whose ties the index of the codes
// would order otherwise than the table's rows.
class OrderedFinds : public dbtest::DbTest {
protected:
    Database db_;
    void SetUp() override {
        using db::FieldDef;
        db_ = createWith({{QStringLiteral("TCODES"),
                           {FieldDef::counter("NUM"), FieldDef::text("CODE", 20), FieldDef::integer("GRP")},
                           {db::IndexDef::primaryKey({{"NUM"}}), db::IndexDef::index("NTX_CODE", {{"CODE"}})}}});
        const QStringList codes = {QStringLiteral("Y"),  QStringLiteral("b"),  QStringLiteral("B"),
                                   QStringLiteral("A9"), QStringLiteral("bé"), QStringLiteral("BÉ"),
                                   QStringLiteral("B"),  QStringLiteral("É1"), QStringLiteral("c"),
                                   QStringLiteral("B ")};
        Transaction tx;
        // Many rows, codes falling as the numbers rise, so that a list's far rows are not read.
        for (int n = 1; n <= 1200; ++n)
            db_.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES (?, ?)"),
                        {n <= int(codes.size()) ? codes[n - 1] : QStringLiteral("M%1").arg(2000 - n), n % 3},
                        Exec::FailOnError);
        tx.commit();
    }

    // The first row from the first one whose values, as the set shows them,
    // meet the criteria: the set walked row by row.
    static int walkedFirst(Database& db, Recordset& rs, const QString& criteria, const std::vector<Value>& params) {
        const QString check = QStringLiteral("SELECT (") + criteria +
                              QStringLiteral(") FROM (SELECT ? COLLATE NOCASE AS CODE, ? AS GRP) AS TCODES");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            std::vector<Value> bound = params;
            bound.push_back(rs.value(QStringLiteral("CODE")));
            bound.push_back(rs.value(QStringLiteral("GRP")));
            const Value holds = db.scalar(check, bound);  // Null for a row without a code
            if (!holds.isNull() && holds.toInt64() != 0) return int(rs.value(QStringLiteral("NUM")).toInt64());
        }
        return -1;
    }
    static int foundFirst(Recordset& rs, const QString& criteria, const std::vector<Value>& params) {
        rs.findFirst(criteria, params);
        return rs.noMatch() ? -1 : int(rs.value(QStringLiteral("NUM")).toInt64());
    }
    static int number(Recordset& rs) { return int(rs.value(QStringLiteral("NUM")).toInt64()); }
    // The numbers of the set's rows, walked from its first to its last.
    static std::vector<int> numbers(Recordset& rs) {
        std::vector<int> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out.push_back(number(rs));
        return out;
    }
    // Another workstation, in a process of its own, runs one statement.
    void peerRuns(const QString& statement) {
        QProcess peer;
        peer.start(QStringLiteral(DB_PEER), {QStringLiteral("exec"), file(), statement});
        ASSERT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("done"));
    }
};

TEST_F(OrderedFinds, TheFirstRowIsTheOneTheRowByRowLookFinds) {
    struct Case {
        const char* sql;
        const char* criteria;
        std::vector<Value> params;
        int expected;  // 0: only compared with the row by row answer
    };
    const Case cases[] = {
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", {QStringLiteral("b")}, 2},  // b, B, B tie: the first
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", {QStringLiteral("B")}, 2},
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE = ?", {QStringLiteral("bÉ")}, 5},  // bé and BÉ tie
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", {QStringLiteral("É")}, 8},
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", {QStringLiteral("ÿ")}, -1},  // past the last code
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= 'N' AND CODE < ?", {QStringLiteral("Z")}, 1},
        {"SELECT * FROM TCODES ORDER BY CODE DESC", "CODE <= ?", {QStringLiteral("B")}, 0},
        {"select * from TCODES order by GRP, CODE;", "CODE LIKE 'b%'", {}, 0},
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE IN ('c', 'B') OR CODE BETWEEN ? AND 'B'", {QStringLiteral("bé")}, 2},
        // A function or an operator on a field: its column's collation is not the set's.
        {"SELECT * FROM TCODES ORDER BY CODE", "UPPER(CODE) >= ?", {QStringLiteral("b")}, 0},
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE || '' >= ?", {QStringLiteral("b")}, 0},
        // Ties of a column without index: the codes' index would give them in another order.
        {"SELECT * FROM TCODES ORDER BY GRP", "CODE >= ?", {QStringLiteral("B")}, 0},
        {"SELECT * FROM TCODES ORDER BY GRP DESC", "CODE >= ? AND CODE < 'M'", {QStringLiteral("A")}, 0},
        {"SELECT * FROM TCODES WHERE GRP = ? ORDER BY GRP", "CODE >= ?", {QStringLiteral("B")}, 0},
        {"SELECT * FROM TCODES WHERE NUM < 0 ORDER BY CODE", "CODE >= ?", {QStringLiteral("B")}, -1},  // empty list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.criteria);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        const std::vector<Value> sqlParams = sql.contains(QLatin1Char('?')) ? std::vector<Value>{1} : std::vector<Value>{};
        auto walked = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        auto searched = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        const int expected = walkedFirst(db_, *walked, criteria, c.params);
        if (c.expected != 0) {
            EXPECT_EQ(expected, c.expected);
        }
        EXPECT_EQ(foundFirst(*searched, criteria, c.params), expected);
        // Again, once the set went far: the rows then read are judged the same.
        searched->moveLast();
        EXPECT_EQ(foundFirst(*searched, criteria, c.params), expected);
        if (expected < 0) {
            EXPECT_TRUE(searched->noMatch());
        }
    }
}

TEST_F(OrderedFinds, RowsChangedByAnotherWorkstationAreJudgedAsTheSetShowsThem) {
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    auto walked = db_.openRecordset(sql);
    auto searched = db_.openRecordset(sql);
    searched->moveLast();  // every row passed over; the first and the last ones read
    walked->moveLast();
    // Another workstation gives a read row (the first of the "b" ties) another
    // code, another a code before every other, and adds a row.
    Database peer = Database::open(file());
    peer.execute(QStringLiteral("UPDATE TCODES SET CODE = 'Z' WHERE NUM = 2"), {}, Exec::FailOnError);
    peer.execute(QStringLiteral("UPDATE TCODES SET CODE = '0' WHERE NUM = 600"), {}, Exec::FailOnError);
    peer.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('B', 0)"), {}, Exec::FailOnError);
    for (const QString& letter : {QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("M1000")}) {
        SCOPED_TRACE(letter.toStdString());
        const int expected = walkedFirst(db_, *walked, QStringLiteral("CODE >= ?"), {letter});
        EXPECT_EQ(foundFirst(*searched, QStringLiteral("CODE >= ?"), {letter}), expected);
    }
    EXPECT_EQ(foundFirst(*searched, QStringLiteral("CODE >= ?"), {QStringLiteral("B")}), 2);  // as it was read
}

// Lists ordered by unique keys: the table's code with its unique index, the
// row number, and a second code whose unique index tells apart what its
// column takes as equal (its ties must still be looked at). Codes may be Null,
// and Null codes tie. A note with a plain index makes SQLite meet rows in
// another order than the list's.
struct KeyCase;

class UniqueKeyFinds : public dbtest::DbTest {
protected:
    Database db_;
    // Found far down by the case's criteria, a set gives, up to its first
    // row and down to its last, the rows of a set read whole.
    void expectWalksAsAWholeSet(const KeyCase& c);
    void SetUp() override {
        using db::FieldDef;
        db_ = createWith({{QStringLiteral("TKEYS"),
                           {FieldDef::counter("NUM"), FieldDef::text("CODE", 20), FieldDef::text("ALT", 20), FieldDef::text("NOTE", 20)},
                           {db::IndexDef::primaryKey({{"NUM"}}), db::IndexDef::uniqueIndex("NTX_CODE", {{"CODE"}}),
                            db::IndexDef::index("NTX_NOTE", {{"NOTE"}})}}});
        db_.execute(QStringLiteral("CREATE UNIQUE INDEX NTX_ALT ON TKEYS (ALT COLLATE BINARY)"), {}, Exec::FailOnError);
        const QStringList alts = {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("bé"), QStringLiteral("BÉ")};
        Transaction tx;
        for (int n = 1; n <= 600; ++n) {
            const Value code = n % 97 == 5 ? Value::null() : Value(QStringLiteral("K%1").arg(1000 - n));
            const Value alt = n <= int(alts.size()) ? Value(alts[n - 1]) : n % 50 == 0 ? Value::null()
                                                                                         : Value(QStringLiteral("X%1").arg(n));
            db_.execute(QStringLiteral("INSERT INTO TKEYS (CODE, ALT, NOTE) VALUES (?, ?, ?)"),
                        {code, alt, QStringLiteral("X%1").arg(n)}, Exec::FailOnError);
        }
        tx.commit();
    }

    // The number of the first row whose values, as the set shows them, meet
    // the criteria, the set walked row by row; -1 when none does.
    int walkedFirst(Recordset& rs, const QString& criteria, const std::vector<Value>& params) {
        const QString check = QStringLiteral("SELECT (") + criteria +
                              QStringLiteral(") FROM (SELECT ? COLLATE NOCASE AS CODE, ? COLLATE NOCASE AS ALT, ? COLLATE NOCASE AS NOTE) AS TKEYS");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            std::vector<Value> bound = params;
            bound.push_back(rs.value(QStringLiteral("CODE")));
            bound.push_back(rs.value(QStringLiteral("ALT")));
            bound.push_back(rs.value(QStringLiteral("NOTE")));
            const Value met = db_.scalar(check, bound);  // Null for a Null code
            if (!met.isNull() && met.toInt64() != 0) return int(rs.value(QStringLiteral("NUM")).toInt64());
        }
        return -1;
    }
};

TEST_F(UniqueKeyFinds, TheFirstRowIsTheOneTheRowByRowLookFinds) {
    struct Case {
        const char* sql;
        const char* criteria;
        std::vector<Value> params;
    };
    const Case cases[] = {
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", {QStringLiteral("k5")}},
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", {QStringLiteral("Z")}},
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE IS NULL OR CODE >= ?", {QStringLiteral("K5")}},  // Null codes tie
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", {QStringLiteral("K7")}},
        {"SELECT * FROM TKEYS ORDER BY NUM", "CODE >= ?", {QStringLiteral("K9")}},
        {"SELECT * FROM TKEYS ORDER BY ALT", "ALT >= ?", {QStringLiteral("B")}},   // b and B tie in the list
        {"SELECT * FROM TKEYS ORDER BY ALT", "ALT = ?", {QStringLiteral("bÉ")}},   // bé and BÉ too
        {"SELECT * FROM TKEYS ORDER BY ALT", "ALT IS NULL", {}},
        // Ties met in the order of another index than the list's.
        {"SELECT * FROM TKEYS ORDER BY ALT", "CODE >= ? AND ALT >= 'a'", {QStringLiteral("K99")}},
        {"SELECT * FROM TKEYS ORDER BY ALT", "NOTE < ? AND ALT >= 'a'", {QStringLiteral("X3")}},
        {"SELECT * FROM TKEYS ORDER BY CODE", "(CODE IS NULL OR CODE < 'A') AND NOTE >= ? AND NOTE < 'X6'",
         {QStringLiteral("X4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.criteria);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        auto walked = db_.openRecordset(sql);
        auto searched = db_.openRecordset(sql);
        const int expected = walkedFirst(*walked, criteria, c.params);
        for (int pass = 0; pass < 2; ++pass) {
            searched->findFirst(criteria, c.params);
            EXPECT_EQ(searched->noMatch() ? -1 : int(searched->value(QStringLiteral("NUM")).toInt64()), expected);
            searched->moveLast();  // again, once the set went far
        }
    }
}

// A far find in a list ordered by a unique key reads the ids of the rows
// around the row found from its key: rows without a code (first in a rising
// order, last in a falling one), the list's ends and rows not found (the
// next code taken) give the rows of a set read whole, up and down from it.
struct KeyCase {
    const char* sql;
    const char* criteria;
    const char* code;
};

TEST_F(UniqueKeyFinds, ASetFoundFarDownByItsKeyWalksBothWaysAsASetReadWhole) {
    const KeyCase cases[] = {
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", "K700"},
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", "k6995"},  // not found: K700 then
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", "K990"},   // the end within the rows read after it
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", "K700"},
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", "K410"},  // rows without a code after it
        {"SELECT NUM, CODE, ALT, NOTE FROM TKEYS WHERE NUM % 2 = ? ORDER BY CODE", "CODE >= ?", "K960"},
    };
    for (const KeyCase& c : cases) expectWalksAsAWholeSet(c);
}

// In a long list, the rows before a key near its top are counted instead of
// those after it: rows without a code (first in a rising order) counted with
// them, and a key the lowest and highest codes wrongly tell near the top
// counted as the rows after it.
TEST_F(UniqueKeyFinds, AFindNearTheTopOfALongListCountsTheRowsBeforeAsTheRowsAfter) {
    Transaction tx;
    for (int n = 0; n < 5000; ++n)
        db_.execute(QStringLiteral("INSERT INTO TKEYS (CODE, NOTE) VALUES (?, 'A')"), {QStringLiteral("A%1").arg(n, 4, 10, QLatin1Char('0'))},
                    Exec::FailOnError);
    tx.commit();
    const KeyCase cases[] = {
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", "a0300"},   // 7 rows without a code above
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", "A4500"},   // told near the top, far from it
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", "K700"},
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", "A0500"},
    };
    for (const KeyCase& c : cases) expectWalksAsAWholeSet(c);
}

// Further far finds in a set found far down, above the first row found
// (among rows held without their ids) and below it, walk up and down from
// there as a set read whole.
TEST_F(UniqueKeyFinds, FurtherFarFindsAboveAndBelowWalkAsASetReadWhole) {
    struct Case {
        const char* sql;
        const char* criteria;
        std::vector<const char*> codes;
    };
    const Case cases[] = {
        {"SELECT * FROM TKEYS ORDER BY CODE", "CODE >= ?", {"L2500", "L1000", "k9005", "L2000", "L2990"}},
        {"SELECT * FROM TKEYS ORDER BY CODE DESC", "CODE <= ?", {"K450", "L0500", "K800", "L2000"}},
    };
    Transaction tx;
    for (int n = 0; n < 3000; ++n)
        db_.execute(QStringLiteral("INSERT INTO TKEYS (CODE, NOTE) VALUES (?, 'L')"), {QStringLiteral("L%1").arg(n, 4, 10, QLatin1Char('0'))},
                    Exec::FailOnError);
    tx.commit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        auto whole = db_.openRecordset(sql);
        std::vector<int> all;
        for (whole->moveFirst(); !whole->eof(); whole->moveNext()) all.push_back(int(whole->value(QStringLiteral("NUM")).toInt64()));
        auto found = db_.openRecordset(sql);
        for (const char* code : c.codes) {
            SCOPED_TRACE(code);
            const std::vector<Value> params = {QString::fromUtf8(code)};
            const int expected = walkedFirst(*whole, criteria, params);
            const long long place = std::find(all.begin(), all.end(), expected) - all.begin();
            found->findFirst(criteria, params);
            ASSERT_FALSE(found->noMatch());
            ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), expected);
            const Bookmark mark = found->bookmark();
            for (long long k = place - 1; k >= std::max(place - 150, 0LL); --k) {
                found->movePrevious();
                ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), all[size_t(k)]) << k;
            }
            found->setBookmark(mark);
            for (long long k = place + 1; k < std::min(place + 150, (long long)all.size()); ++k) {
                found->moveNext();
                ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), all[size_t(k)]) << k;
            }
        }
        EXPECT_EQ(found->recordCount(), (long long)all.size());
        std::vector<int> walked;
        for (found->moveFirst(); !found->eof(); found->moveNext()) walked.push_back(int(found->value(QStringLiteral("NUM")).toInt64()));
        EXPECT_EQ(walked, all);
    }
}

void UniqueKeyFinds::expectWalksAsAWholeSet(const KeyCase& c) {
    SCOPED_TRACE(std::string(c.sql) + " / " + c.code);
    const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
    const std::vector<Value> sqlParams = sql.contains(QLatin1Char('?')) ? std::vector<Value>{1} : std::vector<Value>{};
    const std::vector<Value> params = {QString::fromUtf8(c.code)};
    auto whole = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
    std::vector<int> all;
    for (whole->moveFirst(); !whole->eof(); whole->moveNext()) all.push_back(int(whole->value(QStringLiteral("NUM")).toInt64()));
    const int expected = walkedFirst(*whole, criteria, params);
    const long long place = std::find(all.begin(), all.end(), expected) - all.begin();
    ASSERT_GT(place, 256);  // past the first rows read
    for (const bool up : {true, false}) {
        auto found = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        found->findFirst(criteria, params);
        ASSERT_FALSE(found->noMatch());
        ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), expected);
        EXPECT_GT(dynamic_cast<detail::QueryRecordset&>(*found).countedRows(), 0);  // placed by a count
        long long k = place;
        if (up) {
            for (found->movePrevious(); !found->bof(); found->movePrevious())
                ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), all[size_t(--k)]) << k;
            EXPECT_EQ(k, 0);
        } else {
            for (found->moveNext(); !found->eof(); found->moveNext())
                ASSERT_EQ(found->value(QStringLiteral("NUM")).toInt64(), all[size_t(++k)]) << k;
            EXPECT_EQ(k, (long long)all.size() - 1);
        }
        EXPECT_EQ(found->recordCount(), (long long)all.size());
    }
}

// Another workstation adds and deletes rows around the row found far down
// between the count that places it and the read of the ids around it: the
// set shows each row once at most, as it now is, in the list's order, a row
// deleted as a blank row at most, and read again it is the list as it now is.
TEST_F(UniqueKeyFinds, RowsChangedBetweenTheCountAndTheReadOfTheRowsAroundLeaveTheSetSound) {
    const QString sql = QStringLiteral("SELECT * FROM TKEYS ORDER BY CODE");
    const QString criteria = QStringLiteral("CODE >= ?");
    const std::vector<Value> params = {QStringLiteral("K700")};
    const auto listed = [this, &sql] {
        std::vector<int> out;
        auto rs = db_.openRecordset(sql);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) out.push_back(int(rs->value(QStringLiteral("NUM")).toInt64()));
        return out;
    };
    const std::vector<int> before = listed();
    const QStringList changes = {
        // Added right above the row found and far above it, deleted right above it and right below it.
        QStringLiteral("INSERT INTO TKEYS (CODE, NOTE) VALUES ('K699A', 'n1'), ('K450A', 'n2'), (NULL, 'n3')"),
        QStringLiteral("DELETE FROM TKEYS WHERE CODE IN ('K699', 'K698', 'K701', 'K500')"),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        db_.execute(QStringLiteral("DELETE FROM TKEYS WHERE NOTE IN ('n1', 'n2', 'n3')"), {}, Exec::FailOnError);
        // The change is made by another connection when the set first reads rows from a key.
        struct Hook {
            QString file, change;
            bool done = false;
        } hook{file(), change};
        sqlite3* h = db_.connection()->handle();
        sqlite3_trace_v2(
            h, SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) -> int {
                auto* hook = static_cast<Hook*>(ctx);
                const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
                if (hook->done || !text.contains(QStringLiteral("LIMIT ?")) || !text.contains(QStringLiteral("ORDER BY")))
                    return 0;
                hook->done = true;
                Database::open(hook->file).execute(hook->change, {}, Exec::FailOnError);
                return 0;
            },
            &hook);
        auto found = db_.openRecordset(sql);
        found->findFirst(criteria, params);
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        EXPECT_TRUE(hook.done);
        const std::vector<int> now = listed();
        ASSERT_FALSE(found->noMatch());
        const int expected = int(db_.scalar(QStringLiteral("SELECT NUM FROM TKEYS WHERE CODE >= ? ORDER BY CODE"), params).toInt64());
        EXPECT_EQ(found->value(QStringLiteral("NUM")).toInt64(), expected);
        const Bookmark mark = found->bookmark();
        std::set<int> seen;
        QString previous;
        const auto check = [&](Recordset& rs) {
            const Value num = rs.value(QStringLiteral("NUM"));
            if (num.isNull()) return;  // a row deleted meanwhile
            const int n = int(num.toInt64());
            EXPECT_TRUE(seen.insert(n).second) << n;
            EXPECT_NE(std::find(now.begin(), now.end(), n), now.end()) << n;
            const Value code = rs.value(QStringLiteral("CODE"));
            EXPECT_EQ(db_.scalar(QStringLiteral("SELECT CODE FROM TKEYS WHERE NUM = ?"), {n}).str(), code.str());
            if (!previous.isNull() && !code.isNull()) {
                EXPECT_LE(code.str().compare(previous, Qt::CaseInsensitive), 0) << code.str().toStdString();
            }
            if (!code.isNull()) previous = code.str();
        };
        for (found->movePrevious(); !found->bof(); found->movePrevious()) check(*found);
        found->setBookmark(mark);
        EXPECT_EQ(found->value(QStringLiteral("NUM")).toInt64(), expected);
        previous = QString();
        for (found->moveNext(); !found->eof(); found->moveNext()) {
            const Value num = found->value(QStringLiteral("NUM"));
            if (num.isNull()) continue;
            const int n = int(num.toInt64());
            EXPECT_TRUE(seen.insert(n).second) << n;
            EXPECT_NE(std::find(now.begin(), now.end(), n), now.end()) << n;
            const QString code = found->value(QStringLiteral("CODE")).str();
            if (!previous.isNull()) {
                EXPECT_GE(code.compare(previous, Qt::CaseInsensitive), 0) << code.toStdString();
            }
            previous = code;
        }
        found->requery();
        std::vector<int> again;
        for (found->moveFirst(); !found->eof(); found->moveNext()) again.push_back(int(found->value(QStringLiteral("NUM")).toInt64()));
        EXPECT_EQ(again, now);
        EXPECT_NE(now, before);
    }
}

// A set found far down holds the rows above the row found without reading
// them: walked up from there, past the runs of rows read at a time, and down
// to its end, it gives the rows of a set read whole, in the same order.
TEST_F(OrderedFinds, ASetFoundFarDownWalksBothWaysAsASetReadWhole) {
    // Codes tying far down the list (row 300 has M1700): the same code, in another case.
    db_.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('m1700', 1), ('M1700', 0), ('M1700 ', 2)"), {},
                Exec::FailOnError);
    struct Case {
        const char* sql;
        const char* criteria;
        const char* code;
    };
    const Case cases[] = {
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", "M1700"},  // three rows tie
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", "M1699Z"},
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", "M1990"},
        {"SELECT * FROM TCODES ORDER BY CODE DESC", "CODE <= ?", "M1300"},
        // A first key without index whose ties hold rows the criteria does not take.
        {"SELECT * FROM TCODES ORDER BY GRP, CODE", "CODE >= ?", "M1990"},
        {"SELECT * FROM TCODES ORDER BY GRP DESC, CODE DESC", "CODE <= ?", "M1000"},
        {"SELECT * FROM TCODES ORDER BY CODE, GRP DESC", "CODE >= ?", "M1700"},
        {"SELECT * FROM TCODES ORDER BY GRP", "CODE = ?", "M1300"},
        {"SELECT NUM, CODE, GRP FROM TCODES WHERE GRP <> ? ORDER BY CODE", "CODE >= ?", "M1700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.code);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        const std::vector<Value> sqlParams = sql.contains(QLatin1Char('?')) ? std::vector<Value>{1} : std::vector<Value>{};
        const std::vector<Value> params = {QString::fromUtf8(c.code)};
        auto whole = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        whole->moveLast();
        const std::vector<int> all = numbers(*whole);
        const int expected = walkedFirst(db_, *whole, criteria, params);
        const auto at = std::find(all.begin(), all.end(), expected);
        ASSERT_NE(at, all.end());
        ASSERT_GT(at - all.begin(), 300);  // past the first rows read and a run of ids

        auto found = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        ASSERT_EQ(foundFirst(*found, criteria, params), expected);
        const Bookmark mark = found->bookmark();
        std::vector<int> up;
        for (; !found->bof(); found->movePrevious()) up.push_back(number(*found));
        EXPECT_TRUE(std::equal(up.begin(), up.end(), std::make_reverse_iterator(at + 1), all.rend()));
        EXPECT_EQ(up.size(), size_t(at - all.begin() + 1));
        found->setBookmark(mark);
        std::vector<int> down;
        for (; !found->eof(); found->moveNext()) down.push_back(number(*found));
        EXPECT_EQ(down, std::vector<int>(at, all.end()));

        // Found far down again, then the first and last rows, a row above
        // among those without their ids, the count.
        auto again = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        ASSERT_EQ(foundFirst(*again, criteria, params), expected);
        again->moveLast();
        EXPECT_EQ(number(*again), all.back());
        again->moveFirst();
        EXPECT_EQ(number(*again), all.front());
        auto above = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        ASSERT_EQ(foundFirst(*above, criteria, params), expected);
        const int middle = all[size_t(at - all.begin()) / 2];
        EXPECT_EQ(foundFirst(*above, QStringLiteral("NUM = ?"), {middle}), middle);
        above->movePrevious();
        EXPECT_EQ(number(*above), all[size_t(at - all.begin()) / 2 - 1]);
        EXPECT_EQ(foundFirst(*above, criteria, params), expected);
        EXPECT_EQ(above->recordCount(), (long long)all.size());
    }

    // Rows added and changed through a set found far down, their codes
    // before the row found: the rows above it keep their places, the added
    // one comes after all the others.
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    auto whole = db_.openRecordset(sql);
    std::vector<int> all = numbers(*whole);
    auto found = db_.openRecordset(sql);
    ASSERT_EQ(foundFirst(*found, QStringLiteral("CODE >= ?"), {QStringLiteral("M1700")}), 300);
    found->addNew();
    (*found)[QStringLiteral("CODE")] = QStringLiteral("A1");
    found->update();
    all.push_back(int(db_.scalar(QStringLiteral("SELECT NUM FROM TCODES WHERE CODE = 'A1'")).toInt64()));
    ASSERT_EQ(foundFirst(*found, QStringLiteral("CODE >= ?"), {QStringLiteral("M1800")}), 200);
    found->edit();
    (*found)[QStringLiteral("CODE")] = QStringLiteral("A2");
    found->update();
    EXPECT_EQ(numbers(*found), all);
}

// Another workstation deletes and adds rows above a row found far down
// before the rows between are read: the set keeps its places, shows each row
// once at most, as it now is, in the list's order, and a row deleted as a
// blank row at most.
TEST_F(OrderedFinds, ASetFoundFarDownKeepsWorkingWhileAnotherWorkstationAddsAndDeletesRows) {
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    auto whole = db_.openRecordset(sql);
    const std::vector<int> before = numbers(*whole);
    const long long place = std::find(before.begin(), before.end(), 300) - before.begin();
    ASSERT_GT(place, 300);
    auto found = db_.openRecordset(sql);
    ASSERT_EQ(foundFirst(*found, QStringLiteral("CODE >= ?"), {QStringLiteral("M1700")}), 300);  // code M1700
    const Bookmark mark = found->bookmark();

    // Rows above it deleted, near it and far from it (not read yet), and rows added before it.
    peerRuns(QStringLiteral("DELETE FROM TCODES WHERE NUM IN (310, 600, 900)"));
    peerRuns(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('M1650', 0), ('A0', 1), ('M1200 ', 2), ('M1699', 1)"));
    const std::set<int> deleted = {310, 600, 900};

    long long rows = 0;
    std::set<int> seen;
    QString previous;
    for (found->movePrevious(); !found->bof(); found->movePrevious()) {
        ++rows;
        const Value num = found->value(QStringLiteral("NUM"));
        if (num.isNull()) continue;  // a row deleted meanwhile
        const int n = int(num.toInt64());
        EXPECT_TRUE(seen.insert(n).second) << n;
        EXPECT_FALSE(deleted.count(n)) << n;
        const QString code = found->value(QStringLiteral("CODE")).str();
        EXPECT_EQ(db_.scalar(QStringLiteral("SELECT CODE FROM TCODES WHERE NUM = ?"), {n}).str(), code);
        if (!previous.isNull()) {
            EXPECT_LE(code.compare(previous, Qt::CaseInsensitive), 0) << code.toStdString();
        }
        previous = code;
    }
    EXPECT_EQ(rows, place);
    found->setBookmark(mark);
    EXPECT_EQ(number(*found), 300);
    found->moveNext();
    EXPECT_FALSE(found->eof());

    // Read again, the set is the list as the other workstation left it.
    found->requery();
    auto fresh = db_.openRecordset(sql);
    EXPECT_EQ(numbers(*found), numbers(*fresh));
    EXPECT_EQ(foundFirst(*found, QStringLiteral("CODE >= ?"), {QStringLiteral("M1699")}),
              int(db_.scalar(QStringLiteral("SELECT NUM FROM TCODES WHERE CODE = 'M1699' ORDER BY NUM")).toInt64()));
}

// A set placed far down holds the rows above the place as runs of rows
// without their ids; wherever it goes from there (rows by absolute
// position, up, down, back to a bookmark taken before its row was read, a
// second far place above or below the first, its ends, its count, a read
// again) it gives the rows of a set read whole, at the same places.
TEST_F(OrderedFinds, ASetPlacedFarDownAnswersAsASetReadWholeWhereverItGoes) {
    db_.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('m1700', 1), ('M1700', 0), ('M1700 ', 2)"), {},
                Exec::FailOnError);
    struct Case {
        const char* sql;
        const char* criteria;  // the far places: found by it, or the last row when empty
        std::vector<const char*> codes;
    };
    const Case cases[] = {
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", {"M1700", "M1950", "M1300", "M1990"}},
        {"SELECT * FROM TCODES ORDER BY CODE DESC", "CODE <= ?", {"M1300", "M1050", "M1900"}},
        {"SELECT * FROM TCODES ORDER BY GRP, CODE", "CODE >= ?", {"M1990", "M1500"}},
        {"SELECT NUM, CODE, GRP FROM TCODES WHERE GRP <> ? ORDER BY CODE", "CODE >= ?", {"M1700", "M1200"}},
        {"SELECT * FROM TCODES ORDER BY NUM", "", {}},
        {"SELECT * FROM TCODES ORDER BY GRP DESC, NUM", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        const std::vector<Value> sqlParams = sql.contains(QLatin1Char('?')) ? std::vector<Value>{1} : std::vector<Value>{};
        auto whole = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        const std::vector<int> all = numbers(*whole);
        const int n = int(all.size());
        const auto placeOf = [&all](int number) {
            return int(std::find(all.begin(), all.end(), number) - all.begin());
        };
        // The set placed far down by its first far place.
        const auto placed = [&] {
            auto rs = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
            if (criteria.isEmpty()) rs->moveLast();
            else rs->findFirst(criteria, {QString::fromUtf8(c.codes.front())});
            return rs;
        };
        const int first = criteria.isEmpty()
                              ? n - 1
                              : placeOf(walkedFirst(db_, *whole, criteria, {QString::fromUtf8(c.codes.front())}));
        ASSERT_GT(first, 300);  // past the first rows read and a run of ids

        // Rows by absolute position, in an order that splits the runs here and there.
        {
            auto rs = placed();
            EXPECT_EQ(number(*rs), all[size_t(first)]);
            for (int k : {first - 129, first - 128, 300, 64, 63, 0, 65, 1, first - 1, first / 2, first / 2 + 1, 257,
                          first / 2 - 1, first, first + 1, n - 1, 256, 255}) {
                if (k < 0 || k >= n) continue;
                SCOPED_TRACE(k);
                const std::vector<Bookmark> at = rs->bookmarksFrom({}, 1, k);
                ASSERT_EQ(at.size(), size_t(1));
                rs->setBookmark(at.front());
                EXPECT_EQ(number(*rs), all[size_t(k)]);
            }
            EXPECT_EQ(rs->recordCount(), (long long)n);
            EXPECT_EQ(numbers(*rs), all);
        }
        // Bookmarks of rows not read yet, set from the last one up; then up
        // and down from further far places, above or below the first one.
        {
            auto rs = placed();
            const std::vector<Bookmark> marks = rs->bookmarksFrom({}, first, 0);
            ASSERT_EQ(marks.size(), size_t(first));
            for (int k = first - 1; k >= 0; k -= 37) {
                rs->setBookmark(marks[size_t(k)]);
                EXPECT_EQ(number(*rs), all[size_t(k)]) << k;
            }
            for (const char* code : c.codes) {
                SCOPED_TRACE(code);
                const std::vector<Value> params = {QString::fromUtf8(code)};
                const int at = placeOf(walkedFirst(db_, *whole, criteria, params));
                ASSERT_EQ(foundFirst(*rs, criteria, params), all[size_t(at)]);
                const Bookmark mark = rs->bookmark();
                for (int k = at - 1; k >= std::max(at - 300, 0); --k) {
                    rs->movePrevious();
                    ASSERT_EQ(number(*rs), all[size_t(k)]) << k;
                }
                rs->setBookmark(mark);
                for (int k = at + 1; k < std::min(at + 300, n); ++k) {
                    rs->moveNext();
                    ASSERT_EQ(number(*rs), all[size_t(k)]) << k;
                }
            }
            rs->moveLast();
            EXPECT_EQ(number(*rs), all.back());
            rs->moveFirst();
            EXPECT_EQ(number(*rs), all.front());
            rs->movePrevious();
            EXPECT_TRUE(rs->bof());
            EXPECT_EQ(rs->recordCount(), (long long)n);
        }
        // Up to the first row and down to the last one, then read again.
        {
            auto rs = placed();
            std::vector<int> up;
            for (; !rs->bof(); rs->movePrevious()) up.push_back(number(*rs));
            EXPECT_TRUE(std::equal(up.begin(), up.end(), all.rend() - first - 1, all.rend()));
            EXPECT_EQ(up.size(), size_t(first + 1));
            rs->moveLast();
            EXPECT_EQ(number(*rs), all.back());
            rs->requery();
            EXPECT_EQ(numbers(*rs), all);
        }
    }

    // A row edited through the set so that it moves in the query past rows
    // not read yet: the set keeps it in its place, the others in theirs.
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    {
        const std::vector<int> all = numbers(*db_.openRecordset(sql));
        auto rs = db_.openRecordset(sql);
        ASSERT_EQ(foundFirst(*rs, QStringLiteral("CODE >= ?"), {QStringLiteral("M1300")}), 700);
        const Bookmark at700 = rs->bookmark();
        ASSERT_EQ(foundFirst(*rs, QStringLiteral("CODE >= ?"), {QStringLiteral("M1800")}), 200);  // a run between them
        rs->setBookmark(at700);
        rs->edit();
        (*rs)[QStringLiteral("CODE")] = QStringLiteral("M1900");
        rs->update();
        EXPECT_EQ(numbers(*rs), all);
        db_.execute(QStringLiteral("UPDATE TCODES SET CODE = 'M1300' WHERE NUM = 700"), {}, Exec::FailOnError);
    }

    // Rows deleted, changed and added through a set placed far down, the
    // rows above the place not read yet: the set and a set read whole agree.
    auto rs = db_.openRecordset(sql);
    ASSERT_EQ(foundFirst(*rs, QStringLiteral("CODE >= ?"), {QStringLiteral("M1800")}), 200);
    const Bookmark at200 = rs->bookmark();
    ASSERT_EQ(foundFirst(*rs, QStringLiteral("CODE >= ?"), {QStringLiteral("M1300")}), 700);  // a second run above
    rs->setBookmark(at200);
    rs->remove();
    rs->moveNext();
    const int after = number(*rs);
    rs->movePrevious();
    const int before = number(*rs);
    ASSERT_EQ(foundFirst(*rs, QStringLiteral("CODE >= ?"), {QStringLiteral("M1600")}), 400);
    rs->edit();
    (*rs)[QStringLiteral("GRP")] = 7;
    rs->update();
    rs->addNew();
    (*rs)[QStringLiteral("CODE")] = QStringLiteral("M1500");
    rs->update();
    rs->movePrevious();
    EXPECT_EQ(number(*rs), 401);  // M1599, the row above M1600 where the set stayed
    std::vector<int> expected = numbers(*db_.openRecordset(sql));
    // The added row comes after all the others in the set that added it.
    const int added = int(db_.scalar(QStringLiteral("SELECT max(NUM) FROM TCODES")).toInt64());
    expected.erase(std::find(expected.begin(), expected.end(), added));
    expected.push_back(added);
    EXPECT_EQ(numbers(*rs), expected);
    const auto place = std::find(expected.begin(), expected.end(), after);
    ASSERT_NE(place, expected.begin());
    EXPECT_EQ(*(place - 1), before);
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM TCODES WHERE NUM = 200")).toInt64(), 0);
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT GRP FROM TCODES WHERE NUM = 400")).toInt64(), 7);
}

// Another workstation deletes and adds rows above and below a row found far
// down, in the rows read, in the runs not read yet and past the rows read,
// before the set walks up and then down from there: every row is shown
// once at most, as it now is, a deleted row as a blank row at most; the
// rows above keep their places and their order.
TEST_F(OrderedFinds, ASetFoundFarDownWalksUpAndDownWhileAnotherWorkstationChangesRowsAboveAndBelow) {
    db_.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) SELECT 'N' || (10000 + NUM), NUM % 3 FROM TCODES"), {},
                Exec::FailOnError);
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    auto whole = db_.openRecordset(sql);
    const std::vector<int> before = numbers(*whole);
    const int place = int(std::find(before.begin(), before.end(), 300) - before.begin());
    ASSERT_GT(place, 600);
    ASSERT_GT(int(before.size()) - place, 1000);
    auto found = db_.openRecordset(sql);
    ASSERT_EQ(foundFirst(*found, QStringLiteral("CODE >= ?"), {QStringLiteral("M1700")}), 300);
    const Bookmark mark = found->bookmark();

    // Deleted: among the first rows read, in the run above the row, among
    // the ids read around it, just below it, and far below it.
    std::set<int> deleted;
    for (int k : {10, place / 2, place - 3, place + 2, place + 900}) deleted.insert(before[size_t(k)]);
    QString list;
    for (int d : deleted) list += (list.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(d);
    peerRuns(QStringLiteral("DELETE FROM TCODES WHERE NUM IN (%1)").arg(list));
    peerRuns(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('A1', 0), ('M1400 ', 1), ('M1699', 2), "
                            "('M1700A', 0), ('N10500', 1), ('N99999', 2)"));

    // A row read before it was deleted shows as it was read; any other row as it now is.
    std::map<int, QString> codes;
    for (whole->moveFirst(); !whole->eof(); whole->moveNext())
        codes[number(*whole)] = whole->value(QStringLiteral("CODE")).str();
    std::set<int> seen;
    const auto check = [&](Recordset& rs) {
        const Value num = rs.value(QStringLiteral("NUM"));
        if (num.isNull()) return QString();  // a row deleted meanwhile
        const int n = int(num.toInt64());
        EXPECT_TRUE(seen.insert(n).second) << n;
        const QString code = rs.value(QStringLiteral("CODE")).str();
        const QString now = db_.scalar(QStringLiteral("SELECT CODE FROM TCODES WHERE NUM = ?"), {n}).str();
        EXPECT_EQ(deleted.count(n) ? codes[n] : now, code) << n;
        return code;
    };
    const QString foundCode = check(*found);
    // From the row found to the end `move` reaches, the codes in the list's
    // order that way (`way`: 1 down, -1 up); the rows passed.
    const auto walk = [&](void (Recordset::*move)(), bool (Recordset::*end)() const, int way) {
        found->setBookmark(mark);
        EXPECT_EQ(number(*found), 300);
        long long rows = 0;
        QString previous = foundCode;
        for (((*found).*move)(); !((*found).*end)(); ((*found).*move)()) {
            ++rows;
            const QString code = check(*found);
            if (code.isNull()) continue;
            EXPECT_GE(way * code.compare(previous, Qt::CaseInsensitive), 0) << code.toStdString();
            previous = code;
        }
        return rows;
    };
    EXPECT_EQ(walk(&Recordset::movePrevious, &Recordset::bof, -1), place);  // the rows above keep their places
    // Below, the rows the set placed keep their places; of those past them, one was deleted.
    EXPECT_GE(walk(&Recordset::moveNext, &Recordset::eof, 1), (long long)(before.size()) - place - 2);

    // Read again, the set is the list as the other workstation left it.
    found->requery();
    EXPECT_EQ(numbers(*found), numbers(*db_.openRecordset(sql)));
    EXPECT_EQ(found->recordCount(), (long long)before.size() + 6 - 5);
}

}  // namespace

// A set moved to its last row before its rows are read: with keys that tell
// every row apart, it counts the rows and reads only the last ones; either
// way it walks up, down and counts as a set read whole.
TEST_F(OrderedFinds, ASetMovedToItsLastRowWalksAsASetReadWhole) {
    struct Case {
        const char* sql;
        bool counted;  // the rows are counted, not passed over
    };
    const Case cases[] = {
        {"SELECT * FROM TCODES ORDER BY NUM", true},
        {"SELECT * FROM TCODES ORDER BY NUM DESC", true},
        {"SELECT * FROM TCODES ORDER BY GRP DESC, NUM", true},
        {"SELECT NUM, CODE, GRP FROM TCODES WHERE GRP <> ? ORDER BY NUM DESC", true},
        {"SELECT * FROM TCODES ORDER BY CODE", false},  // codes tie: read whole
        {"SELECT * FROM TCODES ORDER BY GRP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        const std::vector<Value> sqlParams = sql.contains(QLatin1Char('?')) ? std::vector<Value>{1} : std::vector<Value>{};
        auto whole = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        const std::vector<int> all = numbers(*whole);
        ASSERT_GT(all.size(), size_t(700));

        auto last = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        last->moveLast();
        EXPECT_EQ(number(*last), all.back());
        if (c.counted) {
            EXPECT_LT(dynamic_cast<detail::QueryRecordset&>(*last).fetchedCount(), 300);
        }
        std::vector<int> up;
        for (; !last->bof(); last->movePrevious()) up.push_back(number(*last));
        EXPECT_TRUE(std::equal(up.begin(), up.end(), all.rbegin(), all.rend()));
        EXPECT_EQ(up.size(), all.size());

        auto again = db_.openRecordset(sql, RecordsetType::Dynaset, sqlParams);
        again->moveLast();
        EXPECT_EQ(again->recordCount(), (long long)all.size());
        EXPECT_EQ(numbers(*again), all);
        const int middle = all[all.size() / 2];
        EXPECT_EQ(foundFirst(*again, QStringLiteral("NUM = ?"), {middle}), middle);
    }

    // Another workstation deletes a row above the last ones before they are
    // read, and adds one: each row is shown once at most, in the list's order.
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY NUM");
    auto last = db_.openRecordset(sql);
    last->moveLast();
    ASSERT_EQ(number(*last), 1200);
    peerRuns(QStringLiteral("DELETE FROM TCODES WHERE NUM = 600"));
    peerRuns(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('Z1', 0)"));
    std::vector<int> up;
    for (; !last->bof(); last->movePrevious())
        if (!last->value(QStringLiteral("NUM")).isNull()) up.push_back(number(*last));
    EXPECT_TRUE(std::is_sorted(up.rbegin(), up.rend()));
    EXPECT_EQ(std::adjacent_find(up.begin(), up.end()), up.end());
    EXPECT_EQ(std::count(up.begin(), up.end(), 600), 0);
    EXPECT_GE(up.size(), size_t(1198));
}

// Whether the list's keys tell every row apart is taken from the table's
// indexes as the file holds them when a set first needs it: an index made or
// dropped by another workstation counts for the sets opened after it.
TEST_F(OrderedFinds, TheListsKeysAreJudgedUniqueByTheIndexesTheFileHoldsNow) {
    const QString sql = QStringLiteral("SELECT * FROM TCODES ORDER BY CODE");
    const auto placedLast = [&](bool counted) {
        auto whole = db_.openRecordset(sql);
        const std::vector<int> all = numbers(*whole);
        auto last = db_.openRecordset(sql);
        last->moveLast();
        EXPECT_EQ(dynamic_cast<detail::QueryRecordset&>(*last).countedRows() > 0, counted);
        std::vector<int> up;
        for (; !last->bof(); last->movePrevious()) up.push_back(number(*last));
        EXPECT_TRUE(std::equal(up.begin(), up.end(), all.rbegin(), all.rend()));
        EXPECT_EQ(up.size(), all.size());
        auto searched = db_.openRecordset(sql);
        auto walked = db_.openRecordset(sql);
        for (const QString& code : {QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("M1500")})
            EXPECT_EQ(foundFirst(*searched, QStringLiteral("CODE >= ?"), {code}),
                      walkedFirst(db_, *walked, QStringLiteral("CODE >= ?"), {code}));
    };
    {
        SCOPED_TRACE("codes tie");
        placedLast(false);
    }
    // The ties taken out, a unique index on the codes: the last rows are placed by a count.
    peerRuns(QStringLiteral("DELETE FROM TCODES WHERE NUM IN (2, 5, 7, 10)"));
    peerRuns(QStringLiteral("CREATE UNIQUE INDEX NTX_UCODE ON TCODES (CODE)"));
    {
        SCOPED_TRACE("unique index made by another workstation");
        placedLast(true);
    }
    // Dropped again, and a tie added: the rows are read whole again.
    peerRuns(QStringLiteral("DROP INDEX NTX_UCODE"));
    peerRuns(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('C', 1)"));
    {
        SCOPED_TRACE("index dropped by another workstation");
        placedLast(false);
    }
}

// A find or a move to the last row over a list whose fields are renamed,
// whose conditions name its columns or its fields' names, and a criteria
// naming some of its fields (or quoting them) gives the row a set without
// any ordered shortcut (a read-only snapshot) gives, and a set placed so
// walks up as that one.
TEST_F(OrderedFinds, RenamedFieldsAndTheirConditionsFindTheRowsAPlainSetFinds) {
    struct Case {
        const char* sql;
        const char* criteria;
        std::vector<Value> params;
    };
    const Case cases[] = {
        {"SELECT NUM AS N, CODE AS K, GRP FROM TCODES WHERE GRP <> 2 ORDER BY K", "K >= ?", {QStringLiteral("B")}},
        // Names swapped: the condition names the table's column, the order the field.
        {"SELECT CODE AS GRP, GRP AS CODE, NUM AS N FROM TCODES WHERE GRP = 1 ORDER BY GRP", "GRP >= ?",
         {QStringLiteral("b")}},
        {"SELECT CODE AS GRP, GRP AS CODE, NUM AS N FROM TCODES WHERE GRP = 1 ORDER BY N DESC", "GRP >= ?",
         {QStringLiteral("M1500")}},
        // The condition names a field only the full list gives.
        {"SELECT NUM AS N, CODE AS K FROM TCODES WHERE K >= 'B' ORDER BY N", "K < ?", {QStringLiteral("M1000")}},
        {"SELECT NUM AS N, CODE, GRP FROM TCODES ORDER BY CODE", "\"CODE\" >= ? AND 'N GRP' <> ''", {QStringLiteral("c")}},
        {"SELECT NUM AS N, CODE, GRP FROM TCODES ORDER BY N", "CODE >= ? AND [GRP] = 1", {QStringLiteral("M1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.criteria);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        auto plain = db_.openRecordset(sql, RecordsetType::Snapshot);
        auto searched = db_.openRecordset(sql);
        ASSERT_TRUE(dynamic_cast<detail::QueryRecordset&>(*searched).canSkipRows());
        plain->findFirst(criteria, c.params);
        searched->findFirst(criteria, c.params);
        ASSERT_EQ(searched->noMatch(), plain->noMatch());
        if (!plain->noMatch()) {
            EXPECT_EQ(searched->value(QStringLiteral("N")).toInt64(), plain->value(QStringLiteral("N")).toInt64());
        }
        std::vector<qint64> all;
        for (plain->moveFirst(); !plain->eof(); plain->moveNext()) all.push_back(plain->value(QStringLiteral("N")).toInt64());
        auto last = db_.openRecordset(sql);
        last->moveLast();
        std::vector<qint64> up;
        for (; !last->bof(); last->movePrevious()) up.push_back(last->value(QStringLiteral("N")).toInt64());
        EXPECT_TRUE(std::equal(up.begin(), up.end(), all.rbegin(), all.rend()));
        EXPECT_EQ(up.size(), all.size());
    }
    // A field computed from the row, in the order or the criteria: found as a plain set finds it.
    const Case computed[] = {
        {"SELECT NUM AS N, CODE, GRP * 2 AS G2 FROM TCODES ORDER BY G2, CODE", "G2 >= ? AND CODE >= ?",
         {Value(2), QStringLiteral("M")}},
        {"SELECT NUM AS N, CODE || '' AS K, GRP FROM TCODES ORDER BY CODE", "K >= ?", {QStringLiteral("M")}},
        {"SELECT NUM AS N, CODE || '' AS K, GRP FROM TCODES ORDER BY K", "K >= ? AND GRP = 1", {QStringLiteral("M")}},
    };
    for (const Case& c : computed) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.criteria);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        auto plain = db_.openRecordset(sql, RecordsetType::Snapshot);
        auto searched = db_.openRecordset(sql);
        plain->findFirst(criteria, c.params);
        searched->findFirst(criteria, c.params);
        ASSERT_EQ(searched->noMatch(), plain->noMatch());
        if (!plain->noMatch()) {
            EXPECT_EQ(searched->value(QStringLiteral("N")).toInt64(), plain->value(QStringLiteral("N")).toInt64());
        }
        searched->moveLast();
        plain->moveLast();
        EXPECT_EQ(searched->value(QStringLiteral("N")).toInt64(), plain->value(QStringLiteral("N")).toInt64());
    }
    // A criteria naming a field and something that is none fails as it did.
    auto searched = db_.openRecordset(QStringLiteral("SELECT * FROM TCODES ORDER BY CODE"));
    EXPECT_NE(errorOf([&] { searched->findFirst(QStringLiteral("CODE >= ? AND NOPE = 1"), {QStringLiteral("B")}); }), 0);
    EXPECT_EQ(foundFirst(*searched, QStringLiteral("CODE >= ?"), {QStringLiteral("c")}), 9);
}

// A find far down counts the rows before the row found: rows without a code
// or a group (first in a rising order, last in a falling one) are counted on
// the right side, and rows another workstation added before and after it
// are counted by a set opened after them.
TEST_F(OrderedFinds, AFarFindCountsRowsWithoutKeysAndRowsAnotherWorkstationAdded) {
    db_.execute(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES (NULL, 1), (NULL, NULL), ('ZZ', NULL), "
                               "('zz', NULL), ('M1300', NULL), (NULL, 0)"),
                {}, Exec::FailOnError);
    struct Case {
        const char* sql;
        const char* criteria;
        const char* code;
    };
    const Case cases[] = {
        {"SELECT * FROM TCODES ORDER BY CODE", "CODE >= ?", "M1700"},
        {"SELECT * FROM TCODES ORDER BY CODE DESC", "CODE <= ?", "M1300"},
        {"SELECT * FROM TCODES ORDER BY GRP DESC, CODE", "CODE >= ?", "ZZ"},
    };
    const auto check = [&](const Case& c) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql), criteria = QString::fromUtf8(c.criteria);
        const std::vector<Value> params = {QString::fromUtf8(c.code)};
        auto whole = db_.openRecordset(sql);
        const std::vector<int> all = numbers(*whole);
        const int expected = walkedFirst(db_, *whole, criteria, params);
        const long long place = std::find(all.begin(), all.end(), expected) - all.begin();
        ASSERT_GT(place, 300);  // past the first rows read and a run of ids
        auto found = db_.openRecordset(sql);
        ASSERT_EQ(foundFirst(*found, criteria, params), expected);
        EXPECT_GT(dynamic_cast<detail::QueryRecordset&>(*found).countedRows(), 0);  // placed by a count
        long long above = 0;
        for (found->movePrevious(); !found->bof(); found->movePrevious()) {
            ASSERT_EQ(number(*found), all[size_t(place - 1 - above)]);
            ++above;
        }
        EXPECT_EQ(above, place);
        EXPECT_EQ(found->recordCount(), (long long)all.size());
    };
    for (const Case& c : cases) check(c);
    // Sets placed far down before the other workstation's rows, read again after them.
    std::vector<std::unique_ptr<Recordset>> kept;
    for (const Case& c : cases) {
        kept.push_back(db_.openRecordset(QString::fromUtf8(c.sql)));
        kept.back()->findFirst(QString::fromUtf8(c.criteria), {QString::fromUtf8(c.code)});
    }
    peerRuns(QStringLiteral("INSERT INTO TCODES (CODE, GRP) VALUES ('A0', 1), (NULL, 2), ('ZZ', NULL), "
                            "(NULL, NULL), ('M1650', 0), ('M1200', NULL), ('zz ', NULL)"));
    for (const Case& c : cases) check(c);
    for (size_t k = 0; k < kept.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.sql);
        const std::vector<Value> params = {QString::fromUtf8(c.code)};
        auto whole = db_.openRecordset(QString::fromUtf8(c.sql));
        const int expected = walkedFirst(db_, *whole, QString::fromUtf8(c.criteria), params);
        kept[k]->requery();
        ASSERT_EQ(foundFirst(*kept[k], QString::fromUtf8(c.criteria), params), expected);
        long long above = 0;
        for (kept[k]->movePrevious(); !kept[k]->bof(); kept[k]->movePrevious()) ++above;
        const std::vector<int> all = numbers(*whole);
        EXPECT_EQ(above, std::find(all.begin(), all.end(), expected) - all.begin());
    }
}
