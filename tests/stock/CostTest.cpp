// Article side of an entry: available quantity, negative-stock rule,
// weighted average cost and the sales prices derived from it.
#include "StockFixture.h"
#include "stock/ST_MAJIN_TARTI.h"
#include "stock/G_SORTIE.h"
#include "stock/SoundValues.h"

#include <cmath>

// The cost is the value held plus the value entered, divided by the new stock: (10 x 2.00 + 5 x
// 3.10) / 15. That average applies only when the stock is above 0 both before and after; otherwise
// the entry price or the old cost is taken. The result is rounded twice, to four decimals and then
// to dec.
TEST(newAverageCost, each_branch_and_rounding) {
    // The last three rows pin the rounding order. 2.12495 becomes 2.1250 at four decimals and then
    // 2.13, where rounding straight to two decimals would give 2.12. 2.125 gives 2.13, where half
    // to even would give 2.12.
    struct Case { double oldPmp, before, qte, pu; int dec; double pmp; const char* what; } cases[] = {
        {2.00, 10, 5, 3.10, 2, 2.37, "worked example: 2.3666 to 2.37"},
        {2.00, 10, 5, 3.10, 3, 2.367, "3 amount decimals"},
        {2.00, 10, 5, 3.10, 0, 2, "0 amount decimals"},
        {9.00, 0, 4, 4.50, 2, 4.50, "stock before 0: entry price"},
        {9.00, -2, 5, 3.00, 2, 3.00, "stock before negative: entry price"},
        {2.00, 10, -4, 2.50, 2, 1.67, "cancellation leaving stock: (20 - 10) / 6"},
        {2.00, 10, -10, 2.50, 2, 2.00, "cancellation to 0: unchanged"},
        {2.00, 10, -12, 2.50, 2, 2.00, "cancellation below 0: unchanged"},
        {0, 0, 1, 2.125, 2, 2.13, "half rounds up on the fixed-point amount"},
        {0, 0, 1, 2.12449, 2, 2.12, "currency first: 2.1245 then 2.12"},
        {0, 0, 1, 2.12495, 2, 2.13, "currency 2.1250 first (half to even), then 2.13"},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(stock::newAverageCost(c.oldPmp, c.before, c.qte, c.pu, c.dec), c.pmp) << c.what;
}

// One entry on an article without lots: what the article row becomes.
TEST_F(StockTest, entry_updates_quantity_cost_and_prices) {
    // Opening reads the parameters into ParamG, so it has to come before the loop that sets the
    // decimals for each case.
    open();
    // Prices of 7 and 9 in the expected columns are those the article starts with, kept when the
    // matching margin is 0, when the cost is 0 or when the entry is refused. A price is derived
    // from the rounded cost: in W2, 2.37 x 1.5 = 3.555 gives 3.56, while the unrounded 2.3667
    // would give 3.55. In W1 the last article figure adds 10 % before rounding: 3.555 x 1.1 =
    // 3.9105, so 3.91. The negative-stock rule looks at available plus reserved: C5 holds 2 + 3,
    // and taking 6 leaves -1. It judges the rounded figure: in Q1, 0.0006 - 0.001 = -0.0004
    // becomes 0 and passes.
    struct Case {
        const char* what;
        Article a;
        int nbrdec, nbrdecMontant;
        double qte, pu;
        bool ok;
        double dispo, pmp, pvu1, pvu2;
        QString message;
    } cases[] = {
        {"worked example", {"W1", 10, 0, 2.00, false, false, 50, 0, 10}, 3, 2, 5, 3.10, true, 15, 2.37, 3.91, 9, {}},
        {"both margins", {"W2", 10, 0, 2.00, false, false, 50, 20, 0}, 3, 2, 5, 3.10, true, 15, 2.37, 3.56, 2.84, {}},
        {"margin 2 only", {"W3", 0, 0, 0, false, false, 0, 100, 0}, 3, 2, 2, 1.5, true, 2, 1.5, 7, 3, {}},
        {"first entry takes the price", {"F1", 0, 0, 8, false, false, 0, 0, 0}, 3, 2, 4, 4.5, true, 4, 4.5, 7, 9, {}},
        {"reserved counts in the stock", {"R1", 4, 6, 2, false, false, 0, 0, 0}, 3, 2, 10, 3, true, 14, 2.5, 7, 9, {}},
        {"into a negative stock", {"N1", -2, 0, 9, true, false, 0, 0, 0}, 3, 2, 5, 3, true, 3, 3, 7, 9, {}},
        {"cancellation keeping stock", {"C1", 10, 0, 2, false, false, 0, 0, 0}, 3, 2, -4, 2.5, true, 6, 1.67, 7, 9, {}},
        {"cancellation to zero", {"C2", 10, 0, 2, false, false, 0, 0, 0}, 3, 2, -10, 2.5, true, 0, 2, 7, 9, {}},
        {"cancellation beyond, refused", {"C3", 10, 0, 2, false, false, 50, 0, 0}, 3, 2, -12, 2.5, false, 10, 2, 7, 9,
         "Stock physique négatif non autorisé pour l'article C3"},
        {"cancellation beyond, negative allowed", {"C4", 10, 0, 2, true, false, 0, 0, 0}, 3, 2, -12, 2.5, true, -2, 2, 7, 9, {}},
        {"reserved stock cannot be cancelled", {"C5", 2, 3, 2, false, false, 0, 0, 0}, 3, 2, -6, 2, false, 2, 2, 7, 9,
         "Stock physique négatif non autorisé pour l'article C5"},
        {"rounded available passes the rule", {"Q1", 0.0006, 0, 1, false, false, 0, 0, 0}, 3, 2, -0.001, 1, true, 0, 1, 7, 9, {}},
        {"quantity with 3 decimals", {"Q2", 1, 0, 1, false, false, 0, 0, 0}, 3, 2, 0.0004, 1, true, 1, 1, 7, 9, {}},
        {"quantity with 0 decimals, half away from zero", {"Q3", 1, 0, 1, false, false, 0, 0, 0}, 0, 2, 2.5, 1, true, 4, 1, 7, 9, {}},
        {"cost with 3 decimals", {"M3", 10, 0, 2, false, false, 0, 0, 0}, 3, 3, 5, 3.10, true, 15, 2.367, 7, 9, {}},
        {"cost 0 leaves prices", {"Z1", 0, 0, 5, false, false, 50, 50, 0}, 3, 2, 3, 0, true, 3, 0, 7, 9, {}},
    };
    // Each case has an article code of its own, so no entry changes the figures another case
    // starts from.
    for (const auto& c : cases) addArticle(c.a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shell::ParamG.Par_NBRDEC = short(c.nbrdec);
        shell::ParamG.Par_NBRDEC_MONTANT = short(c.nbrdecMontant);
        ui::Script script;
        // An answer is queued only where a message is expected; the comparison of texts below then
        // catches a message too many as well as a missing one.
        if (!c.message.isEmpty()) script.answer(ui::vbOK);
        EXPECT_EQ(post(c.a.code, {c.qte, c.pu}), c.ok);
        EXPECT_EQ(script.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_NEAR(field(c.a.code, "TARTI_QTEDISP"), c.dispo, 1e-12);
        EXPECT_NEAR(field(c.a.code, "TARTI_PMP"), c.pmp, 1e-12);
        EXPECT_NEAR(field(c.a.code, "TARTI_PVU1"), c.pvu1, 1e-12);
        EXPECT_NEAR(field(c.a.code, "TARTI_PVU2"), c.pvu2, 1e-12);
        // An accepted entry leaves exactly one movement and a refused one leaves none, so the
        // journal and the article row agree.
        EXPECT_EQ(movements(c.a.code).size(), c.ok ? 1u : 0u);
    }
}

// Calls the article step directly, without ST_IN around it, so only the fields of MvtParams set
// here are filled for it.
TEST_F(StockTest, article_update_of_a_missing_article) {
    open();
    stock::MvtParams.Mvt_Codart = "ABSENT";
    stock::MvtParams.Mvt_Qte = 1;
    stock::MvtParams.Mvt_RS_TARTI = stock::RS_TARTI.get();
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(stock::ST_MAJIN_TARTI());
    EXPECT_EQ(script.texts(), QStringList{"L'article ABSENT n'existe plus"});
}

TEST_F(StockTest, article_update_of_an_empty_quantity_is_reported) {
    open();
    addArticle({"E1"});
    // The Null quantity makes the update fail while it computes. ST_MAJIN_TARTI turns that into a
    // message and a false return, and the entry then writes no movement.
    dbs.execute("UPDATE TARTI SET TARTI_QTEDISP = NULL");
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_FALSE(post("E1", {1, 1}));
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().at(0).startsWith("ST_MAJIN_TARTI, Err. n° 94 lors de la mise à jour de l'article\r\n"));
    EXPECT_TRUE(movements("E1").empty());
}

// The entry applies to the article as it stands in the database, not as the
// shared record set last read it.
TEST_F(StockTest, entry_applies_to_the_row_as_it_is_now) {
    open();
    addArticle({"K1", 10, 0, 2});
    // Puts the shared record set on K1 while it still holds 10. The other connection then writes
    // 20, so an entry based on the earlier read would end at 15 instead of 25.
    stock::RS_TARTI->seek("=", {"K1"});
    db::Database other = db::Database::open(suite->pathOf(suite::DatabaseKind::Product));
    other.execute("UPDATE TARTI SET TARTI_QTEDISP = 20 WHERE TARTI_CODART = 'K1'");
    ui::Script script;
    // MvtParams is shared by all moves, so it is cleared before being filled; a field left from an
    // earlier move would otherwise count in this one.
    stock::MvtParams = {};
    stock::MvtParams.Mvt_Codart = "K1";
    stock::MvtParams.Mvt_Qte = 5;
    stock::MvtParams.Mvt_PU = 2;
    stock::MvtParams.Mvt_Date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));  // an entry without a date is refused
    // These are plain pointers into the shared record sets, which must stay open until ST_IN
    // returns.
    stock::MvtParams.Mvt_RS_TARTI = stock::RS_TARTI.get();
    stock::MvtParams.Mvt_RS_TMVTS = stock::RS_TMVTS.get();
    EXPECT_TRUE(stock::ST_IN());
    EXPECT_EQ(field("K1", "TARTI_QTEDISP"), 25);
    EXPECT_TRUE(script.shown().empty());
}

// Values no window lets through, handed to the engine by code below the
// windows: refused with a message naming the article, nothing written.
TEST_F(StockTest, entries_and_exits_of_unsound_values_are_refused_with_nothing_written) {
    open();
    addArticle({"V1", 10, 0, 2});
    const double nan = std::nan("");
    const QDateTime day(QDate(2026, 3, 4), QTime(0, 0));
    // The entry flag picks ST_IN or ST_OUTO. Exits are given a price of 0, as only their quantity
    // and date are tested here.
    struct Case {
        const char* what;
        bool entry;
        double qte, pu;
        QDateTime date;
        QString message;
    };
    const Case cases[] = {
        {"entry of NaN", true, nan, 1, day, "Article V1 : Quantité incorrecte. (nan)"},
        {"entry of infinity", true, HUGE_VAL, 1, day, "Article V1 : Quantité incorrecte. (inf)"},
        {"entry of 1e20", true, 1e20, 1, day, "Article V1 : Quantité incorrecte. (1e+20)"},
        {"entry at a NaN price", true, 5, nan, day, "Article V1 : Prix unitaire incorrect. (nan)"},
        {"entry at a price of -1e300", true, 5, -1e300, day, "Article V1 : Prix unitaire incorrect. (-1e+300)"},
        {"entry without a date", true, 5, 1, QDateTime(), "Article V1 : Date incorrecte."},
        {"entry in year 1", true, 5, 1, QDateTime(QDate(1, 1, 1), QTime(0, 0)), "Article V1 : Date incorrecte."},
        {"entry in year 9999", true, 5, 1, QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "Article V1 : Date incorrecte."},
        {"exit of NaN", false, nan, 0, day, "Article V1 : Quantité incorrecte. (nan)"},
        {"exit of -infinity", false, -HUGE_VAL, 0, day, "Article V1 : Quantité incorrecte. (-inf)"},
        {"exit of 1e20", false, 1e20, 0, day, "Article V1 : Quantité incorrecte. (1e+20)"},
        {"exit without a date", false, 1, 0, QDateTime(), "Article V1 : Date incorrecte."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& m = stock::MvtParams;
        m = {};
        m.Mvt_Codart = QStringLiteral("V1");
        m.Mvt_Qte = c.qte;
        m.Mvt_PU = c.pu;
        m.Mvt_Date = c.date;
        // Has to follow the clearing of m, which also drops the record set pointers the move works
        // through.
        stock::useSharedRecordsets(m.Mvt_Codart);
        ui::Script script;
        script.answer(ui::vbOK);
        EXPECT_FALSE(c.entry ? stock::ST_IN() : stock::ST_OUTO());
        EXPECT_EQ(script.texts(), QStringList{c.message});
        // Checked after every case, since all of them use the same article: each refusal must
        // leave 10 in stock at a cost of 2 for the next one, and for the entry after the loop.
        EXPECT_EQ(field("V1", "TARTI_QTEDISP"), 10);
        EXPECT_EQ(field("V1", "TARTI_PMP"), 2);
        EXPECT_TRUE(movements("V1").empty());
    }
    // The largest sound entry is posted and stored exactly.
    EXPECT_TRUE(post("V1", {stock::kValueLimit - 10, 2}));
    // The 10 already held plus kValueLimit - 10 reaches the limit itself, which is still accepted.
    // The comparison is exact, without the tolerance used for the costs above.
    EXPECT_EQ(field("V1", "TARTI_QTEDISP"), stock::kValueLimit);
}
