// The end-of-period calculations run on a suite's product database: the
// statistics of each article from its movements of the period, the protection
// factor of its coverage, the ABC classes, the fields ticked, and a failure
// that writes nothing.

#include "ReplenishmentFixture.h"

#include "platform/db/Error.h"
#include "replenishment/PeriodCalculation.h"

#include <cmath>

using namespace repltest;
using replenishment::PeriodCriteria;
using replenishment::PeriodOptions;
using replenishment::PeriodOutcome;
using replenishment::runPeriodCalculation;

namespace {

// Runs the period calculation on the database behind shell::DB_Stock and checks what it writes to
// TARTI. A test inserts articles and movements through the fixture, calls run(), then reads the
// fields back and compares them with figures worked out in the test. The fixture's start() and
// setWorksheets() come before run(), because the calculation needs the open database and the 45
// and 0.18 set there, which it leaves in shell globals. Tests that expect no write compare
// articles() taken before and after.
const QDate kFirst(2024, 1, 1), kLast(2024, 12, 31);
// The difference between the two dates, not the count of days covered: 2024 is a leap year, so 1
// January to 31 December spans 366 days but differs by 365. The expected minimum stocks divide by
// this figure.
const double kDays = 365;  // kLast - kFirst

class PeriodRun : public ReplenishmentTest {
protected:
    void SetUp() override {
        ReplenishmentTest::SetUp();
        start();
        setWorksheets(45, 0.18);
    }

    // The defaults select the whole file, tick every field and answer yes to the question about an
    // empty period, so a test passes just what it varies.
    PeriodOutcome run(const PeriodCriteria& c = {}, const PeriodOptions& o = {}, QDate first = kFirst,
                      QDate last = kLast, bool goOn = true) {
        // Reset at each run, so asked counts the questions of the latest run and not those of the
        // whole test.
        asked = 0;
        return runPeriodCalculation(shell::DB_Stock, first, last, c, o, 3, [&] {
            ++asked;
            return goOn;
        });
    }
    double num(const char* code, const char* name) { return field(QString::fromLatin1(code), name).num(); }

    int asked = 0;
};

// Rounds to three decimals, halves upward, as the stored TARTI_STKMIN and TARTI_QTEECO are:
// 24.494897 becomes 24.495. TARTI_T is compared without it, being stored unrounded.
double round3(double x) { return std::floor(x * 1000 + 0.5) / 1000; }

}  // namespace

// Covers the formulas for a bought and a made article, then the articles whose movements leave a
// formula without a usable term.
TEST_F(PeriodRun, works_out_each_article_from_its_movements_of_the_period) {
    article({.code = QStringLiteral("A1"), .dl = 10, .nru = QStringLiteral("95"), .qte = 10, .pmp = 5});
    const QString a1 = QStringLiteral("A1");
    movement(a1, "S", QDate(2024, 2, 1), 10);
    movement(a1, "S", QDate(2024, 5, 1), 20);
    movement(a1, "S", QDateTime(kLast, QTime(17, 30)), 30);  // the last day counts whole
    movement(a1, "E", QDate(2024, 3, 1), 40, 2);
    movement(a1, "E", QDate(2024, 6, 1), 60, 3);
    movement(a1, "T", QDate(2024, 6, 1), 500, 3);   // neither exit nor entry
    movement(a1, "S", QDate(2023, 12, 31), 1000);   // outside the period
    movement(a1, "S", QDate(2025, 1, 1), 1000);
    // Codes are compared without regard to case.
    movement(QStringLiteral("a1"), "S", QDate(2024, 7, 1), 0);

    // Made: the launch cost instead of A.
    article({.code = QStringLiteral("F1"), .type = QStringLiteral("F"), .dl = 4, .nru = QStringLiteral("90"),
             .coutLanc = 200});
    // A single exit of 100, so the mean exit is the whole 100, against 60 / 4 = 15 for A1.
    movement(QStringLiteral("F1"), "S", QDate(2024, 4, 1), 100);
    movement(QStringLiteral("F1"), "E", QDate(2024, 4, 1), 50, 1);

    // No movement at all; exits that are only returns; exits without receipt;
    // entries summing below 0.
    article({.code = QStringLiteral("N0")});
    article({.code = QStringLiteral("R1")});
    movement(QStringLiteral("R1"), "S", QDate(2024, 4, 1), -5);
    movement(QStringLiteral("R1"), "E", QDate(2024, 4, 1), 10, 1);
    article({.code = QStringLiteral("X1"), .dl = 22});
    movement(QStringLiteral("X1"), "S", QDate(2024, 4, 1), 73);
    article({.code = QStringLiteral("Z1")});
    movement(QStringLiteral("Z1"), "S", QDate(2024, 4, 1), 8);
    movement(QStringLiteral("Z1"), "E", QDate(2024, 4, 1), -5, 2);

    const PeriodOutcome out = run();
    EXPECT_EQ(out.status, PeriodOutcome::Status::Done);
    EXPECT_EQ(out.processed, 6);
    EXPECT_EQ(out.fileCount, 6);
    // Movements exist in the period, so the question callback must not have been called.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(shell::Cout_Passation, 45);
    EXPECT_EQ(shell::Taux_Possession, 0.18);

    // S 60 over 4 exits, U 100 / 2, receipts 40 x 2 + 60 x 3.
    EXPECT_EQ(num("A1", "TARTI_S"), 60);
    // U is the mean quantity of a receipt, (40 + 60) / 2 = 50; the T movement of 500 would change
    // it if it counted as an entry.
    EXPECT_EQ(num("A1", "TARTI_U"), 50);
    EXPECT_EQ(num("A1", "TARTI_VALU"), 260);
    // Factor for 95 % times a fifth of the mean exit times the root of the lead time: 1.6449 x 3 x
    // 3.1623, about 15.605. The zero exit booked under "a1" counts in the 4; without it the
    // divisor would be 3.
    const double t = 1.6449 * (0.2 * 60 / 4) * std::sqrt(10.0);
    EXPECT_NEAR(num("A1", "TARTI_T"), t, 1e-9);
    // The 22s cancel out, leaving T plus the exits scaled to the lead time: 60 x 10 / 365 = 1.644,
    // so about 17.249.
    EXPECT_NEAR(num("A1", "TARTI_STKMIN"), round3(t + 60 * (10 / 22.0) / (kDays / 22)), 1e-9);
    // The root of 2 x S x 45 / (0.18 x U), here the root of 5400 / 9 = 600, which gives 24.495.
    EXPECT_NEAR(num("A1", "TARTI_QTEECO"), round3(std::sqrt(2 * 60 * 45 / (0.18 * 50))), 1e-9);
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_Calcul_Datdeb").toDate(), kFirst);
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_Calcul_Datfin").toDate(), kLast);

    // The 90 % factor, a fifth of the one exit of 100, and the root of a lead time of 4: 1.2816 x
    // 20 x 2 = 51.264.
    const double tF = 1.2816 * (0.2 * 100) * 2;
    EXPECT_NEAR(num("F1", "TARTI_T"), tF, 1e-9);
    // The article's own launch cost of 200 stands where A1 has 45: the root of 40000 / 9, rounded
    // to 66.667.
    EXPECT_NEAR(num("F1", "TARTI_QTEECO"), round3(std::sqrt(2 * 100 * 200 / (0.18 * 50))), 1e-9);

    struct Zeroes {
        const char* code;
        double s, u, valu, stkMin;
    };
    // The minimums follow from S x lead time / 365 with T at 0: X1 gives 73 x 22 / 365 = 4.4, and
    // Z1 gives 8 x 10 / 365 = 0.219 with the fixture's default lead time.
    const Zeroes zeroes[] = {
        {"N0", 0, 0, 0, 0},
        {"R1", 0, 10, 10, 0},                     // returns only: S 0, so T 0 and no minimum
        {"X1", 73, 0, 0, round3(73 * 22 / kDays)},  // no receipt: the scaled exits alone
        {"Z1", 8, 0, -10, round3(8 * 10 / kDays)},  // entries below 0: U 0, the receipts keep their value
    };
    for (const Zeroes& z : zeroes) {
        EXPECT_EQ(num(z.code, "TARTI_S"), z.s) << z.code;
        EXPECT_EQ(num(z.code, "TARTI_U"), z.u) << z.code;
        // X1 and Z1 do have exits, yet T stays 0 because U is 0; R1 has a U of 10 but an S of 0.
        EXPECT_EQ(num(z.code, "TARTI_T"), 0) << z.code;
        EXPECT_NEAR(num(z.code, "TARTI_STKMIN"), z.stkMin, 1e-9) << z.code;
        EXPECT_EQ(num(z.code, "TARTI_VALU"), z.valu) << z.code;
        EXPECT_EQ(num(z.code, "TARTI_QTEECO"), 0) << z.code;
        // Even N0, which has no movement, receives the period dates.
        EXPECT_EQ(field(QString::fromLatin1(z.code), "TARTI_Calcul_Datfin").toDate(), kLast) << z.code;
    }
}

// Every article has one exit of 10 and a lead time of 4, so T is the factor times 2 times 2 and
// shows directly which factor was picked.
TEST_F(PeriodRun, the_coverage_finds_the_first_factor_that_reaches_it) {
    struct Case {
        const char* nru;
        double k;
    };
    // Text that gives no number yields factor 0, and "97 %" is read as 97. A value between two
    // steps takes the next one up, so 95.5 gets the factor of 96; 150, beyond the table, gets the
    // last factor.
    const Case cases[] = {{"0", 0.0},   {"", 0.0},        {"abc", 0.0},     {"96", 1.7507},
                          {"95.5", 1.7507}, {"150", 3.7190}, {"97 %", 1.8808}};
    // The loop takes references because &c - cases gives the row's index, which forms the article
    // code C0 to C6; a copy would break that subtraction.
    for (const Case& c : cases) {
        const QString code = QStringLiteral("C%1").arg(&c - cases);
        article({.code = code, .dl = 4, .nru = QString::fromLatin1(c.nru)});
        movement(code, "S", QDate(2024, 4, 1), 10);
        movement(code, "E", QDate(2024, 4, 1), 10, 1);
    }
    run();
    for (const Case& c : cases)
        EXPECT_NEAR(num(QStringLiteral("C%1").arg(&c - cases).toLatin1().constData(), "TARTI_T"), c.k * 2 * 2, 1e-9)
            << c.nru;

    // An empty table: the factors delivered with a database apply.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TGAUSS"));
    // The rerun overwrites the earlier T values. C3 (96) and C5 (150) must come out as before
    // although TGAUSS is now empty.
    run();
    EXPECT_NEAR(num("C3", "TARTI_T"), 1.7507 * 4, 1e-9);
    EXPECT_NEAR(num("C5", "TARTI_T"), 3.7190 * 4, 1e-9);
}

// Classes rank articles by TARTI_QTEDISP x TARTI_PMP, with thresholds taken on the whole file even
// when few articles are selected.
TEST_F(PeriodRun, abc_classes_come_from_the_value_of_the_whole_file) {
    auto abc = [](const char* code) { return field(QString::fromLatin1(code), "TARTI_ABC").str(); };
    // One article selected: B, then C, then A.
    article({.code = QStringLiteral("K1"), .qte = 1, .pmp = 1});
    article({.code = QStringLiteral("K2"), .qte = 1000, .pmp = 10});
    // K1 is worth 1 in a file worth 10 001, and still ends as A since the A pass comes last. K2 is
    // outside the selection and keeps its empty class.
    run({.artiDeb = QStringLiteral("K1"), .artiFin = QStringLiteral("K1")});
    EXPECT_EQ(abc("K1"), "A");
    EXPECT_EQ(abc("K2"), "");

    // Values 10, 20, 30, 40 of a file worth 10 100: every selected row is C
    // (under 5 %), then the dearest becomes A and the pass stops at the next.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    for (int i = 1; i <= 4; ++i) article({.code = QStringLiteral("S%1").arg(i), .qte = double(i), .pmp = 10});
    article({.code = QStringLiteral("ZZ"), .qte = 1000, .pmp = 10});
    // The upper bound S9 leaves ZZ out of the selection, but its 10 000 still counts in the file's
    // total: 5 % is 505, above the 100 of all four S articles together.
    run({.artiFin = QStringLiteral("S9")});
    EXPECT_EQ(QStringList({abc("S1"), abc("S2"), abc("S3"), abc("S4"), abc("ZZ")}),
              QStringList({"C", "C", "C", "A", ""}));

    // The whole file, 100 articles worth 1 .. 100 (total 5 050): C up to 5 %
    // (252,5), A from the top down to 80 % (4 040), B between; equal values in
    // code order.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI"));
    for (int i = 1; i <= 100; ++i) article({.code = QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0')), .qte = double(i), .pmp = 1});
    article({.code = QStringLiteral("W1"), .qte = 0});  // two equal values: taken in code order
    article({.code = QStringLiteral("W0"), .qte = 0});
    run();
    QString classes;
    for (const auto& row : shell::DB_Stock.rows(QStringLiteral(
             "SELECT TARTI_ABC FROM TARTI ORDER BY TARTI_QTEDISP * TARTI_PMP, TARTI_CODART")))
        classes += row[0].str();
    // C: 0, 0, 1 .. 22 (253 > 252,5); A: 100 down to 45 (4 060 > 4 040).
    EXPECT_EQ(classes, QString(24, QLatin1Char('C')) + QString(22, QLatin1Char('B')) + QString(56, QLatin1Char('A')));
}

// Sets marker values first, so a field that was rewritten can be told from one left alone.
TEST_F(PeriodRun, only_the_ticked_fields_change_and_the_period_always_does) {
    article({.code = QStringLiteral("A1"), .qte = 10, .pmp = 5});
    movement(QStringLiteral("A1"), "S", QDate(2024, 2, 1), 10);
    movement(QStringLiteral("A1"), "E", QDate(2024, 2, 1), 10, 3);
    // The markers are negative because these movements give no negative result; any field still
    // below 0 has therefore not been written.
    shell::DB_Stock.execute(QStringLiteral(
        "UPDATE TARTI SET TARTI_ABC = 'X', TARTI_S = -1, TARTI_U = -2, TARTI_VALU = -3, TARTI_T = -4, "
        "TARTI_STKMIN = -5, TARTI_QTEECO = -6, TARTI_LIBART = 'libellé'"));
    const QStringList before = articles();

    run({}, {false, false, false, false, false, false});
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_ABC").str(), "X");
    for (const char* f : {"TARTI_S", "TARTI_U", "TARTI_VALU", "TARTI_T", "TARTI_STKMIN", "TARTI_QTEECO"})
        EXPECT_LT(num("A1", f), 0) << f;
    // With all six options off, the period dates are still stored.
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_Calcul_Datdeb").toDate(), kFirst);

    // Chk_U unticked: neither U nor the receipt value.
    run({}, {.u = false});
    // A calculated U would be 10 and the receipt value 30, so -2 and -3 prove that both were left
    // alone.
    EXPECT_EQ(num("A1", "TARTI_U"), -2);
    EXPECT_EQ(num("A1", "TARTI_VALU"), -3);
    EXPECT_EQ(num("A1", "TARTI_S"), 10);
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_LIBART").str(), "libellé");  // other fields are kept
    // Also shows that articles() notices a run's writes, on which the "nothing written"
    // comparisons of the other tests depend.
    EXPECT_NE(articles(), before);
}

// Criteria combine with AND, and their text is matched as plain characters, quotes included.
TEST_F(PeriodRun, selects_by_the_criteria_compared_literally) {
    article({.code = QStringLiteral("AB"), .type = QStringLiteral("A"), .user1 = QStringLiteral("x'1"),
             .datCrea = QDate(2020, 5, 1)});
    article({.code = QStringLiteral("AC"), .type = QStringLiteral("F"), .user1 = QStringLiteral("x'1"),
             .user2 = QStringLiteral("B"), .datCrea = QDate(2021, 5, 1)});
    article({.code = QStringLiteral("AD"), .type = QStringLiteral("A"), .datCrea = QDate(2022, 5, 1)});
    movement(QStringLiteral("AB"), "S", QDate(2024, 2, 1), 1);
    struct Case {
        PeriodCriteria c;
        int processed;
    };
    // Code bounds are inclusive and ignore case, so "ab" to "AC" takes AB and AC. The creation
    // date is a lower bound, inclusive too: 1 May 2021 keeps AC and AD. The value holding OR 1=1
    // is just a text that no article carries.
    const Case cases[] = {
        {{}, 3},
        {{.artiDeb = QStringLiteral("AC")}, 2},
        {{.artiDeb = QStringLiteral("ab"), .artiFin = QStringLiteral("AC")}, 2},
        {{.type = QStringLiteral("f")}, 1},  // compared upper-cased
        {{.type = QStringLiteral("Z")}, 0},
        {{.user1 = QStringLiteral("x'1")}, 2},
        {{.user1 = QStringLiteral("x' OR 1=1 --")}, 0},
        {{.user1 = QStringLiteral("x'1"), .user2 = QStringLiteral("B")}, 1},
        {{.dateCrea = QDate(2021, 5, 1)}, 2},
    };
    for (const Case& c : cases) {
        const PeriodOutcome out = run(c.c);
        EXPECT_EQ(out.processed, c.processed) << &c - cases;
        // An empty selection has a status of its own and is not reported as a finished run of 0
        // articles.
        EXPECT_EQ(out.status, c.processed ? PeriodOutcome::Status::Done : PeriodOutcome::Status::NoArticle) << &c - cases;
        // fileCount is the size of the whole file, whatever the criteria select.
        EXPECT_EQ(out.fileCount, 3);
    }
}

// A1 has a movement in 2023 alone and A2 has none, so the 2024 period is empty and the callback
// decides whether to go on.
TEST_F(PeriodRun, no_movement_in_the_period_asks_and_cancel_writes_nothing) {
    article({.code = QStringLiteral("A1")});
    article({.code = QStringLiteral("A2")});
    // The 7 tells a cancelled run, which keeps it, from an accepted one, which replaces it with 0.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_S = 7"));
    movement(QStringLiteral("A1"), "S", QDate(2023, 6, 1), 10);
    const QStringList before = articles();
    EXPECT_EQ(run({}, {}, kFirst, kLast, false).status, PeriodOutcome::Status::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(articles(), before);
    EXPECT_EQ(run({}, {}, kFirst, kLast, true).processed, 2);
    // One question again, as run() restarted the count.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(num("A1", "TARTI_S"), 0);
    EXPECT_EQ(field(QStringLiteral("A2"), "TARTI_Calcul_Datfin").toDate(), kLast);
}

// Movements in 1999 and 2031 on one article check that dates are compared with their full year.
TEST_F(PeriodRun, periods_of_other_centuries_and_no_holding_rate) {
    article({.code = QStringLiteral("A1"), .dl = 0});
    movement(QStringLiteral("A1"), "S", QDate(1999, 3, 1), 12);
    movement(QStringLiteral("A1"), "E", QDate(1999, 3, 1), 12, 1);
    movement(QStringLiteral("A1"), "S", QDate(2031, 3, 1), 40);
    movement(QStringLiteral("A1"), "E", QDate(2031, 3, 1), 10, 1);
    run({}, {}, QDate(1999, 1, 1), QDate(1999, 12, 31));
    EXPECT_EQ(num("A1", "TARTI_S"), 12);
    EXPECT_GT(num("A1", "TARTI_QTEECO"), 0);
    // 40 and not 52: the statistics are replaced by those of the new period, not added to the
    // earlier ones.
    run({}, {}, QDate(2031, 1, 1), QDate(2031, 12, 31));
    EXPECT_EQ(num("A1", "TARTI_S"), 40);
    EXPECT_EQ(field(QStringLiteral("A1"), "TARTI_Calcul_Datdeb").toDate(), QDate(2031, 1, 1));

    // I = 0 (no TTPEN row): no economic quantity.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TTPEN"));
    run({}, {}, QDate(2031, 1, 1), QDate(2031, 12, 31));
    // The formula divides by rate x U, so a rate of 0 has to give a quantity of 0 instead of a
    // division by zero.
    EXPECT_EQ(num("A1", "TARTI_QTEECO"), 0);
    // The run reads the rate afresh, and the 0.18 left in the global by the earlier runs does not
    // survive.
    EXPECT_EQ(shell::Taux_Possession, 0);
}

// All articles are written or none: whatever was stored for the others must be undone when one
// fails.
TEST_F(PeriodRun, a_failure_on_the_third_of_five_articles_writes_nothing) {
    for (const char* c : {"A1", "A2", "A3", "A4", "A5"}) {
        article({.code = QString::fromLatin1(c)});
        movement(QString::fromLatin1(c), "S", QDate(2024, 2, 1), 5);
    }
    const QStringList before = articles();
    // In SQLite, RAISE(ABORT) undoes the failing statement but not earlier ones of the
    // transaction, so the calculation has to roll those back itself.
    shell::DB_Stock.execute(QStringLiteral(
        "CREATE TRIGGER refus BEFORE UPDATE ON TARTI WHEN old.TARTI_CODART = 'A3' "
        "BEGIN SELECT RAISE(ABORT, 'ligne verrouillée'); END"));
    EXPECT_ANY_THROW(run());
    EXPECT_EQ(articles(), before);

    // A negative lead time cannot give a protection stock: nothing is written either.
    shell::DB_Stock.execute(QStringLiteral("DROP TRIGGER refus"));
    // The trigger had to go first, or its error would hide the one from the lead time, whose
    // square root the protection stock needs.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_DL = -1 WHERE TARTI_CODART = 'A4'"));
    // Without a receipt U would be 0 and T would be 0 too, as for X1 above, and the negative lead
    // time might go unnoticed.
    movement(QStringLiteral("A4"), "E", QDate(2024, 2, 1), 5, 1);
    EXPECT_ANY_THROW(run());
    // The snapshot dates from before the lead time became -1, so this equality also relies on
    // articles() not covering TARTI_DL.
    EXPECT_EQ(articles(), before);
}

TEST_F(PeriodRun, a_period_whose_last_day_is_not_after_its_first_is_refused) {
    article({.code = QStringLiteral("A1")});
    const QStringList before = articles();
    // Equal dates differ by 0 days, and the minimum stock divides by that difference.
    EXPECT_ANY_THROW(run({}, {}, kFirst, kFirst));
    EXPECT_ANY_THROW(run({}, {}, kLast, kFirst));
    EXPECT_EQ(articles(), before);
}
