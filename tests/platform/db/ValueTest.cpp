/*
 * Pins down how a database value converts to numbers, text, dates and booleans, and how text is
 * compared and matched without regard to case. Expected failures run inside lambdas given to
 * errorOf, whose result is checked against a db::err code.
 */
#include "DbFixture.h"

#include "platform/db/TextCompare.h"
#include "platform/db/Value.h"

#include <limits>

using db::Value;
using dbtest::errorOf;

// Null and an empty Value differ: typed reads of Null fail, while str() and num() fall back to
// empty text and 0. A default Value gives those same results through the typed reads.
TEST(Value, NullAndEmptyReads) {
    EXPECT_EQ(errorOf([] { (void)db::Null.toString(); }), db::err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { (void)db::Null.toDouble(); }), db::err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { (void)db::Null.toInt(); }), db::err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { (void)db::Null.toDateTime(); }), db::err::InvalidUseOfNull);
    EXPECT_EQ(db::Null.str(), QString());
    EXPECT_EQ(db::Null.num(), 0.0);
    EXPECT_EQ(Value().toString(), QString());
    EXPECT_EQ(Value().toDouble(), 0.0);
}

TEST(Value, NumericConversions) {
    struct Case { Value v; double d; int asInt; };
    // Ties round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. True counts as -1, and
    // Currency keeps four decimals, so 1.23456 becomes 1.2346.
    const Case cases[] = {
        {Value(12), 12, 12},
        {Value(2.5), 2.5, 2},       // half to even
        {Value(3.5), 3.5, 4},
        {Value(-2.5), -2.5, -2},
        {Value("12,5"), 12.5, 12},  // either decimal separator
        {Value(" 7.25 "), 7.25, 7},
        {Value(true), -1, -1},
        {Value(db::Currency::fromDouble(1.23456)), 1.2346, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d) << c.v.str().toStdString();
        EXPECT_EQ(c.v.toInt(), c.asInt) << c.v.str().toStdString();
    }
    // Empty text is a mismatch like "abc", unlike an empty Value, which reads as 0.
    EXPECT_EQ(errorOf([] { (void)Value("abc").toDouble(); }), db::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { (void)Value("").toDouble(); }), db::err::TypeMismatch);
    // toInt has a 16-bit range: 32768 is one too many, -32768 still fits. toLong stops at 32 bits,
    // well below 3e9.
    EXPECT_EQ(errorOf([] { (void)Value(32768).toInt(); }), db::err::Overflow);
    EXPECT_EQ(Value(-32768).toInt(), -32768);
    EXPECT_EQ(errorOf([] { (void)Value(3e9).toLong(); }), db::err::Overflow);
}

TEST(Value, TextAndDates) {
    // The sum is 0.30000000000000004 as a double, so the text must drop the last digits.
    EXPECT_EQ(Value(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    EXPECT_EQ(Value(QDate(2026, 12, 17)).toString(), QStringLiteral("17/12/2026"));
    EXPECT_EQ(Value("17/12/26").toDate(), QDate(2026, 12, 17));
    EXPECT_EQ(Value("2026-12-17 08:30:00").toDateTime().time(), QTime(8, 30));
    // An impossible day is refused, not rolled over into March.
    EXPECT_EQ(errorOf([] { (void)Value("31/02/2026").toDate(); }), db::err::TypeMismatch);
    QDateTime dt;
    ASSERT_TRUE(db::parseCanonicalDate(db::canonicalDateText(db::makeDateTime(QDate(1999, 1, 2), QTime(3, 4, 5))), dt));
    EXPECT_EQ(dt, db::makeDateTime(QDate(1999, 1, 2), QTime(3, 4, 5)));
    // Day numbers: from 1 January 100 to 31 December 9999, beyond (NaN and the
    // infinities too) an overflow.
    EXPECT_EQ(Value(2958465.5).toDateTime(), db::makeDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    EXPECT_EQ(Value(-657434.0).toDate(), QDate(100, 1, 1));
    // The first two miss the range by one day. NaN compares false with both bounds, so a plain
    // "below or above" test would let it through.
    for (double serial : {2958466.0, -657435.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(errorOf([&] { (void)Value(serial).toDateTime(); }), db::err::Overflow) << serial;
    EXPECT_TRUE(Value("Vrai").toBool());
    EXPECT_FALSE(Value("0").toBool());
}

TEST(TextCompare, CaseBlindAccentsAndTrailingBlanks) {
    struct Case { const char* a; const char* b; int sign; };
    // Accents and leading blanks count, case and trailing blanks do not.
    const Case cases[] = {
        {"abc", "ABC", 0},        {"ABC   ", "abc", 0},   {"élan", "ÉLAN", 0},
        {"école", "ecole", 1},    {"A1", "A2", -1},       {"Zèbre", "zèbre ", 0},
        {"abc", "abcd", -1},      {" abc", "abc", -1},
    };
    for (const Case& c : cases) {
        const int r = db::compareNoCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces the result to -1, 0 or 1, so its size does not matter.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(db::likeNoCase(QStringLiteral("%été%"), QStringLiteral("L'ÉTÉ INDIEN")));
    EXPECT_TRUE(db::likeNoCase(QStringLiteral("a_c"), QStringLiteral("ABC")));
    EXPECT_FALSE(db::likeNoCase(QStringLiteral("a_c"), QStringLiteral("ABBC")));
    // After the escape character, % stands for itself; unescaped, "100%" would also match "1000".
    EXPECT_TRUE(db::likeNoCase(QStringLiteral("100!%"), QStringLiteral("100%"), QLatin1Char('!')));
    EXPECT_FALSE(db::likeNoCase(QStringLiteral("100!%"), QStringLiteral("1000"), QLatin1Char('!')));
}
