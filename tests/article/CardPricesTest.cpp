// The card's derived prices: the overhead and the margins give the cost
// price and the sales prices from the PMP, a price set by hand zeroes its
// margin, and F5 in sales price 2 shows its VAT and its price including tax.

#include "CardFixture.h"

#include "article/ArticlePrices.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "platform/os/NumberSettings.h"

#include <QApplication>

using namespace cardtest;

namespace {

// Runs each test with a point as decimal symbol and a space between thousands, whatever the
// machine's own settings, since the boxes are compared as text.
class CardPrices : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        decimalSymbol(QStringLiteral("."));
    }
    void TearDown() override {
        // An empty value lifts the override, which would otherwise carry over into the tests of
        // other fixtures.
        os::overrideNumberSettings(std::nullopt);
        CardTest::TearDown();
    }
    static void decimalSymbol(const QString& symbol) {
        os::overrideNumberSettings(os::NumberSettings{symbol, QStringLiteral(" ")});
    }

    QLineEdit* box(const char* name) { return ctl<QLineEdit>(name); }
    QString text(const char* name) { return box(name)->text(); }

    // The card on its first article, every box typed into in turn and left.
    void type(std::initializer_list<std::pair<const char*, const char*>> entries) {
        for (const auto& [name, keys] : entries) {
            enterBox(box(name));
            // Goes to the end, selects back to the start and deletes, so the keys replace the old
            // text; empty keys leave the box empty. Entering the next box leaves this one and sets
            // off its calculation, and the final leaveBox does so for the last.
            typeKeys(box(name), QStringLiteral("{END}+{HOME}{DEL}") + QString::fromLatin1(keys));
        }
        leaveBox();
    }
    // Entering a box and leaving it, without typing.
    void passThrough(const char* name) {
        // Sets off what the card does on leaving a box while its text stays as it was.
        enterBox(box(name));
        leaveBox();
    }
};

}  // namespace

TEST(ArticlePrices, prices_follow_the_pmp_margins_and_overhead_rounded_half_up) {
    EXPECT_DOUBLE_EQ(article::Prix_Revient(10, 20), 12);
    // The overhead applies first and the margin on top of it: 10 with 20 % is 12, and 12 with 50 %
    // is 18.
    EXPECT_DOUBLE_EQ(article::Prix_Vente(10, 50, 20), 18);
    // 3.333 with 10 % is 3.6663, rounded to two decimals.
    EXPECT_DOUBLE_EQ(article::Prix_Vente(3.333, 10, 0), 3.67);
    // 5.5 % of 12.5 is 0.6875, which gives 0.69; the price with tax is 13.1875, which gives 13.19.
    EXPECT_DOUBLE_EQ(article::Prix_TTC(12.5, 5.5).tva, 0.69);
    EXPECT_DOUBLE_EQ(article::Prix_TTC(12.5, 5.5).ttc, 13.19);
    os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    // The text takes the system's decimal symbol and drops needless decimals, and a negative zero
    // loses its sign.
    EXPECT_EQ(article::Texte_Nombre(3.67), QStringLiteral("3,67"));
    EXPECT_EQ(article::Texte_Nombre(18), QStringLiteral("18"));
    EXPECT_EQ(article::Texte_Nombre(-0.0), QStringLiteral("0"));
    // This test has no fixture to clean up after it, so it lifts the override itself.
    os::overrideNumberSettings(std::nullopt);
}

TEST_F(CardPrices, the_overhead_and_margins_give_the_cost_and_sales_prices) {
    struct Case {
        const char* name;
        double pmp, overhead, margin1, margin2, price1, price2;
        std::initializer_list<std::pair<const char*, const char*>> typed;
        // A null costAfter means that the cost price must stay as it was before typing.
        const char *costAfter, *price1After, *price2After, *margin1After;
    };
    // In the first case margin 50 makes price 1 15, then overhead 20 raises the cost to 12 and
    // price 1 to 18. Price 2 stays at 7 because a margin of 0 leaves its price alone; for the same
    // reason an emptied margin keeps price 1 at 15.
    const Case cases[] = {
        {"margin then overhead", 10, 0, 0, 0, 4, 7, {{"CTX_TARTI_COEFU1", "50"}, {"CTX_TARTI_COEFFRG", "20"}},
         "12", "18", "7", "50"},
        {"margin rounded half up", 3.333, 0, 0, 0, 0, 0, {{"CTX_TARTI_COEFU1", "10"}}, nullptr, "3.67", "0", "10"},
        {"overhead with margin 2 at 0", 10, 0, 50, 0, 15, 7, {{"CTX_TARTI_COEFFRG", "10"}}, "11", "16.5", "7", "50"},
        {"emptied margin", 10, 0, 50, 0, 15, 7, {{"CTX_TARTI_COEFU1", ""}}, nullptr, "15", "7", "0"},
        {"typed price", 10, 0, 50, 0, 15, 7, {{"CTX_TARTI_PVU1", "20"}}, nullptr, "20", "7", "0"},
        {"emptied price", 10, 0, 50, 0, 15, 7, {{"CTX_TARTI_PVU1", ""}}, nullptr, "0", "7", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticle("A1", {{"TARTI_PMP", c.pmp}, {"TARTI_COEFFRG", c.overhead}, {"TARTI_COEFU1", c.margin1},
                          {"TARTI_COEFU2", c.margin2}, {"TARTI_PVU1", c.price1}, {"TARTI_PVU2", c.price2}});
        openCard();
        card->onglets()->setTab(1);
        settle();
        const QString costBefore = text("CTX_PDR");
        type(c.typed);
        EXPECT_EQ(text("CTX_PDR"), c.costAfter ? QString::fromLatin1(c.costAfter) : costBefore);
        EXPECT_EQ(text("CTX_TARTI_PVU1"), QString::fromLatin1(c.price1After));
        EXPECT_EQ(text("CTX_TARTI_PVU2"), QString::fromLatin1(c.price2After));
        EXPECT_EQ(text("CTX_TARTI_COEFU1"), QString::fromLatin1(c.margin1After));
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        script.reset();
        nextCase();
    }
}

TEST_F(CardPrices, a_price_changed_since_the_record_was_shown_zeroes_its_margin) {
    start();
    // Both prices agree with their margins from the start: 10 with 50 % is 15, and 10 with 20 % is
    // 12.
    addArticle("A1", {{"TARTI_LIBART", QStringLiteral("Vis")}, {"TARTI_PMP", 10}, {"TARTI_COEFU1", 50},
                      {"TARTI_PVU1", 15}, {"TARTI_COEFU2", 20}, {"TARTI_PVU2", 12}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    // Passing through a price as shown keeps its margin, and so after the record was written.
    passThrough("CTX_TARTI_PVU1");
    EXPECT_EQ(text("CTX_TARTI_COEFU1"), QStringLiteral("50"));
    type({{"CTX_TARTI_LIBART", "Vis inox"}});
    // Writing the record must not make the untouched price count as changed: the next pass through
    // its box keeps the margin at 50.
    card->data()->updateRecord();
    passThrough("CTX_TARTI_PVU1");
    EXPECT_EQ(text("CTX_TARTI_COEFU1"), QStringLiteral("50"));
    // A margin typed recomputes its price: that price was changed since it was shown.
    type({{"CTX_TARTI_COEFU2", "30"}});
    // 10 with 30 % is 13, where the record showed 12. Merely passing through the price box now
    // finds a difference and zeroes the margin, while the price stays at 13.
    EXPECT_EQ(text("CTX_TARTI_PVU2"), QStringLiteral("13"));
    passThrough("CTX_TARTI_PVU2");
    EXPECT_EQ(text("CTX_TARTI_COEFU2"), QStringLiteral("0"));
    EXPECT_EQ(text("CTX_TARTI_PVU2"), QStringLiteral("13"));
    // Shown again, the price keeps its margin.
    card->click(QStringLiteral("Cmd_Annul"));
    passThrough("CTX_TARTI_PVU2");
    EXPECT_EQ(text("CTX_TARTI_COEFU2"), QStringLiteral("20"));
    // An overhead not changed since it was shown recomputes nothing.
    const QString cost = text("CTX_PDR");
    // 99 serves as a marker: had leaving the overhead box recomputed anything, price 1 would be
    // back at 15.
    box("CTX_TARTI_PVU1")->setText(QStringLiteral("99"));
    passThrough("CTX_TARTI_COEFFRG");
    EXPECT_EQ(text("CTX_PDR"), cost);
    EXPECT_EQ(text("CTX_TARTI_PVU1"), QStringLiteral("99"));
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardPrices, a_figure_that_is_no_number_stops_a_margin_or_the_overhead_with_its_message) {
    struct Case {
        const char* name;
        // A default value is null, which leaves the article without a PMP.
        db::Value pmp;
        const char* box;   // typed into, then left
        const char* keys;
        const char* fill;  // a box given a text that is no number, by code
    };
    const Case cases[] = {
        {"margin, no PMP", db::Value(), "CTX_TARTI_COEFU1", "50", nullptr},
        {"overhead, no PMP", db::Value(), "CTX_TARTI_COEFFRG", "20", nullptr},
        {"margin, overhead no number", 10.0, "CTX_TARTI_COEFU1", "50", "CTX_TARTI_COEFFRG"},
        {"overhead, margin no number", 10.0, "CTX_TARTI_COEFFRG", "20", "CTX_TARTI_COEFU2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticle("A1", {{"TARTI_PMP", c.pmp}, {"TARTI_COEFU1", 10}, {"TARTI_COEFU2", 10}, {"TARTI_PVU1", 4},
                          {"TARTI_PVU2", 5}});
        openCard();
        card->onglets()->setTab(1);
        settle();
        // Set by code, without entering the box, so the bad figure is met only when the other box
        // is left.
        if (c.fill) box(c.fill)->setText(QStringLiteral("abc"));
        const QString cost = text("CTX_PDR");
        // Queued before typing, because the message comes up as type() leaves the box.
        script->answer(ui::vbOK);
        type({{c.box, c.keys}});
        EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Valeur numérique attendue.")});
        EXPECT_EQ(script->beeps(), 1);
        // The focus goes back to the box typed into, even where the bad figure is in another one.
        EXPECT_EQ(card->focusWidget(), box(c.box));
        EXPECT_EQ(text("CTX_PDR"), cost);
        // Prices 4 and 5 do not match a margin of 10 on a PMP of 10, so even a partial calculation
        // would show here.
        EXPECT_EQ(text("CTX_TARTI_PVU1"), QStringLiteral("4"));
        EXPECT_EQ(text("CTX_TARTI_PVU2"), QStringLiteral("5"));
        script.reset();
        nextCase();
    }
}

TEST_F(CardPrices, F5_shows_the_vat_and_the_price_including_tax_of_sales_price_2) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        const char* symbol;
        double price;
        const char* ownRate;  // typed into the article's rate box; "" for none
        const char* defaultCode;  // TPAR_CODTVA of the sales database; nullptr: none
        const char *vat, *taxed;  // nullptr: nothing shown
        double rate = 0;          // the rate in use, when one is
    };
    // With no rate of its own the article takes the default code's rate: code 2 gives 5.5, so 1000
    // bears 55 of tax. A code with no rate, a code that is no number, a closed sales database and
    // a price of 0 all leave the frame hidden.
    const Case cases[] = {
        {"own rate 20 on 100", {}, ".", 100, "20", "1", "20.00", "120.00", 20},
        {"own rate 20 on 12.50", {}, ".", 12.5, "20", "1", "2.50", "15.00", 20},
        {"own rate 5.5 on a comma system, 100", {}, ",", 100, "5.5", "1", "5,50", "105,50", 5.5},
        {"own rate 5.5 on a comma system, 12.50", {}, ",", 12.5, "5.5", "1", "0,69", "13,19", 5.5},
        {"default rate", {}, ".", 1000, "", "2", "55.00", "1 055.00", 5.5},
        {"default code without a rate", {}, ".", 100, "", "9", nullptr, nullptr},
        {"default code no number", {}, ".", 100, "", "x", nullptr, nullptr},
        {"no sales database", suite::SuiteOptions::purchasingOnly(), ".", 100, "", nullptr, nullptr, nullptr},
        {"price 0", {}, ".", 0, "20", "1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        decimalSymbol(QString::fromLatin1(c.symbol));
        // The database is not open in the case with purchasing only. Elsewhere both tables are
        // emptied first, so the case's own default code is the only one to be found.
        if (shell::DB_Com.isOpen()) {
            shell::DB_Com.execute(QStringLiteral("DELETE FROM TPAR"));
            shell::DB_Com.execute(QStringLiteral("DELETE FROM TTVA"));
            shell::DB_Com.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
            if (c.defaultCode)
                shell::DB_Com.execute(QStringLiteral("INSERT INTO TPAR (TPAR_CODTVA) VALUES (?)"),
                                      {QString::fromLatin1(c.defaultCode)});
        }
        addArticle("A1", {{"TARTI_PVU2", c.price}});
        openCard();
        card->onglets()->setTab(1);
        settle();
        type({{"CTX_TauxTvaDef", c.ownRate}});
        // The rate is typed with a point, and the box must turn it into the system's comma.
        if (QString::fromLatin1(c.ownRate) == QLatin1String("5.5"))
            EXPECT_EQ(text("CTX_TauxTvaDef"), QStringLiteral("5,5"));
        enterBox(box("CTX_TARTI_PVU2"));
        typeKeys(box("CTX_TARTI_PVU2"), QStringLiteral("{F5}"));
        auto* frame = ctl("Frm_TVATTC");
        EXPECT_EQ(frame->isVisible(), c.vat != nullptr);
        if (c.vat) {
            EXPECT_EQ(text("CTX_TARTI_PVU2_TVA"), QString::fromLatin1(c.vat));
            EXPECT_EQ(text("CTX_TARTI_PVU2_TTC"), QString::fromLatin1(c.taxed));
            // The focus moves into the frame, so Esc is typed there: in the VAT box this time, and
            // in the box with tax the second time.
            EXPECT_EQ(QApplication::focusWidget(), box("CTX_TARTI_PVU2_TVA"));
            // Esc hides the frame; F5 again shows the price as it now stands.
            typeKeys(box("CTX_TARTI_PVU2_TVA"), QStringLiteral("{ESC}"));
            EXPECT_FALSE(frame->isVisible());
            enterBox(box("CTX_TARTI_PVU2"));
            // F5 follows the typing without leaving the box, so the calculation must use the text
            // in the box and not the recorded price.
            typeKeys(box("CTX_TARTI_PVU2"), QStringLiteral("{END}+{HOME}{DEL}200{F5}"));
            EXPECT_TRUE(frame->isVisible());
            // On 200 the VAT is 40 at a rate of 20 and 11 at 5.5. It is compared as a number, so
            // the decimal symbol does not matter.
            EXPECT_DOUBLE_EQ(services::Val_Num(text("CTX_TARTI_PVU2_TVA")), article::Prix_TTC(200, c.rate).tva);
            typeKeys(box("CTX_TARTI_PVU2_TTC"), QStringLiteral("{ESC}"));
            EXPECT_FALSE(frame->isVisible());
        }
        // Holds for the cases without a result too: F5 then shows nothing and gives no message.
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        script.reset();
        nextCase();
    }
}
