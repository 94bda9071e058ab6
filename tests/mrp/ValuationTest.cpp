// The valuation of a result row: the weighted average cost raised by the
// overhead, the last order price, the last entry price, the purchasing
// database out of reach, and the rounding of the price and of the value.

#include "MrpFixture.h"

#include "mrp/RowValuation.h"

using namespace mrptest;

namespace {

// An UPDATE, so the article must exist already. Every call writes all four figures: leaving out
// the last two sets the coefficient back to 1 and the weight to 0.
void setPrice(const QString& code, double pmp, double coeffrg, double coef = 1, double poids = 0) {
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PMP = ?, TARTI_COEFFRG = ?, TARTI_UNACH_COEF = ?, "
                                           "TARTI_POIDS = ? WHERE TARTI_CODART = ?"),
                            {pmp, coeffrg, coef, poids, code});
}

// The price is per purchase unit and the discount a percentage. Order lines live in the purchasing
// database, unlike the entries below, which are in the stock database and stay readable when
// purchasing is out of reach.
void orderLine(const QString& code, double price, double discount) {
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                           "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_datcre) VALUES (1, ?, ?, ?, ?)"),
                            {code, price, discount, db::Value(QDate(2022, 1, 10))});
}

void entry(const QString& code, double price) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_PU, TMVTS_QTE, "
                                           "TMVTS_IMP1) VALUES (?, 'E', ?, ?, 1, 'BL1')"),
                            {code, db::Value(QDate(2022, 2, 1)), price});
}

}  // namespace

TEST_F(MrpTest, a_row_is_valued_at_the_basis_of_the_parameters_with_the_price_rounded_first) {
    start();
    for (const char* code : {"P1", "O1", "O2", "E1", "N1"}) bought(QString::fromLatin1(code));
    // 10.005 raised by 10 % is 11.0055, rounded to 11.01, and 3 × 11.01 = 33.03. Rounding only the
    // product would give 33.0165, hence 33.02, so the case tells the two orders apart.
    setPrice(QStringLiteral("P1"), 10.005, 10, 1, 0.5);
    // 20 less 10 % is 18, and 18 / 2 stock units gives 9. The cost of 3 is far from it, so a wrong
    // source would show.
    setPrice(QStringLiteral("O1"), 3, 0, 2);
    // With neither order nor entry the cost is used: 4 raised by 50 % is 6, and it is not divided
    // by the coefficient 2, so 2 pieces are worth 12.
    setPrice(QStringLiteral("O2"), 4, 50, 2);
    // The overhead of 10 % must not touch an entry price: 2 × 7 = 14, where raising it would give
    // 15.4.
    setPrice(QStringLiteral("E1"), 5, 10);
    setPrice(QStringLiteral("N1"), 1, 0);
    orderLine(QStringLiteral("O1"), 20, 10);
    entry(QStringLiteral("E1"), 7);
    // A reference to the global block, so each case below changes the parameters that the
    // valuation itself reads.
    shell::ParamGBlock& par = shell::ParamG;

    struct Case {
        const char* what;
        QString typvalo;
        bool valocde;
        QString code;
        double quantity;
        double value;
    };
    const Case cases[] = {
        {"PMP raised by the overhead, 11.0055 rounded to 11.01 first", "P", false, "P1", 3, 33.03},
        {"an other basis values at the PMP too", "X", true, "P1", 3, 33.03},
        {"last order: 20 less 10 %, 2 stock units per purchase unit, no overhead", "D", true, "O1", 1, 9},
        {"no order line: the PMP price", "D", true, "O2", 2, 12},
        {"last entry price", "D", false, "E1", 2, 14},
        {"no entry: the PMP price", "D", false, "O2", 1, 6},
        {"a negative quantity rounds half up: -0.125 gives -0.12", "P", false, "N1", -0.125, -0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        par.Par_TYPVALO = c.typvalo;
        par.Par_VALOCDE = c.valocde;
        // A new object for each case, so nothing it may have kept under the previous parameters
        // carries over.
        mrp::RowValuation valuation;
        const mrp::ValuedRow v = valuation.value(c.code, c.quantity);
        EXPECT_DOUBLE_EQ(v.value, c.value);
        EXPECT_EQ(v.unit, QStringLiteral("U"));
        EXPECT_EQ(v.label, QStringLiteral("Libellé ") + c.code);
    }
    EXPECT_DOUBLE_EQ(mrp::RowValuation().value(QStringLiteral("P1"), -3).weight, -1.5);
    // Half up means towards the larger number, so -0.125 becomes -0.12; rounding away from zero
    // would give -0.13.
    EXPECT_DOUBLE_EQ(mrp::valueAt(1, -0.125), -0.12);
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(MrpTest, without_the_purchasing_database_one_message_then_every_row_at_the_last_entry_price) {
    start();
    bought(QStringLiteral("E1")), bought(QStringLiteral("E2"));
    setPrice(QStringLiteral("E1"), 5, 0);
    setPrice(QStringLiteral("E2"), 6, 0);
    entry(QStringLiteral("E1"), 7);
    // The open connection has to be closed as well as the path changed, or the valuation could go
    // on using it.
    shell::DB_Achat.close();
    shell::Path_Achat = shell::Path_Achat + QStringLiteral("absent/");
    shell::ParamG.Par_TYPVALO = QStringLiteral("D");
    shell::ParamG.Par_VALOCDE = true;

    // One answer for each of the two messages that the first row brings up.
    script->answer(ui::vbOK).answer(ui::vbOK);
    mrp::RowValuation valuation;
    EXPECT_DOUBLE_EQ(valuation.value(QStringLiteral("E1"), 1).value, 7);
    EXPECT_EQ(script->texts(), (QStringList{QStringLiteral("La base NOLUSELD n'est pas accessible !"),
                                            QStringLiteral("Valorisation au prix unitaire de la dernière commande "
                                                           "fournisseur: Opération impossible sans NOLUSELD")}));
    // The failed attempt switches the order basis off in the shared parameters, which is why the
    // next row is valued without asking again.
    EXPECT_FALSE(shell::ParamG.Par_VALOCDE);
    // E2 has no entry, so it falls back on its cost: 2 × 6 = 12.
    EXPECT_DOUBLE_EQ(valuation.value(QStringLiteral("E2"), 2).value, 12);
    EXPECT_EQ(script->texts().size(), 2);
}

TEST_F(MrpTest, a_row_of_an_unknown_article_or_with_an_empty_figure_fails_naming_it) {
    start();
    bought(QStringLiteral("Z1"));
    // Without a WHERE this reaches the whole table, which here holds just Z1.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PMP = NULL"));
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    mrp::RowValuation valuation;
    // The two causes are told apart by number: NOPE has no row at all, while Z1 has one whose cost
    // is null. Both go through the same object, so the first failure must not spoil the second
    // call.
    for (const auto& [code, number] : {std::pair{QStringLiteral("NOPE"), 3021}, std::pair{QStringLiteral("Z1"), 94}}) {
        try {
            valuation.value(code, 1);
            // Reached only when value() returns instead of throwing.
            ADD_FAILURE() << code.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), number);
            EXPECT_TRUE(e.description().contains(code));
        }
    }
}
