/*
 * Checks how figures are formatted for display, read back from text, rounded, compared and written
 * into SQL, under different decimal symbols and thousands separators. Each fixture overrides the
 * number settings before a test and lifts the override afterwards, so the functions see the chosen
 * symbols without taking them as arguments. The first group compares against fixed texts written
 * with a comma and translated to the current symbol. The second sends values through a format, a
 * reading and a second format, which ties the formatting and reading rules together: a change to
 * one side alone breaks it.
 */
#include "platform/db/Error.h"
#include "platform/os/NumberSettings.h"
#include "services/Numbers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <ostream>

using namespace services;
using db::Value;

namespace {

// Turns a refusal into a number that can be compared; 0 means nothing was thrown. Exceptions of
// other types pass through and fail the test.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

// Each test runs once with a comma and once with a point as the user's
// decimal symbol (and a blank as thousands separator).
class Numbers : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        os::overrideNumberSettings(os::NumberSettings{QString(QLatin1Char(GetParam())), QStringLiteral(" ")});
    }
    // The override outlives the fixture object, so leaving it in place would change the symbols
    // seen by later tests.
    void TearDown() override { os::overrideNumberSettings(std::nullopt); }
    // The expected text written with a comma, shown with the user's symbol.
    QString local(const char* withComma) const {
        // Replaces every comma, so expected texts may use it just as the decimal mark: "1 234,500"
        // becomes "1 234.500" in the point run.
        return QString::fromUtf8(withComma).replace(QLatin1Char(','), QLatin1Char(GetParam()));
    }
    bool comma() const { return GetParam() == ','; }
};

}  // namespace

TEST_P(Numbers, FormatQte) {
    struct Case { Value v; int n; const char* shown; };
    // Only the last three whole digits are set apart, so 1234567 gives "1234 567,000". A minus is
    // followed by a blank below one thousand ("- 12,500") but not from there on ("-1 234,500").
    // Halves go away from zero, and rounding may carry into a new group: 999.9995 gives "1
    // 000,000". True counts as -1.
    const Case cases[] = {
        {0, 3, "0,000"},           {0.5, 3, "0,500"},        {12.5, 3, "12,500"},
        {1234.5, 3, "1 234,500"},  {1234567, 3, "1234 567,000"}, {-12.5, 3, "- 12,500"},
        {-1234.5, 3, "-1 234,500"}, {1234.6, 0, "1 235"},     {1234567, 0, "1234 567"},
        {0.285, 2, "0,29"},        {-0.005, 2, "- 0,01"},    {999.9995, 3, "1 000,000"},
        {1e15, 0, "1000000000000 000"}, {Value(true), 0, "- 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Qte(c.v, c.n).toString(), local(c.shown)) << c.shown;
    EXPECT_EQ(Format_Qte(12.345).toString(), local("12,35"));  // 2 decimals when not given
    EXPECT_TRUE(Format_Qte(db::Null).isNull());
    EXPECT_EQ(Format_Qte(local("12,5"), 1).toString(), local("12,5"));  // a text that reads as a number
    EXPECT_EQ(errorOf([] { Format_Qte(1, -1); }), db::err::InvalidCall);
}

TEST_P(Numbers, FormatMontant) {
    struct Case { Value v; const char* shown; };
    // Unlike quantities, amounts are grouped at every three digits and keep the minus against the
    // figure.
    const Case cases[] = {
        {1234567, "1 234 567,00"}, {2.891, "2,89"}, {-5, "-5,00"}, {0.005, "0,01"},
        {-1234.565, "-1 234,57"},  {0, "0,00"},     {999999.995, "1 000 000,00"},
    };
    for (const Case& c : cases) {
        // Format_Montant can write to its argument, so it gets a copy of the constant case.
        Value v = c.v;
        EXPECT_EQ(Format_Montant(v), local(c.shown)) << c.shown;
    }
    Value text = QStringLiteral("abc");
    EXPECT_EQ(Format_Montant(text), local("0,00"));
    EXPECT_EQ(text, Value(0));  // the caller's variable becomes 0
    Value null = db::Null;
    EXPECT_EQ(Format_Montant(null), local("0,00"));
    // A number too large to format yields no text, yet stays as it was, unlike an unreadable text,
    // which is replaced by 0.
    Value huge = 1e20;
    EXPECT_EQ(Format_Montant(huge), QString());
    EXPECT_EQ(huge, Value(1e20));
}

TEST_P(Numbers, ValNum) {
    struct Case { const char* text; double value; };
    // Either decimal mark is read whatever the user's symbol is. The first group may exceed three
    // digits, because "1234 567,000" is what Format_Qte writes.
    const Case cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {" 3 ", 3}, {"", 0}, {"   ", 0}, {"1e3", 1000}, {"-0,25", -0.25}, {"+7", 7},
        // as the program shows figures: blanks before groups of three, no-break
        // ones too, a blank after the sign
        {"1 234,50", 1234.5}, {"1\u00A0234\u00A0567,5", 1234567.5}, {"1\u202F234.5", 1234.5},
        {"1234 567,000", 1234567}, {"- 3,000", -3}, {"- 12.5", -12.5}, {"-1 234,500", -1234.5},
        {"\u00A0 \u202F", 0}, {"+ 1 000", 1000},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val_Num(QString::fromUtf8(c.text)), c.value) << c.text;
    // A blank must stand singly before exactly three digits of the whole part, so "12 5", "1  234"
    // and "1,5 000" are refused.
    for (const char* bad : {"abc", "1.234,5", "1,2,3", "12 5", "inf", "0x10", "--5", "-", "e3", "1 2345", "1  234",
                            "1 234 5", "- -5", "1e", "1,5 000"})
        EXPECT_EQ(errorOf([&] { Val_Num(QString::fromUtf8(bad)); }), db::err::TypeMismatch) << bad;
    EXPECT_EQ(Virgule_Decimale(), comma());
}

TEST_P(Numbers, ArrondiMaxVarNumSql) {
    struct Case { double x; int n; double r; };
    // Halves go upwards here, not away from zero: 2.5 gives 3 but -2.5 gives -2. The rounding
    // works on the binary value, so 0.285, whose product with 100 falls just under 28.5, gives
    // 0.28 where Format_Qte shows 0,29. A negative count rounds to tens or hundreds.
    const Case cases[] = {
        {2.5, 0, 3},     {-2.5, 0, -2},  {-2.6, 0, -3},   {-0.5, 0, 0},    {1.005, 2, 1},
        {2.345, 2, 2.35}, {0.285, 2, 0.28}, {2.675, 2, 2.68}, {1234, -2, 1200}, {12.34567, 3, 12.346},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Arrondi(c.x, c.n), c.r) << c.x << " " << c.n;
    // Scaling 1e300 by 10 to the 10th exceeds the range of a double.
    EXPECT_EQ(errorOf([] { Arrondi(1e300, 10); }), db::err::Overflow);

    EXPECT_EQ(Max_Var(5, 5.0), Value(5.0));  // equal values give the second
    EXPECT_EQ(Max_Var(7, 5), Value(7));
    EXPECT_EQ(Max_Var(3, 5), Value(5));
    // With a null on either side the first argument comes back, so the order of the arguments
    // matters.
    EXPECT_TRUE(Max_Var(db::Null, 5).isNull());
    EXPECT_EQ(Max_Var(5, db::Null), Value(5));

    struct Sql { double x; const char* text; };
    // SQL text takes a point in both runs and drops the zero before it. The last case shows that
    // binary residue is dropped too: 0.1 + 0.2 is slightly above 0.3 but is written ".3".
    const Sql sql[] = {{0.5, ".5"}, {-0.25, "-.25"}, {-3, "-3"}, {12, "12"}, {0, "0"},
                       {1234.5, "1234.5"}, {1e20, "1E+20"}, {1.5e-7, "1.5E-07"}, {0.1 + 0.2, ".3"}};
    for (const Sql& s : sql) EXPECT_EQ(Num_SQL(s.x), QString::fromLatin1(s.text)) << s.text;
}

TEST_P(Numbers, FormattedFiguresFormatAgainUnchanged) {
    Value amount = local("1 234,50");
    EXPECT_EQ(Format_Montant(amount), local("1 234,50"));
    EXPECT_EQ(amount, Value(local("1 234,50")));  // the caller's variable keeps its value
    Value negative = local("- 12,500");
    EXPECT_EQ(Format_Montant(negative), local("-12,50"));
    EXPECT_EQ(Format_Qte(local("1234 567,000"), 3).toString(), local("1234 567,000"));
    EXPECT_EQ(Format_Qte(local("- 12,5"), 3).toString(), local("- 12,500"));
    // A point on a comma system is no number in the user's settings: 0,00.
    if (comma()) {
        Value point = QStringLiteral("1.5");
        EXPECT_EQ(Format_Montant(point), QStringLiteral("0,00"));
        EXPECT_EQ(point, Value(0));
    }
}

// Test names cannot contain punctuation, so words stand for the two symbols.
INSTANTIATE_TEST_SUITE_P(DecimalSymbol, Numbers, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "comma" : "point"; });

namespace {

// The user's decimal symbol and thousands separator.
struct Settings {
    const char* name;
    const char* decimal;
    const char* thousands;
};

// Found by the test library through the type's namespace; failures then name the settings instead
// of dumping bytes.
void PrintTo(const Settings& s, std::ostream* out) { *out << s.name; }

class FiguresReadBack : public ::testing::TestWithParam<Settings> {
protected:
    void SetUp() override {
        os::overrideNumberSettings(
            os::NumberSettings{QString::fromUtf8(GetParam().decimal), QString::fromUtf8(GetParam().thousands)});
    }
    void TearDown() override { os::overrideNumberSettings(std::nullopt); }
    bool comma() const { return GetParam().decimal[0] == ','; }
};

// x to n decimals, halves away from zero.
double rounded(double x, int n) {
    // Must round as the formats do, so Arrondi cannot replace it: -0.5 to 0 decimals is -1 here
    // and 0 there.
    const double p = std::pow(10.0, n);
    return std::round(x * p) / p;
}

}  // namespace

TEST_P(FiguresReadBack, EveryFormatReadsBackAndFormatsAgainUnchanged) {
    // The values surround the grouping threshold: 999.999 stays below one thousand at 3 decimals
    // but becomes 1000 at 2 or fewer.
    for (double x : {0.0, 0.5, 999.999, 1000.0, 1234.5, -3.0, -1234567.891, 1e9}) {
        for (int n : {0, 1, 2, 3}) {
            const QString shown = Format_Qte(x, n).toString();
            SCOPED_TRACE(shown.toStdString());
            EXPECT_DOUBLE_EQ(Val_Num(shown), rounded(x, n));
            EXPECT_EQ(Format_Qte(shown, n).toString(), shown);
        }
        Value value = x;
        const QString amount = Format_Montant(value);
        SCOPED_TRACE(amount.toStdString());
        EXPECT_DOUBLE_EQ(Val_Num(amount), rounded(x, 2));
        Value text = amount;
        EXPECT_EQ(Format_Montant(text), amount);
        // A readable text must remain the caller's text and not be turned into a number.
        EXPECT_EQ(text, Value(amount));
    }
}

TEST_P(FiguresReadBack, DocumentedReadingsStay) {
    struct Case { const char* text; double value; };
    // A single mark is read as the decimal one even when it is the user's thousands separator:
    // "1,234" gives 1.234 under PointComma as well.
    const Case cases[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"1,234", 1.234}, {"1.234", 1.234}, {"   ", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val_Num(QString::fromUtf8(c.text)), c.value) << c.text;
    // Two decimal marks never make a number, except an amount grouped by the
    // user's own thousands separator.
    for (const char* bad : {"1.234,5", "1,234,567", "1.234.567", "1,234.5"})
        EXPECT_EQ(errorOf([&] { Val_Num(QString::fromUtf8(bad)); }), db::err::TypeMismatch) << bad;
    const QString grouped = comma() ? QStringLiteral("1.234.567,00") : QStringLiteral("1,234,567.00");
    // True for CommaPoint and PointComma alone; under the other settings the same grouped amount
    // must be refused.
    const bool ownGroups = QString::fromUtf8(GetParam().thousands) == (comma() ? "." : ",");
    if (ownGroups) EXPECT_DOUBLE_EQ(Val_Num(grouped), 1234567);
    else EXPECT_EQ(errorOf([&] { Val_Num(grouped); }), db::err::TypeMismatch);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FiguresReadBack,
    ::testing::Values(Settings{"CommaBlank", ",", " "}, Settings{"CommaNoBreakSpace", ",", "\u00A0"},
                      Settings{"CommaNarrowNoBreakSpace", ",", "\u202F"}, Settings{"CommaPoint", ",", "."},
                      Settings{"PointComma", ".", ","}, Settings{"PointBlank", ".", " "}),
    [](const auto& info) { return std::string(info.param.name); });
