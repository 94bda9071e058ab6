// The explosion of a bill over every level and the where-used search, on
// small bills of our own in a real product database.

#include "SuiteFixture.h"
#include "bom/Explosion.h"
#include "bom/ExplosionPrint.h"
#include "bom/WhereUsed.h"
#include "platform/db/Workspace.h"
#include "shell/ParamG.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs the explosion, the where-used search and their print buffers on small bills written for
// each test, and compares the rows with short texts. Art and Lien describe the rows, add and link
// store them, run explodes a bill and shape turns the result into one line. The tests share the
// global ParamG, which decides how prices are found, so the fixture sets it again before each
// test. Links are numbered in the order they are written, and the expected rows of an explosion
// follow that order.
struct Art {
    const char* code;
    const char* type = "A";
    double pmp = 0, coeff = 0, poids = 0;
    const char* unit = "U";
};

// Fields are given by position, so a link with a date must also spell out both variants, and one
// with only a last day needs a null first day before it.
struct Lien {
    const char* pere;
    const char* fils;
    double qte = 1;
    const char* varPere = "00";
    const char* varFils = "00";
    db::Value deb = db::Value::null();
    db::Value fin = db::Value::null();
};

// Each test gets a new fixture, hence an empty database. The suite must stay declared before base,
// which is opened from it and has to be closed first.
class ExplosionTest : public ::testing::Test {
public:
    testsupport::TempSuite suite{suite::SuiteOptions::emptyProductDatabase()};
    db::Database base = suite.open(suite::DatabaseKind::Product);
    bom::PriceSources prices;
    // Runs on over all calls of link within a test, so links added later sort after the earlier
    // ones.
    int order = 0;

    // ParamG outlives the fixture and one test changes its price settings, so they are set here
    // each time. "P" values at the average cost, and the three decimals apply to the rounded
    // weights.
    void SetUp() override {
        shell::ParamG.Par_TYPVALO = QStringLiteral("P");
        shell::ParamG.Par_VALOCDE = false;
        shell::ParamG.Par_NBRDEC = 3;
    }

    // Rows that break a rule of their table fail here rather than go missing.
    void add(std::initializer_list<Art> arts) {
        for (const Art& a : arts)
            base.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB, TARTI_PMP, "
                                        "TARTI_COEFFRG, TARTI_POIDS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {QString::fromUtf8(a.code), QStringLiteral("Lib ") + QString::fromUtf8(a.code),
                          QString::fromUtf8(a.type), QString::fromUtf8(a.unit), a.pmp, a.coeff, a.poids},
                         db::Exec::FailOnError);
    }
    void link(std::initializer_list<Lien> links) {
        for (const Lien& l : links)
            base.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                                        "TLIEN_NUMORD, TLIEN_DebApplic, TLIEN_FinApplic, TLIEN_POSTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QString::fromUtf8(l.pere), QString::fromUtf8(l.varPere), QString::fromUtf8(l.fils),
                          QString::fromUtf8(l.varFils), l.qte, ++order, l.deb, l.fin, QStringLiteral("P1")},
                         db::Exec::FailOnError);
    }
    // The day is left at the request's default, so tests that depend on dates place their bounds
    // around the current date.
    bom::Explosion run(const char* code, int limit = 32, const char* variant = "00") {
        bom::ExplosionRequest r;
        r.code = QString::fromUtf8(code);
        r.variante = QString::fromUtf8(variant);
        r.levelLimit = limit;
        return bom::explode(base, r, prices);
    }
    // Writes level, code, "x" and quantity for each row: "2Bx6" is 6 of B at level 2. The starting
    // article comes first, at level 0 with quantity 0.
    static QString shape(const bom::Explosion& e) {
        QStringList out;
        for (const auto& r : e.rows) out << QStringLiteral("%1%2x%3").arg(r.level).arg(r.code).arg(r.qte);
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(ExplosionTest, the_walk_goes_depth_first_with_accumulated_quantities_dates_and_levels) {
    const QDate today = QDate::currentDate();
    add({{"R", "F"}, {"A", "F"}, {"B"}, {"C"}, {"D"}, {"E"}, {"K", "A"}, {"V", "F"}, {"W"}});
    link({{"R", "A", 2}, {"A", "B", 3}, {"A", "C", 1, "00", "00", today.addDays(1)},
          {"R", "D", 1, "00", "00", db::Value::null(), today.addDays(-1)}, {"R", "E", 4, "00", "00", db::Value::null(), today},
          {"R", "K", 1}, {"K", "B", 1},  // a bought article with links stays a leaf
          {"R", "V", 1, "00", "01"}, {"V", "W", 5},  // V has no bill in variant "01"
          {"R", "B", 7, "01"}, {"R", "C", 8, "01"}, {"R", "E", 9, "01"}});
    struct Case {
        const char* code;
        const char* variant;
        int limit;
        const char* shape;
    };
    // In the first case B counts 2 x 3 = 6 through A. C starts tomorrow and D ended yesterday, so
    // both are left out, while E, ending today, stays. In variant 01 C appears, because the dates
    // belong to the link under A and not to the article. A limit of 0 leaves only the starting
    // row.
    const Case cases[] = {
        {"R", "00", 32, "0Rx0 1Ax2 2Bx6 1Ex4 1Kx1 1Vx1"},
        {"R", "01", 32, "0Rx0 1Bx7 1Cx8 1Ex9"},
        {"R", "00", 1, "0Rx0 1Ax2 1Ex4 1Kx1 1Vx1"},
        {"R", "00", 0, "0Rx0"},
        {"A", "00", 32, "0Ax0 1Bx3"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(run(c.code, c.limit, c.variant)), QString::fromUtf8(c.shape)) << c.code << c.variant << c.limit;

    const bom::Explosion e = run("R");
    // Stops the test here if the count is wrong, since the lines below index the rows directly: A,
    // B, E, K and V after the start.
    ASSERT_EQ(e.rows.size(), 6u);
    EXPECT_TRUE(e.stop.isEmpty());
    EXPECT_EQ(e.rows[1].variante, QStringLiteral("00"));
    EXPECT_EQ(e.rows[1].poste, QStringLiteral("P1"));
    EXPECT_EQ(e.rows[2].unite, QStringLiteral("U"));
    EXPECT_EQ(e.rows[3].finApplic.toDate(), today);
    EXPECT_TRUE(e.rows[1].debApplic.isNull());
}

TEST_F(ExplosionTest, a_start_without_bill_or_variant_finds_nothing_and_a_code_in_another_case_finds_its_bill) {
    add({{"R", "F"}, {"A"}});
    link({{"R", "A", 1}});
    // Z has no link at all, whereas R has a bill but not in variant 01. The two outcomes are kept
    // apart because their messages differ.
    EXPECT_EQ(run("Z").start, bom::Explosion::Start::NoBill);
    // The starting row keeps the code as typed, "r", though the bill found is stored under "R".
    EXPECT_EQ(shape(run("r")), QStringLiteral("0rx0 1Ax1"));
    const bom::Explosion e = run("R", 32, "01");
    EXPECT_EQ(e.start, bom::Explosion::Start::NoVariant);
    EXPECT_TRUE(e.rows.empty());
    bom::ExplosionRequest r;
    r.code = QStringLiteral("R");
    r.variante = QStringLiteral("01");
    EXPECT_EQ(bom::noBillMessage(e, r), QStringLiteral("R sans décomposition pour la variante 01!"));
    r.code = QStringLiteral("Z");
    // The request still holds variant 01, yet the message leaves it out: an article without any
    // bill has none to name.
    EXPECT_EQ(bom::noBillMessage(run("Z"), r), QStringLiteral("Z sans décomposition!"));
}

TEST_F(ExplosionTest, loops_are_told_at_every_level_even_below_the_level_limit_and_keep_the_rows_so_far) {
    add({{"R", "F"}, {"A", "F"}, {"S", "F"}, {"T", "F"}, {"U", "F"}, {"B", "A", 2}});
    link({{"R", "B", 1}, {"R", "A", 1}, {"A", "R", 1}, {"S", "S", 1}, {"T", "U", 1}, {"U", "A", 1}});
    struct Case {
        const char* code;
        int limit;
        const char* shape;
        const char* stop;
    };
    // The message names the article met again, then the parent whose link led back to it. For T
    // the limit of 1 lists only U, but the walk goes on unseen through A and R, finds A again
    // under R and reports A and R.
    const Case cases[] = {
        {"R", 32, "0Rx0 1Bx1 1Ax1", "Attention, nomenclature bouclante entre R et A"},
        {"S", 32, "0Sx0", "Attention, nomenclature bouclante entre S et S"},
        {"T", 1, "0Tx0 1Ux1", "Attention, nomenclature bouclante entre A et R"},
    };
    for (const Case& c : cases) {
        const bom::Explosion e = run(c.code, c.limit);
        EXPECT_EQ(shape(e), QString::fromUtf8(c.shape)) << c.code;
        EXPECT_EQ(e.stop, QString::fromUtf8(c.stop)) << c.code;
        EXPECT_TRUE(e.beep);
    }
    // B, worth 2, was listed before the loop was met, and its value stays in the total.
    EXPECT_DOUBLE_EQ(run("R").totalValeur, 2.0);
}

TEST_F(ExplosionTest, valuation_rounds_the_unit_price_first_and_weights_use_the_quantity_decimals) {
    // The numbers after the type are average cost, raise in percent and unit weight. M is linked
    // below but deliberately not added here.
    add({{"R", "F"}, {"P", "A", 1.006, 0, 0.1234}, {"Q", "A", 10, 10.5, 0}, {"X", "F", 99, 0, 5}, {"Y", "F"}});
    link({{"R", "P", 100}, {"R", "Q", 3}, {"R", "X", 1}, {"R", "M", 2}, {"R", "Y", 1}, {"Y", "P", 3}});
    const bom::Explosion e = run("R");
    ASSERT_EQ(shape(e), QStringLiteral("0Rx0 1Px100 1Qx3 1Xx1 1Mx2 1Yx1 2Px3"));
    // 1.006 becomes 1.01 before the multiplication, so 100 pieces are worth 101.00; rounding only
    // the result would give 100.60.
    EXPECT_DOUBLE_EQ(e.rows[1].prix, 1.01);
    EXPECT_DOUBLE_EQ(e.rows[1].valeur, 101.0);
    EXPECT_DOUBLE_EQ(e.rows[1].poids, 12.34);
    EXPECT_DOUBLE_EQ(e.rows[2].prix, 11.05);  // 10 raised by 10.5 %
    EXPECT_DOUBLE_EQ(e.rows[2].valeur, 33.15);
    EXPECT_DOUBLE_EQ(e.rows[3].valeur, 0);  // made, without bill: no price
    EXPECT_TRUE(e.rows[4].libelle.isEmpty());  // missing from the article file: a plain leaf
    // 3 x 0.1234 = 0.3702, which is 0.370 at three decimals.
    EXPECT_DOUBLE_EQ(e.rows[6].poids, 0.37);
    // The last term is the second P, under Y: 3 x 1.01. X adds neither its cost of 99 here nor its
    // weight of 5 to the total below, being a made article.
    EXPECT_DOUBLE_EQ(e.totalValeur, 101.0 + 33.15 + 3.03);
    EXPECT_NEAR(e.totalPoids, 12.34 + 0.37, 1e-9);
}

TEST_F(ExplosionTest, last_entry_prices_replace_the_average_cost_when_there_is_one) {
    add({{"R", "F"}, {"P", "A", 2, 50}, {"Q", "A", 4}});
    link({{"R", "P", 1}, {"R", "Q", 1}});
    // Only P gets an entry, at 3, so that Q shows what happens without one.
    base.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_IMP1, TMVTS_DATE, TMVTS_PU, TMVTS_QTE) "
                                "VALUES ('P', 'E', 'BL1', ?, 3, 1)"),
                 {QDate::currentDate()});
    shell::ParamG.Par_TYPVALO = QStringLiteral("D");
    const bom::Explosion e = run("R");
    // The raise of 50 % applies to the entry price as well: 3 x 1.5 = 4.5, where the average cost
    // of 2 would give 3. Q falls back on its average cost of 4.
    EXPECT_DOUBLE_EQ(e.rows[1].prix, 4.5);
    EXPECT_DOUBLE_EQ(e.rows[2].prix, 4);
    // Without a purchasing database the last order prices are given up once, with a message.
    shell::ParamG.Par_VALOCDE = true;
    // The first call returns the message and switches the setting off, which is why the second has
    // nothing left to say. The order of these three checks matters.
    EXPECT_FALSE(bom::checkOrderPrices().isEmpty());
    EXPECT_FALSE(shell::ParamG.Par_VALOCDE);
    EXPECT_TRUE(bom::checkOrderPrices().isEmpty());
}

TEST_F(ExplosionTest, totals_show_with_grouped_thousands) {
    const QString value = bom::formatTotalValue(1234.5), weight = bom::formatTotalWeight(12.3456);
    // Either decimal mark is accepted, but the grouping and the rounding are not left open:
    // 12.3456 must show three decimals, ending in 346.
    EXPECT_TRUE(value == QStringLiteral("1 234,50") || value == QStringLiteral("1 234.50")) << value.toStdString();
    EXPECT_TRUE(weight == QStringLiteral("12,346") || weight == QStringLiteral("12.346")) << weight.toStdString();
}

TEST_F(ExplosionTest, where_used_lists_every_chain_upward_in_component_order) {
    const QDate d(2024, 3, 5);
    add({{"A", "F"}, {"B", "F"}, {"C", "F"}, {"X"}, {"T", "F"}});
    link({{"A", "X", 1, "00", "00", d}, {"B", "X", 1}, {"C", "B", 1}, {"T", "C", 1}, {"T", "A", 1},
          {"Q", "X", 1}});  // Q is missing from the article file
    struct Case {
        const char* limit;
        const char* rows;
    };
    // Each parent of X is followed to the top before the next one, so T appears twice, through A
    // and through B and C. An empty text sets no limit, and " 2xx" is read as 2.
    const Case cases[] = {
        {"", "1A 2T 1B 2C 3T 1Q"},
        {"1", "1A 1B 1Q"},
        {"0", ""},
        {" 2xx", "1A 2T 1B 2C 1Q"},
    };
    for (const Case& c : cases) {
        const bom::WhereUsed w = bom::whereUsed(base, QStringLiteral("X"), bom::whereUsedLimit(QString::fromUtf8(c.limit)));
        QStringList got;
        for (const auto& r : w.rows) got << QString::number(r.level) + r.code;
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.rows)) << c.limit;
        // Holds even for limit 0, which lists no row: used tells whether the article has a parent,
        // not whether something was listed.
        EXPECT_TRUE(w.used);
    }
    const bom::WhereUsed w = bom::whereUsed(base, QStringLiteral("X"), std::nullopt);
    EXPECT_EQ(w.rows[0].debApplic, QStringLiteral("05/03/2024"));
    // The indent grows by one blank per level, as the level 2 line for T shows. The rows are A, T,
    // B, C, T, Q, hence the indexes.
    EXPECT_EQ(bom::whereUsedText(w.rows[0]), QStringLiteral("  1: A    Lib A"));
    EXPECT_EQ(bom::whereUsedText(w.rows[2]), QStringLiteral("  1: B    Lib B"));
    EXPECT_EQ(bom::whereUsedText(w.rows[1]), QStringLiteral("   2: T    Lib T"));
    EXPECT_EQ(w.rows[5].libelle, QString());
    EXPECT_EQ(bom::whereUsed(base, QStringLiteral("x"), std::nullopt).rows.size(), w.rows.size());  // any case
    EXPECT_FALSE(bom::whereUsed(base, QStringLiteral("T"), std::nullopt).used);
}

TEST_F(ExplosionTest, where_used_tells_a_loop_through_the_searched_article_and_grows_past_500_rows) {
    add({{"X"}, {"A", "F"}, {"B", "F"}});
    // Going up from X the search lists A and B, then meets X as the parent of B. It stops there
    // with two rows, and X is not listed again.
    link({{"A", "X", 1}, {"B", "A", 1}, {"X", "B", 1}});
    const bom::WhereUsed w = bom::whereUsed(base, QStringLiteral("X"), std::nullopt);
    EXPECT_EQ(w.stop, QStringLiteral("Attention, nomenclature bouclante entre X et B"));
    EXPECT_EQ(w.rows.size(), 2u);

    db::Transaction tx;
    // None of these parents, nor L, is in the article file; the links alone are enough for the 600
    // rows. The four-digit number keeps each parent distinct.
    for (int i = 0; i < 600; ++i)
        base.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI, "
                                    "TLIEN_NUMORD) VALUES (?, '00', 'L', '00', 1, 1)"),
                     {QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))});
    tx.commit();
    EXPECT_EQ(bom::whereUsed(base, QStringLiteral("L"), std::nullopt).rows.size(), 600u);
}

TEST_F(ExplosionTest, the_prints_fill_the_buffer_from_the_rows_and_title_the_report) {
    add({{"R", "F"}, {"A", "F"}, {"B", "A", 1.006, 0, 0.5, "KG"}});
    base.execute(QStringLiteral("UPDATE TARTI SET TARTI_NUMPLAN = 'PL-7' WHERE TARTI_CODART = 'B'"));
    // B comes to 2 x 50 = 100 pieces for one R, the quantity behind the value and weight checked
    // below. The long code has no article and tests the width of the code column.
    link({{"R", "A", 2}, {"A", "B", 50}, {"R", "ABCDEFGHIJKLMNOPQRST", 1}});
    bom::ExplosionRequest request;
    request.code = QStringLiteral("R");
    request.unite = QStringLiteral("U");
    const bom::Explosion e = bom::explode(base, request, prices);
    bom::fillExplosionBuffer(base, base, e.rows);
    const auto rows = base.rows(QStringLiteral("SELECT Codart, UNITE, VALEUR, POIDS, NUMPLAN, Qte FROM TMP_NOM ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 4u);
    // The level and a colon come first, then one blank plus two for each level: one before R at
    // level 0, five before B at level 2.
    EXPECT_EQ(rows[0][0].str(), QStringLiteral("0 : R"));
    EXPECT_DOUBLE_EQ(rows[0][2].num(), 0);
    EXPECT_EQ(rows[2][0].str(), QStringLiteral("2 :     B"));
    EXPECT_EQ(rows[2][1].str(), QStringLiteral("   KG"));  // right-aligned in five characters
    EXPECT_DOUBLE_EQ(rows[2][2].num(), 100 * 1.01);
    EXPECT_DOUBLE_EQ(rows[2][3].num(), 50);  // 0.5 for each of 100
    EXPECT_EQ(rows[2][4].str(), QStringLiteral("PL-7"));
    // The prefix takes 6 characters and the code 20, so the 26 fit within 30 and the code is
    // expected whole.
    EXPECT_EQ(rows[3][0].str(), QStringLiteral("1 :   ABCDEFGHIJKLMNOPQRST").left(30));
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(bom::explosionTitle(QStringLiteral("ABC"), QStringLiteral("6")),
              QStringLiteral("EXPLOSION DE L'ARTICLE ABC  jusqu'au niveau  6 inclus"));
    // Without a level the whole phrase about it goes, but the blanks around the empty code remain.
    EXPECT_EQ(bom::explosionTitle(QString(), QString()), QStringLiteral("EXPLOSION DE L'ARTICLE   "));

    const bom::WhereUsed w = bom::whereUsed(base, QStringLiteral("B"), std::nullopt);
    // The same TMP_NOM still holds the four rows of the explosion. Finding three afterwards shows
    // that filling it clears it first: one row for the searched article, then A and R.
    bom::fillWhereUsedBuffer(base, QStringLiteral("B"), QStringLiteral("Vis"), QStringLiteral("U"), w.rows);
    const auto used = base.rows(QStringLiteral("SELECT libart, UNITE FROM TMP_NOM ORDER BY rowid"));
    ASSERT_EQ(used.size(), 3u);
    // The label comes from the argument, "Vis", and not from the article file, where B is "Lib B".
    EXPECT_EQ(used[0][0].str(), QStringLiteral("B    Vis"));
    EXPECT_EQ(used[0][1].str(), QStringLiteral("    U"));
    EXPECT_EQ(used[2][0].str(), QStringLiteral("   2: R    Lib R"));
    EXPECT_EQ(bom::whereUsedTitle(QStringLiteral("B")), QStringLiteral("CAS D'EMPLOI DE L'ARTICLE B"));
}

}  // namespace
