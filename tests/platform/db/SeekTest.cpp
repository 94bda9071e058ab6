/*
 * Checks how a table-type record set finds and walks rows through an index, with seeks on whole
 * and partial keys, moves in both directions, Null keys, deletion of the current row and refused
 * arguments. Each test starts from the same six movements, which SetUp inserts into a new database
 * before opening the shared record set on NTX_CODART. Rows are recognised by TMVTS_NUM, numbered
 * from 1 in insertion order, so reordering the rows in SetUp changes the expected numbers.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::errorOf;

namespace {

QDate d(int m, int day) { return QDate(2026, m, day); }

// Movements in insertion order; the index (article, date descending) orders
// them: A 05/03 #2, A 05/03 #4, A 10/01 #1, b 01/04 #6, B 01/02 #3, C 01/01 #5.
class Seek : public dbtest::DbTest {
protected:
    // Declared before rs, so that the record set is destroyed before the database it was opened
    // from.
    Database db_;
    std::unique_ptr<Recordset> rs;

    void SetUp() override {
        db_ = createWith({dbtest::movementTable()});
        const struct { const char* art; QDate date; } rows[] = {
            {"A", d(1, 10)}, {"A", d(3, 5)}, {"B", d(2, 1)}, {"A", d(3, 5)}, {"C", d(1, 1)}, {"b", d(4, 1)}};
        for (const auto& r : rows)
            db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_DATE) VALUES (?, ?)"),
                        {QString::fromLatin1(r.art), r.date});
        rs = db_.openRecordset(QStringLiteral("TMVTS"), RecordsetType::Table);
        rs->setIndex(QStringLiteral("NTX_CODART"));
    }
    // Throws NoCurrentRecord when there is no current row; the tests use this to probe the
    // position.
    int num() { return rs->value(QStringLiteral("TMVTS_NUM")).toLong(); }
};

}  // namespace

TEST_F(Seek, ComparisonsOnFullAndPartialKeys) {
    // Twenty characters in lower case: the key must match "A" whatever its case and trailing
    // spaces.
    const QString padded = QStringLiteral("a") + QString(19, QLatin1Char(' '));
    struct Case { const char* op; std::vector<Value> key; int expected; };  // 0: no match
    // A partial key compares only the parts given: "<=" A ends on the last A row, 1, and ">" A
    // skips them all to 6. Dates descend, so a later date sorts earlier: ">=" A 2100 lands on the
    // first A row, 2, while ">=" A 2025 lies past the last one and reaches 6.
    const Case cases[] = {
        {"=", {"A"}, 2},
        {"=", {"a"}, 2},
        {"=", {padded}, 2},
        {"=", {"A", d(1, 10)}, 1},
        {"=", {"A", d(2, 1)}, 0},
        {"=", {"Z"}, 0},
        {">=", {"A", QDate(2100, 12, 31)}, 2},
        {">=", {"A", d(2, 1)}, 1},
        {">=", {"A", QDate(2025, 1, 1)}, 6},
        {">=", {"B"}, 6},
        {">", {"A"}, 6},
        {">", {"A", d(3, 5)}, 1},
        {">", {"C"}, 0},
        {"<=", {"A"}, 1},
        {"<=", {"B", d(3, 1)}, 6},
        {"<=", {"C", d(1, 1)}, 5},
        {"<", {"B"}, 1},
        {"<", {"A"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.key[0].str().toStdString() +
                     (c.key.size() > 1 ? " " + c.key[1].str().toStdString() : std::string()));
        rs->seek(QString::fromLatin1(c.op), c.key);
        EXPECT_EQ(rs->noMatch(), c.expected == 0);
        if (c.expected) EXPECT_EQ(num(), c.expected);
        else EXPECT_EQ(errorOf([&] { (void)num(); }), err::NoCurrentRecord);
    }
}

TEST_F(Seek, MovesFollowTheIndexBothWays) {
    // The seek only sets the starting point: the moves that follow run on past the A rows to the
    // end of the index.
    rs->seek(QStringLiteral("="), {QStringLiteral("A")});
    std::vector<int> forward{num()};
    for (rs->moveNext(); !rs->eof(); rs->moveNext()) forward.push_back(num());
    EXPECT_EQ(forward, (std::vector<int>{2, 4, 1, 6, 3, 5}));
    // The step past the last row only sets eof; a further one is the error.
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);

    std::vector<int> backward;
    for (rs->moveLast(); !rs->bof(); rs->movePrevious()) backward.push_back(num());
    EXPECT_EQ(backward, (std::vector<int>{5, 3, 6, 1, 4, 2}));
    EXPECT_EQ(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);

    // Another index, and none: insertion order.
    rs->setIndex(QString());
    rs->moveFirst();
    std::vector<int> natural;
    for (; !rs->eof(); rs->moveNext()) natural.push_back(num());
    EXPECT_EQ(natural, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rs->recordCount(), 6);
}

TEST_F(Seek, RowsWithNullKeysAreWalkedBothWays) {
    // An article without code and a movement without date: Nulls come first
    // in an ascending part and last in a descending one, and the backward
    // walk is the forward one reversed.
    db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_DATE) VALUES (NULL, ?)"), {d(2, 2)});
    db_.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART) VALUES ('A')"));
    rs->moveFirst();
    std::vector<int> forward;
    for (; !rs->eof(); rs->moveNext()) forward.push_back(num());
    // Row 7 has no code and comes first of all; row 8 is an A without date, so it follows the
    // dated A rows and precedes b.
    EXPECT_EQ(forward, (std::vector<int>{7, 2, 4, 1, 8, 6, 3, 5}));

    std::vector<int> backward;
    for (rs->moveLast(); !rs->bof(); rs->movePrevious()) backward.push_back(num());
    EXPECT_EQ(backward, std::vector<int>(forward.rbegin(), forward.rend()));

    // Without row 7 the same seek finds nothing, so a Null code counts as lower than "A".
    rs->seek(QStringLiteral("<"), {QStringLiteral("A")});
    EXPECT_EQ(num(), 7);
}

TEST_F(Seek, DeletingTheCurrentRowKeepsThePlace) {
    // Row 1 lies between 4 and 6 in the index. Once it is removed there is no current row, yet the
    // next move starts from its old place.
    rs->seek(QStringLiteral("="), {QStringLiteral("A"), d(1, 10)});
    ASSERT_EQ(num(), 1);
    rs->remove();
    EXPECT_EQ(errorOf([&] { (void)num(); }), err::NoCurrentRecord);
    rs->moveNext();
    EXPECT_EQ(num(), 6);
    rs->movePrevious();
    EXPECT_EQ(num(), 4);
}

TEST_F(Seek, BadSeeks) {
    // In turn: an unknown operator, an empty key, more parts than the index has, and text that is
    // no date.
    EXPECT_EQ(errorOf([&] { rs->seek(QStringLiteral("=="), {QStringLiteral("A")}); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { rs->seek(QStringLiteral("="), {}); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { rs->seek(QStringLiteral("="), {QStringLiteral("A"), d(1, 1), 3}); }), err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { rs->seek(QStringLiteral("="), {QStringLiteral("A"), QStringLiteral("pas une date")}); }),
              err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { rs->setIndex(QStringLiteral("NTX_NOPE")); }), err::ItemNotFound);
}
