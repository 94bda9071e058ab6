// The purchasing look-ups on a real suite folder: supplier tariffs and their
// breaks, the quantity on order in stock units, the last order price and the
// last receipt price, and a purchasing database that is absent or cannot be
// opened.

#include "LookupsFixture.h"

#include "platform/ui/MsgBox.h"

#include <QFile>

namespace lookupstest {
namespace {

using services::Controle_Base_Achats;
using services::Dernier_Prix_Commande;
using services::Dernier_Prix_Entree;
using services::Qte_En_Commande;
using services::Tarif_Fournisseur;

class PurchasingLookups : public LookupsTest {};

TEST_F(PurchasingLookups, supplier_tariff_takes_the_break_the_quantity_exceeds) {
    auto tariff = [](const QString& art, const QString& fourn, const Value& max1, const Value& max2, const Value& delay) {
        shell::DB_Achat.execute(
            QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit, TTRF_maxtranche1, "
                           "TTRF_Punit2, TTRF_maxtranche2, TTRF_Punit3, TTRF_DELAI) VALUES (?, ?, ?, 10, ?, 9, ?, 8, ?)"),
            {art, fourn, QStringLiteral("REF-") + art, max1, max2, delay});
    };
    tariff("T1", "F1", 100.0, 500.0, 7);
    tariff("T2", "F1", 0.0, 500.0, Value::null());   // first break off
    tariff("T3", "F1", Value::null(), Value::null(), 3);  // empty maxima: no break
    tariff("T4", "F0", 100.0, 500.0, 2);              // another supplier only
    article("T4", "U", "U", 1.0, 4.25, 12);

    auto tariffs = shell::DB_Achat.openRecordset(QStringLiteral("TTRF"), db::RecordsetType::Table);
    tariffs->setIndex(QStringLiteral("PrimaryKey"));

    struct Case {
        const char* article;
        const char* supplier;
        double quantity;
        const char* reference;
        double price;
        int delay;
    };
    const Case cases[] = {
        {"T1", "F1", 100, "REF-T1", 10, 7},  {"T1", "F1", 101, "REF-T1", 9, 7},
        {"T1", "F1", 500, "REF-T1", 9, 7},   {"T1", "F1", 501, "REF-T1", 8, 7},
        {"T2", "F1", 300, "REF-T2", 10, 0},  {"T2", "F1", 501, "REF-T2", 8, 0},
        {"T3", "F1", 1e6, "REF-T3", 10, 3},
        // No tariff for the pair: the article's cost and lead time, reference as passed.
        {"T4", "F1", 10, "AVANT", 4.25, 12},
        // An article in neither file leaves the outputs alone.
        {"T9", "F1", 10, "AVANT", -1, -1},
        // No article: nothing changes.
        {"", "F1", 10, "AVANT", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.article) + " " + c.supplier + " " + std::to_string(c.quantity));
        QString reference = QStringLiteral("AVANT");
        double price = -1;
        std::int16_t delay = -1;
        Tarif_Fournisseur(*tariffs, QString::fromLatin1(c.supplier), QString::fromLatin1(c.article), c.quantity,
                          reference, price, delay);
        EXPECT_EQ(reference.toStdString(), c.reference);
        EXPECT_DOUBLE_EQ(price, c.price);
        EXPECT_EQ(delay, c.delay);
    }
}

TEST_F(PurchasingLookups, quantity_on_order_is_in_stock_units_and_rounded) {
    shell::ParamG.Par_NBRDEC = 3;
    const QDate d(2024, 1, 10);
    struct Case {
        const char* code;
        const char* stockUnit;
        const char* purchaseUnit;
        Value coef;
        double expected;
    };
    const Case cases[] = {
        {"Q1", "U", "BTE", 10.0, 30},            // 3 boxes of 10
        {"Q2", "U", "U", 10.0, 3},               // same unit: coefficient ignored
        {"Q3", "U", "BTE", 0.0, 3},              // zero coefficient counts as 1
        {"Q4", "U", "BTE", Value::null(), 3},    // empty coefficient too
        {"Q5", "U", "BTE", 2.0, 2.001},          // 2.0008 rounded to 3 decimals
        {"Q6", "U", "BTE", 10.0, 0},             // no open line
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        article(code, QString::fromLatin1(c.stockUnit), QString::fromLatin1(c.purchaseUnit), c.coef);
        if (code == QLatin1String("Q5")) {
            orderLine(code, d, 1.0004, 0, false);
        } else if (code != QLatin1String("Q6")) {
            orderLine(code, d, 5, 2, false);    // 3 still to come
            orderLine(code, d, 10, 12, false);  // delivered beyond the order: counts 0, not -2
            orderLine(code, d, 4, 0, true);     // settled
        }
    }
    orderLine(QStringLiteral("Q6"), d, 4, 0, true);
    orderLine(QStringLiteral("Q7"), d, 6, 0, false);  // the next article's lines are not Q6's

    ui::Script script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(Qte_En_Commande(QString::fromLatin1(c.code)), c.expected);
    }
    EXPECT_DOUBLE_EQ(Qte_En_Commande(QString()), 0);
    EXPECT_DOUBLE_EQ(Qte_En_Commande(QStringLiteral("q1")), 30);  // codes compare as the database does
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(PurchasingLookups, without_purchasing_folder_nothing_is_on_order_and_nothing_is_shown) {
    TearDown();
    openSuite(suite::SuiteOptions::noSiblings());
    ASSERT_TRUE(shell::Path_Achat.isEmpty());
    article(QStringLiteral("Q1"), QStringLiteral("U"), QStringLiteral("BTE"), 10.0);
    ui::Script script;
    EXPECT_FALSE(Controle_Base_Achats());
    EXPECT_DOUBLE_EQ(Qte_En_Commande(QStringLiteral("Q1")), 0);
    EXPECT_FALSE(shell::DB_Achat.isOpen());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(PurchasingLookups, purchasing_database_that_cannot_be_opened_is_reported_and_tried_again) {
    const QString file = shell::Path_Achat + shell::Nom_Base_Achat;
    shell::DB_Achat.close();
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
    {
        ui::Script script;
        script.answer(ui::vbOK).answer(ui::vbOK);
        EXPECT_FALSE(Controle_Base_Achats());
        EXPECT_FALSE(shell::DB_Achat.isOpen());
        EXPECT_DOUBLE_EQ(Qte_En_Commande(QStringLiteral("Q1")), 0);
        const ui::Shown expected{ui::ShownBox::message(QStringLiteral("La base NOLUSELD n'est pas accessible !")),
                                 ui::ShownBox::message(QStringLiteral("La base NOLUSELD n'est pas accessible !"))};
        EXPECT_EQ(script.shown(), expected);
    }
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
    ui::Script script;
    EXPECT_TRUE(Controle_Base_Achats());  // the next call opens it
    EXPECT_TRUE(shell::DB_Achat.isOpen());
    EXPECT_TRUE(Controle_Base_Achats());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(PurchasingLookups, last_order_price_is_the_last_line_in_index_order_net_of_discount_per_stock_unit) {
    auto lines = shell::DB_Achat.openRecordset(QStringLiteral("TCMD_DETAIL"), db::RecordsetType::Table);
    lines->setIndex(QStringLiteral("NTX_CODART"));
    double price = 7.5;
    EXPECT_DOUBLE_EQ(Dernier_Prix_Commande(*lines, QStringLiteral("P1"), price), 0);  // no line at all
    EXPECT_DOUBLE_EQ(price, 7.5);

    article(QStringLiteral("P1"), QStringLiteral("U"), QStringLiteral("BTE"), 10.0);
    article(QStringLiteral("P2"), QStringLiteral("U"), QStringLiteral("BTE"), 0.0);
    article(QStringLiteral("P3"), QStringLiteral("U"), QStringLiteral("BTE"), 1.0);
    // The newest line is written first: the index order decides, not the order of writing.
    orderLine(QStringLiteral("P1"), QDate(2024, 3, 1), 1, 1, true, 200.0, 10.0);
    orderLine(QStringLiteral("P1"), QDate(2024, 1, 1), 1, 0, false, 100.0, 0.0);
    orderLine(QStringLiteral("P2"), QDate(2024, 1, 1), 1, 0, false, 50.0, 20.0);
    orderLine(QStringLiteral("P3"), QDate(2024, 1, 1), 1, 0, false, 30.0, 0.0);
    orderLine(QStringLiteral("P3"), QDate(2024, 2, 1), 1, 0, false, 0.0, 0.0);  // newest at 0
    orderLine(QStringLiteral("P4"), QDate(2024, 1, 1), 1, 0, false, 12.0, 50.0);  // not in the article file
    lines->requery();

    struct Case {
        const char* code;
        double found;
    };
    const Case cases[] = {
        {"P1", 18},   // 200 less 10 %, a box of 10
        {"P2", 40},   // zero coefficient counts as 1
        {"P3", 0},    // the last line's price is 0
        {"P4", 6},    // unknown article: coefficient 1
        {"P0", 0},    // before every line
        {"P15", 0},   // between P1 and P2: P1's line is not its own
        {"PZ", 0},    // after every line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        double callers = 7.5;
        EXPECT_DOUBLE_EQ(Dernier_Prix_Commande(*lines, QString::fromLatin1(c.code), callers), c.found);
        EXPECT_DOUBLE_EQ(callers, c.found != 0 ? c.found : 7.5);
    }
}

TEST_F(PurchasingLookups, last_entry_price_skips_inventories_exits_and_empty_references) {
    shell::ParamG.Par_LIBIMPINV1 = QStringLiteral("INVENTAIRE");
    movement("M1", "E", QDate(2024, 1, 1), 10, QStringLiteral("BL1"));
    movement("M1", "E", QDate(2024, 5, 1), 99, QStringLiteral("INVENTAIRE"));  // newest: an inventory
    movement("M1", "S", QDate(2024, 4, 1), 50, QStringLiteral("CDE"));         // an exit
    movement("M1", "E", QDate(2024, 3, 1), 60, Value::null());                 // no reference
    movement("M1", "E", QDate(2024, 2, 1), 12.5, QStringLiteral("BL12"));      // the one
    movement("M2", "E", QDate(2024, 2, 1), 5, QStringLiteral("BL"));
    movement("M2", "E", QDate(2024, 3, 1), 0, QStringLiteral("BL"));           // newest at 0
    movement("M3", "E", QDate(2024, 3, 1), 8, QStringLiteral("INVENTAIRE"));
    movement("M3", "S", QDate(2024, 3, 2), 8, QStringLiteral("X"));

    auto mvts = shell::DB_Stock.openRecordset(QStringLiteral("TMVTS"), db::RecordsetType::Table);
    mvts->setIndex(QStringLiteral("NTX_CODART"));
    struct Case {
        const char* code;
        double found;
    };
    const Case cases[] = {{"M1", 12.5}, {"M2", 0}, {"M3", 0}, {"M0", 0}, {"MZ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        double callers = 3.25;
        EXPECT_DOUBLE_EQ(Dernier_Prix_Entree(*mvts, QString::fromLatin1(c.code), callers), c.found);
        EXPECT_DOUBLE_EQ(callers, c.found != 0 ? c.found : 3.25);
    }
}

}  // namespace
}  // namespace lookupstest
