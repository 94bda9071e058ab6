// The record side of the article card: the checks before a save, the
// computed fields of the current article and the economics of its period.

#include "CardFixture.h"

#include "services/Achats.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QApplication>
#include <map>

using namespace cardtest;

namespace {

// Expected quantities go through the same formatting service and the firm's own decimal count, so
// the tests compare what the boxes display and do not depend on a fixed number of decimals.
QString qty(double value) { return services::Format_Qte(value, shell::ParamG.Par_NBRDEC).str(); }
QString money(double value) {
    db::Value v(value);
    return services::Format_Montant(v);
}

}  // namespace

// Fixture for the computed side of the card. setFields writes straight to the table, behind the
// back of an open card: the tests either call it before openCard or follow it with
// card->data()->refresh(), and then call showArticle to have the boxes filled from the new values.
class CardRecord : public CardTest {
protected:
    // Fields of an article row written as they stand.
    static void setFields(const char* code, const std::map<QString, db::Value>& fields) {
        // A column name cannot be a bound parameter, so it is spliced into the statement while the
        // value and the code are bound. There is one UPDATE per field, and a code that matches no
        // article changes nothing.
        for (const auto& [field, value] : fields)
            shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(field),
                                    {value, QString::fromLatin1(code)});
    }

    // The card tab on the article, refilled as a move refills it.
    void showArticle(const char* code) {
        // The tab is set and its events are settled before the move, so the explicit
        // Init_Detail_Fiche at the end is the last refill before a test reads the boxes. The
        // ASSERT leaves this helper only: when the article is not found the calling test goes on,
        // with the failure recorded.
        card->onglets()->setTab(1);
        settle();
        ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QString::fromLatin1(code)}));
        card->Init_Detail_Fiche();
    }

    QString text(const char* name) { return ctl<QLineEdit>(name)->text(); }
};

// Each case spoils one thing on a card that would pass and looks at the result, the messages, the
// beeps, the focus and the boxes left behind. The boxes reveal the order: a wrong type leaves the
// lead time blank, so the type is checked before blank figures become 0, while a wrong sub-type, a
// missing label or a missing unit is refused after that filling.
TEST_F(CardRecord, ctrl_infos_checks_the_card_in_its_order) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        std::map<const char*, const char*> typed;  // over a card that passes
        bool accepted;
        QStringList messages;
        int beeps;
        const char* focus;                        // nullptr: the focus is not looked at
        std::map<const char*, const char*> after;  // boxes as the check leaves them
    };
    // The four figures start blank on the test card. Finding "0" in them afterwards proves that
    // the check got as far as filling them, even when it then refused the card.
    const std::map<const char*, const char*> zeros = {
        {"CTX_TARTI_DL", "0"}, {"CTX_TARTI_NRU", "0"}, {"CTX_PCPERTE", "0"}, {"CTX_TARTI_DURUP", "0"}};
    auto with = [](std::map<const char*, const char*> a, const std::map<const char*, const char*>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // The site box is emptied in every case. With a single site that is accepted; with two sites
    // it is refused, so the same card passes or fails on the options alone.
    const suite::SuiteOptions single{}, multi = suite::SuiteOptions::severalSites(2);
    // A refusal shows either a message or a beep. The coefficient rule depends on the units: BTE
    // against U needs a real conversion, so 12 passes while 1 or blank beeps and takes the focus;
    // with U on both sides a blank becomes 1 and 12 is let through. An empty last column means the
    // boxes are not looked at.
    const Case cases[] = {
        {"bought article", single, {}, true, {}, 0, nullptr, zeros},
        {"type in lower case", single, {{"CTX_TARTI_TYPE", "a"}}, false, {"Type incorrect (A ou F)"}, 0, nullptr,
         {{"CTX_TARTI_DL", ""}}},
        {"no type", single, {{"CTX_TARTI_TYPE", ""}}, false, {"Type incorrect (A ou F)"}, 0, nullptr, {}},
        {"made, blank sub-type", single, {{"CTX_TARTI_TYPE", "F"}, {"CTX_TARTI_SOUS_TYPE", "   "}}, false,
         {"Sous type incorrect"}, 0, nullptr, zeros},
        {"made, sub-type in lower case", single, {{"CTX_TARTI_TYPE", "F"}, {"CTX_TARTI_SOUS_TYPE", "fin"}}, false,
         {"Sous type incorrect"}, 0, nullptr, {}},
        {"made, finished", single, {{"CTX_TARTI_TYPE", "F"}, {"CTX_TARTI_SOUS_TYPE", "FIN"}}, true, {}, 0, nullptr, {}},
        {"bought, any sub-type", single, {{"CTX_TARTI_SOUS_TYPE", "XYZ"}}, true, {}, 0, nullptr, {}},
        {"no label", single, {{"CTX_TARTI_LIBART", ""}}, false, {"Saisir le libellé de l'article."}, 0,
         "CTX_TARTI_LIBART", zeros},
        {"no stock unit", single, {{"CTX_TARTI_UNST_LIB", ""}}, false, {"Saisir l'unite de stockage."}, 0,
         "CTX_TARTI_UNST_LIB", zeros},
        {"equal units, empty coefficient", single, {{"CTX_TARTI_UNACH_COEF", ""}}, true, {}, 0, nullptr,
         {{"CTX_TARTI_UNACH_COEF", "1"}}},
        {"different units, coefficient 1", single, {{"CTX_TARTI_UNACH_LIB", "BTE"}}, false, {}, 1,
         "CTX_TARTI_UNACH_COEF", with(zeros, {{"CTX_TARTI_UNACH_COEF", "1"}})},
        {"different units, empty coefficient", single, {{"CTX_TARTI_UNACH_LIB", "BTE"}, {"CTX_TARTI_UNACH_COEF", ""}},
         false, {}, 1, "CTX_TARTI_UNACH_COEF", {{"CTX_TARTI_UNACH_COEF", ""}}},
        {"different units, coefficient 12", single, {{"CTX_TARTI_UNACH_LIB", "BTE"}, {"CTX_TARTI_UNACH_COEF", "12"}},
         true, {}, 0, nullptr, {}},
        {"equal units, coefficient 12", single, {{"CTX_TARTI_UNACH_COEF", "12"}}, true, {}, 0, nullptr, {}},
        {"values kept", single, {{"CTX_TARTI_DL", "7"}, {"CTX_TARTI_NRU", "100"}}, true, {}, 0, nullptr,
         {{"CTX_TARTI_DL", "7"}, {"CTX_TARTI_NRU", "100"}, {"CTX_PCPERTE", "0"}}},
        {"empty site, single site", single, {}, true, {}, 0, nullptr, {}},
        {"empty site, several sites", multi, {}, false, {"Saisir un site par défaut"}, 0, "DBC_TARTI_SITE", zeros},
        {"empty code", single, {{"CTX_TARTI_CODART", ""}}, false, {}, 1, "CTX_TARTI_CODART", zeros},
    };
    // The suite is started again for each case because the number of sites is fixed at start. The
    // script is released before nextCase, as in the other loops that restart the suite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        addArticles({{"A1", "Vis"}});
        openCard();
        card->onglets()->setTab(1);
        card->details()->setTab(0);
        card->activateWindow();
        settle();
        // A bought article with a label, equal units, a coefficient of 1 and a code: with a single
        // site the check accepts it. The sub-type is blank, which matters only for a made article.
        const std::map<const char*, const char*> card0 = {
            {"CTX_TARTI_TYPE", "A"},       {"CTX_TARTI_SOUS_TYPE", "   "}, {"CTX_TARTI_LIBART", "Vis"},
            {"CTX_TARTI_UNST_LIB", "U"},   {"CTX_TARTI_UNACH_LIB", "U"},   {"CTX_TARTI_UNACH_COEF", "1"},
            {"CTX_TARTI_DL", ""},          {"CTX_TARTI_NRU", ""},          {"CTX_PCPERTE", ""},
            {"CTX_TARTI_DURUP", ""},       {"CTX_TARTI_CODART", "A1"}};
        for (const auto& [box, value] : with(c.typed, card0)) ctl<QLineEdit>(box)->setText(QString::fromUtf8(value));
        ctl<ui::BoundComboBox>("DBC_TARTI_SITE")->setBoundText(QString());
        // The focus is parked on a button that no case expects, so finding it on the faulty box
        // shows that the check moved it there.
        ctl("Cmd_Quitter")->setFocus();
        // The answers are queued before the call because the messages come up while Ctrl_Infos is
        // running. A case that expects a beep queues nothing.
        for (const QString& message : c.messages) {
            (void)message;
            script->answer(ui::vbOK);
        }
        EXPECT_EQ(card->Ctrl_Infos(), c.accepted);
        // The whole list is compared, so a second message after the first refusal would fail the
        // case as surely as a missing one.
        EXPECT_EQ(script->texts(), c.messages);
        EXPECT_EQ(script->beeps(), c.beeps);
        if (c.focus) EXPECT_EQ(card->focusWidget(), ctl(c.focus));
        for (const auto& [box, value] : c.after) EXPECT_EQ(text(box), QString::fromUtf8(value)) << box;
        script.reset();
        nextCase();
    }
}

// An error raised in the middle of the check must count as a refusal. The handler queued with the
// first answer throws while the label's message is up, so the exception crosses Ctrl_Infos, which
// reports it in a message of its own and returns false instead of letting it out.
TEST_F(CardRecord, ctrl_infos_refuses_a_card_it_could_not_check) {
    start();
    addArticles({{"A1", "Vis"}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    // The unit is filled so that the empty label is what stops the check, whichever of the two is
    // looked at first.
    ctl<QLineEdit>("CTX_TARTI_UNST_LIB")->setText(QStringLiteral("U"));
    ctl<QLineEdit>("CTX_TARTI_LIBART")->clear();
    // The label's message fails under the check's feet.
    script->answer(ui::vbOK, [] { throw db::Error(3260, QStringLiteral("Enregistrement verrouillé")); });
    // This second answer is for the message that reports the error.
    script->answer(ui::vbOK);
    EXPECT_FALSE(card->Ctrl_Infos());
    EXPECT_EQ(script->texts(), QStringList({"Saisir le libellé de l'article.",
                                            "Ctrl_Infos (ERR. 3260): Enregistrement verrouillé"}));
}

// The quantity on order has two sources. Bought articles, and made ones of sub-type KIT, FOR or
// STT, read the purchase lines: 10 - 3 = 7. Made ones of sub-type SEM or FIN read the
// manufacturing orders: 8 - 3 = 5. Every article gets both kinds of order, so the figure shown
// tells which source was used.
TEST_F(CardRecord, init_detail_fiche_shows_the_quantity_on_order_by_kind_of_article) {
    start();
    struct Case {
        const char* code;
        const char* type;
        const char* subType;
        double onOrder;  // 7 on purchase orders, 5 on open manufacturing orders
    };
    const Case cases[] = {{"BA", "A", "   ", 7}, {"BK", "A", "KIT", 7}, {"MK", "F", "KIT", 7}, {"MO", "F", "FOR", 7},
                          {"MT", "F", "STT", 7}, {"MS", "F", "SEM", 5}, {"MF", "F", "FIN", 5}};
    // The purchasing base is checked before the first statement sent to DB_Achat.
    ASSERT_TRUE(services::Controle_Base_Achats());
    int order = 1000;
    for (const Case& c : cases) {
        addArticles({{c.code, "Article", c.type}});
        setFields(c.code, {{"TARTI_SOUS_TYPE", QString::fromLatin1(c.subType)}});
        // Purchase lines: 10 ordered, 3 delivered; a settled line does not count.
        shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                               "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) "
                                               "VALUES (1, ?, 10, 3, 0), (2, ?, 100, 0, 1)"),
                                {QString::fromLatin1(c.code), QString::fromLatin1(c.code)});
        // Manufacturing orders: 5 still to make; closed ('T'), without a state, or complete: none.
        const QString code = QString::fromLatin1(c.code);
        // Only the first order has something left that counts. The excluded quantities are chosen
        // to differ: counting the closed order would show 55, the one without a state 65, so a
        // wrong figure points at the rule that failed.
        const struct {
            double qty, made;
            db::Value state;
        } orders[] = {{8, 3, QStringLiteral("")}, {50, 0, QStringLiteral("T")}, {60, 0, db::Null}, {4, 4, QStringLiteral("")}};
        // The order number keeps rising across articles, from 1001 to 1028 for seven articles of
        // four orders, so no two orders share one.
        for (const auto& o : orders)
            shell::DB_Prod.execute(QStringLiteral("INSERT INTO TOFA (TOFA_NUMOF, TOFA_CodArt, TOFA_QTE, TOFA_QTEREEL, "
                                                  "TOFA_EtatCloture) VALUES (?, ?, ?, ?, ?)"),
                                   {++order, code, o.qty, o.made, o.state}, db::Exec::FailOnError);
    }
    openCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        showArticle(c.code);
        EXPECT_EQ(text("CTX_QTECDE"), qty(c.onOrder));
        // The button follows the type alone, whatever the sub-type. isHidden reads the widget's
        // own state, where isVisible would also depend on its parents being on screen.
        EXPECT_EQ(!ctl("CMD_Nomenc")->isHidden(), QByteArray(c.type) == "F");
    }
    EXPECT_TRUE(script->shown().empty());
}

// Purchases are no fallback for a made article: MF has 9 on a purchase order and still shows 0,
// because its sub-type takes the figure from manufacturing orders and there is no base to read
// them from. BA shows its 4 as usual, and neither article brings up a message.
TEST_F(CardRecord, without_a_production_database_a_made_article_shows_nothing_on_order) {
    start(suite::SuiteOptions::purchasingOnly());
    // Checks that the chosen options really leave the production path empty; otherwise the zero
    // expected for MF would prove nothing about a missing base.
    ASSERT_TRUE(shell::Path_Prod.isEmpty());
    addArticles({{"BA", "Acheté", "A"}, {"MF", "Fabriqué", "F"}});
    setFields("MF", {{"TARTI_SOUS_TYPE", QStringLiteral("FIN")}});
    ASSERT_TRUE(services::Controle_Base_Achats());
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, "
                                           "TCMD_DETAIL_QTE, TCMD_DETAIL_QTELIVR, TCMD_DETAIL_SOLDE) VALUES "
                                           "(1, 'BA', 4, 0, 0), (2, 'MF', 9, 0, 0)"));
    openCard();
    showArticle("BA");
    EXPECT_EQ(text("CTX_QTECDE"), qty(4));
    showArticle("MF");
    EXPECT_EQ(text("CTX_QTECDE"), qty(0));
    EXPECT_TRUE(script->shown().empty());
}

// The fields repeated on the card are read-only copies with their own formatting, so each is
// compared with the formatted value of its source field. Going on to a second article then shows
// that nothing from the first one stays behind.
TEST_F(CardRecord, init_detail_fiche_fills_the_copies_captions_and_supplier_name) {
    start();
    ASSERT_TRUE(services::Controle_Base_Achats());
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES ('F1', 'Visserie du Nord')"));
    addArticles({{"A1", "Vis", "A", 1.0004, 1.0004, 2.5}, {"A2", "Écrou"}});
    setFields("A1", {{"TARTI_UNST_LIB", QStringLiteral("U")}, {"TARTI_UNACH_LIB", QStringLiteral("BTE")},
                     {"TARTI_FOURN", QStringLiteral("F1")}, {"TARTI_STKMIN", 12.0}, {"TARTI_QTEECO", 300.0},
                     {"TARTI_S", 1200.0}, {"TARTI_T", 4.0}, {"TARTI_U", 2.4}});
    // A2 differs from A1 in the two things that could linger: its supplier code has no row in
    // TFOU, and its stock unit is KG instead of U.
    setFields("A2", {{"TARTI_FOURN", QStringLiteral("ZZ")}, {"TARTI_UNST_LIB", QStringLiteral("KG")}});
    openCard();
    showArticle("A1");
    EXPECT_EQ(text("CTX3_QTEDISP"), qty(1.0004));
    // The physical stock adds the quantities as shown: 1,000 + 1,000, not 2,001.
    EXPECT_EQ(text("CTX3_QTEPHYS"), qty(2.0));
    EXPECT_EQ(text("CTX3_PMP"), money(2.5));
    EXPECT_EQ(text("CTX3_STKMIN"), qty(12));
    EXPECT_EQ(text("CTX3_QTEECO"), qty(300));
    EXPECT_EQ(text("CTX3_S"), qty(1200));
    EXPECT_EQ(text("CTX3_T"), qty(4));
    // U is shown as an amount, while S and T beside it are shown as quantities.
    EXPECT_EQ(text("CTX3_U"), money(2.4));
    // The two captions frame the coefficient box so that it reads as a sentence: one purchase
    // unit, BTE, equals so many stock units, U.
    EXPECT_EQ(ctl<QLabel>("CTL_COEFAV1")->text(), QStringLiteral("1 BTE ="));
    EXPECT_EQ(ctl<QLabel>("CTL_COEFAV2")->text(), QStringLiteral("U"));
    EXPECT_EQ(ctl<QLabel>("CTL_UnitPoids")->text(), QStringLiteral("Poids par U"));
    EXPECT_EQ(ctl<QLabel>("CTX_PVU1_COMMENT")->text(), QStringLiteral("/ U"));
    EXPECT_EQ(ctl<QLabel>("CTX_PVU2_COMMENT")->text(), QStringLiteral("/ U"));
    EXPECT_EQ(ctl<QLabel>("CTX_COND_COMMENT")->text(), QStringLiteral("U"));
    EXPECT_EQ(ctl<QLabel>("CTL_RSFOURN")->text(), QStringLiteral("Visserie du Nord"));
    // The refill marks the history as due for reloading, and the data control of the plan history
    // already carries the code of the article shown.
    EXPECT_TRUE(card->Histo_A_Recharger);
    EXPECT_EQ(ctl<ui::DataControl>("DBD_HISTNP")->recordSourceParams(), db::Params({QStringLiteral("A1")}));
    // An unknown supplier empties the name.
    showArticle("A2");
    EXPECT_EQ(ctl<QLabel>("CTL_RSFOURN")->text(), QString());
    // The captions of the prices and the conditioning follow the next article's unit.
    EXPECT_EQ(ctl<QLabel>("CTX_PVU1_COMMENT")->text(), QStringLiteral("/ KG"));
    EXPECT_EQ(ctl<QLabel>("CTX_PVU2_COMMENT")->text(), QStringLiteral("/ KG"));
    EXPECT_EQ(ctl<QLabel>("CTX_COND_COMMENT")->text(), QStringLiteral("KG"));
    EXPECT_TRUE(script->shown().empty());
}

// With no current record the refill still has to leave readable boxes: the copies show a plain 0,
// while the economics are not computed at all.
TEST_F(CardRecord, an_empty_article_file_shows_zeros_and_no_economics) {
    start();
    openCard();  // an empty file opens a new article on the card
    // A marker no calculation could produce. Still finding it after the refill shows that the box
    // was not written, which an empty box or a 0 could not tell.
    ctl<QLineEdit>("CTX3_D")->setText(QStringLiteral("x"));
    card->Init_Detail_Fiche();
    for (const char* box : {"CTX3_PMP", "CTX3_QTEDISP", "CTX3_QTERES", "CTX3_QTEPHYS", "CTX3_U", "CTX3_S", "CTX3_T",
                            "CTX3_STKMIN", "CTX3_QTEECO"})
        EXPECT_EQ(text(box), QStringLiteral("0")) << box;
    EXPECT_EQ(text("CTX3_D"), QStringLiteral("x"));
    EXPECT_TRUE(script->shown().empty());
}

// The lot box depends on the firm only: it shows as soon as lots are managed, even for an article
// without lots. The detailed stock button needs something to detail: an article by lot in a firm
// that manages lots, or several locations, or several sites. The first case has the article flag
// set in a firm without lots, and shows neither.
TEST_F(CardRecord, the_lot_box_and_detailed_stock_button_follow_the_firm) {
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        bool articleLots;
        bool lotBox, detailButton;
    };
    const Case cases[] = {
        {"single place, lots off", {}, true, false, false},
        {"lots on, article by lot", suite::SuiteOptions::lotsOn(), true, true, true},
        {"lots on, article without lots", suite::SuiteOptions::lotsOn(), false, true, false},
        {"several locations", suite::SuiteOptions::severalLocations(), false, false, true},
        {"several sites", suite::SuiteOptions::severalSites(2), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        addArticles({{"A1"}});
        setFields("A1", {{"TARTI_GestLots", c.articleLots}});
        openCard();
        showArticle("A1");
        EXPECT_EQ(!ctl("Chk_TARTI_GestLots")->isHidden(), c.lotBox);
        EXPECT_EQ(!ctl("Cmd_DetStk")->isHidden(), c.detailButton);
        // The location list is tied to the article only where stock can lie in more than one
        // place, so its parameters are checked in those cases alone.
        if (c.options.multiLocation || c.options.sites > 0)
            EXPECT_EQ(ctl<ui::DataControl>("Dbd_loc")->recordSourceParams(), db::Params({QStringLiteral("A1")}));
        EXPECT_TRUE(script->shown().empty());
        script.reset();
        nextCase();
    }
}

// With 45 per order and a holding rate of 0.20, the total is purchases 1200 x 2.5 = 3000, ordering
// 1200 / 300 x 45 = 180 and holding 300 / 2 x 2.5 x 0.20 = 75. The exits valued at U, 1200 x 2.4 =
// 2880, are taken off and the rest is spread over the 1200 units.
TEST_F(CardRecord, calcul_infos_shows_the_economics_of_the_period) {
    struct Case {
        const char* name;
        std::map<QString, db::Value> fields;
        double cpu;
        QString period;  // empty: the label is hidden
    };
    const std::map<QString, db::Value> example = {
        {"TARTI_S", 1200.0}, {"TARTI_VALU", 2.5}, {"TARTI_QTEECO", 300.0}, {"TARTI_U", 2.4}};
    // Changes are assigned over the worked example, so a case names only the fields that differ
    // from it.
    auto with = [&](std::map<QString, db::Value> changes) {
        std::map<QString, db::Value> f = example;
        for (auto& [k, v] : changes) f[k] = v;
        return f;
    };
    // The economic quantity and the exits are both divisors, so a zero in either gives 0. With U
    // at 10 the result would be (3255 - 12000) / 1200 = -7.2875, and a negative cost is shown as
    // 0. Empty U and VALU count as 0, which leaves the ordering cost alone: 180 / 1200 = 0.15. The
    // period label needs both of its dates.
    const Case cases[] = {
        // D = 3000 + 180 + 75 = 3255; CPU = (3255 - 2880) / 1200 = 0.3125.
        {"worked example", example, 0.3125, {}},
        {"no economic quantity", with({{"TARTI_QTEECO", 0.0}}), 0, {}},
        {"no exits", with({{"TARTI_S", 0.0}}), 0, {}},
        {"negative unit cost", with({{"TARTI_U", 10.0}}), 0, {}},
        {"empty U and VALU", with({{"TARTI_U", db::Null}, {"TARTI_VALU", db::Null}}),
         (1200 * 45 / 300.0) / 1200, {}},
        {"period", with({{"TARTI_Calcul_DatDeb", QDate(2025, 1, 1)}, {"TARTI_Calcul_DatFin", QDate(2025, 12, 31)}}),
         0.3125, QStringLiteral("Calcul période du 01/01/2025 au 31/12/2025")},
        {"period without its end", with({{"TARTI_Calcul_DatDeb", QDate(2025, 1, 1)}}), 0.3125, {}},
    };
    start();
    addArticles({{"A1", "Vis", "A", 0, 0, 10}});
    openCard();
    // These two globals enter the calculation. They are set once the card is open and before the
    // first showArticle whose figures are compared.
    shell::Cout_Passation = 45;
    shell::Taux_Possession = 0.20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dates are cleared before each case because setFields writes only the fields named:
        // without this the end date of the "period" case would still be there for the case that
        // must lack it. The rate of 20 on an average price of 10 gives the 12 expected in CTX_PDR.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_Calcul_DatDeb = NULL, TARTI_Calcul_DatFin = NULL, "
                                               "TARTI_COEFFRG = 20"));
        setFields("A1", c.fields);
        // The card is already open, so its rows are read again to pick up what was just written to
        // the table.
        card->data()->refresh();
        showArticle("A1");
        const db::Value valu = c.fields.at(QStringLiteral("TARTI_VALU"));
        // CTX3_D shows the unit value TARTI_VALU, not the total of 3255 from the worked example.
        // An empty value shows as 0.
        EXPECT_EQ(text("CTX3_D"), money(valu.isNull() ? 0 : valu.toDouble()));
        EXPECT_EQ(text("CTX3_CPU"), money(c.cpu));
        EXPECT_EQ(text("CTX_PDR"), money(12));
        auto* period = ctl<QLabel>("CTL_ARTI", 17);
        EXPECT_EQ(!period->isHidden(), !c.period.isEmpty());
        if (!c.period.isEmpty()) EXPECT_EQ(period->text(), c.period);
        EXPECT_TRUE(script->shown().empty());
    }
    // Amounts are displayed to the hundredth, so the comparisons of CTX3_CPU above hold only to
    // that precision: 0.3125 and 0.31 look the same.
    EXPECT_EQ(money(0.3125), money(0.31));
}

// Unlike U and VALU, which count as 0 when empty, an empty TARTI_S is an error. It costs one
// message per calculation, and the calculation then goes on with its next steps.
TEST_F(CardRecord, calcul_infos_reports_an_empty_period_figure_and_goes_on) {
    start();
    addArticles({{"A1", "Vis", "A", 0, 0, 10}});
    setFields("A1", {{"TARTI_S", db::Null}, {"TARTI_VALU", 2.5}, {"TARTI_COEFFRG", 0.0}});
    // Once at loading, once when the card tab shows, once for the article.
    for (int i = 0; i < 3; ++i) script->answer(ui::vbOK);
    openCard();
    showArticle("A1");
    // The count must be exact: a fourth message would mean that the calculation ran once more than
    // the three times answered above.
    ASSERT_EQ(script->texts().size(), 3);
    for (const QString& text : script->texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("FARTI0/Calcul_Infos (ERR. 94): "))) << text.toStdString();
    // The steps after the failing read still ran.
    EXPECT_EQ(text("CTX3_D"), money(2.5));
    // A rate of 0 leaves the average price of 10 unchanged.
    EXPECT_EQ(text("CTX_PDR"), money(10));
}

// One stored lead time, TARTI_DL, is shown in one of two boxes. Made articles of sub-type SEM or
// FIN use the manufacturing box; bought ones, and made ones of sub-type KIT, FOR or STT, use the
// supply box, the same split as for the quantity on order.
TEST_F(CardRecord, the_lead_time_goes_to_the_box_of_its_kind) {
    struct Case {
        const char* type;
        const char* subType;
        bool manufacturing;
    };
    const Case cases[] = {{"F", "SEM", true}, {"F", "FIN", true}, {"A", "   ", false}, {"A", "KIT", false},
                          {"F", "KIT", false}, {"F", "FOR", false}, {"F", "STT", false}};
    start();
    addArticles({{"A1"}});
    openCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subType);
        setFields("A1", {{"TARTI_TYPE", QString::fromLatin1(c.type)}, {"TARTI_SOUS_TYPE", QString::fromLatin1(c.subType)},
                         {"TARTI_DL", 12}});
        card->data()->refresh();
        // Both boxes get a dash before the refill: the right one must lose it and the other must
        // keep it, which shows that a single box is written.
        ctl<QLineEdit>("CTX_DL_FAB")->setText(QStringLiteral("-"));
        ctl<QLineEdit>("CTX_DL_APPRO")->setText(QStringLiteral("-"));
        showArticle("A1");
        EXPECT_EQ(text(c.manufacturing ? "CTX_DL_FAB" : "CTX_DL_APPRO"), QStringLiteral("12"));
        EXPECT_EQ(text(c.manufacturing ? "CTX_DL_APPRO" : "CTX_DL_FAB"), QStringLiteral("-"));
    }
    // Typed in the box shown, the lead time goes into the record's box as an edit.
    showArticle("A1");
    // The last case left the article at F/STT, so the supply box is the one in use. The keys
    // select the whole content first, so 15 replaces 12 instead of being added to it.
    typeKeys(ctl("CTX_DL_APPRO"), QStringLiteral("^a15"));
    EXPECT_EQ(text("CTX_TARTI_DL"), QStringLiteral("15"));
    EXPECT_TRUE(ctl<ui::BoundTextBox>("CTX_TARTI_DL")->dataChanged());
    EXPECT_TRUE(script->shown().empty());
    // Cancels the edit just made, so the card does not end the test with a change pending.
    card->click(QStringLiteral("Cmd_Annul"));
}

// The captions of the four free fields head columns 14 to 17 of the list. A caption made of spaces
// counts as none and hides its column, so 15 disappears while its neighbours keep their places.
TEST_F(CardRecord, grids_follow_the_free_field_captions_and_lot_management) {
    start();
    shell::DB_Stock.execute(QStringLiteral("UPDATE TPARA SET TPARA_LABART1 = 'Couleur', TPARA_LABART2 = '  ', "
                                           "TPARA_LABART3 = 'Taille', TPARA_LABART4 = 'Marque'"));
    // ParamG is filled again after the change to TPARA, and before the card opens and builds its
    // grids from it.
    shell::Init_ParamG();
    addArticles({{"A1"}});
    openCard();
    ui::Grid* list = card->list();
    EXPECT_FALSE(list->colHidden(14));
    EXPECT_TRUE(list->colHidden(15));
    EXPECT_EQ(list->text(14, 0), QStringLiteral("Couleur"));
    EXPECT_EQ(list->text(16, 0), QStringLiteral("Taille"));
    EXPECT_EQ(list->text(17, 0), QStringLiteral("Marque"));
    // The number of decimals belongs to the current cell, so a row and a column have to be made
    // current before it is read.
    list->setRow(1);
    list->setCol(5);
    EXPECT_EQ(list->decimals(), 2);
    list->setCol(3);
    EXPECT_EQ(list->decimals(), shell::ParamG.Par_NBRDEC);
    auto* history = ctl<ui::Grid>("DBG_TMVTS");
    // The default options leave lot management off, and this column of the movement grid is hidden
    // with it.
    EXPECT_TRUE(history->colHidden(11));
    history->setRow(1);
    history->setCol(4);
    EXPECT_EQ(history->decimals(), 2);
    EXPECT_TRUE(script->shown().empty());
}

// When a query fails inside Init_Detail_Fiche the refill stops there with one message. MF is made,
// of sub-type FIN, so its quantity on order is read from TOFA, the table removed here.
TEST_F(CardRecord, a_failing_look_up_ends_init_detail_fiche_with_its_message) {
    start();
    addArticles({{"MF", "Fabriqué", "F", 4}});
    setFields("MF", {{"TARTI_SOUS_TYPE", QStringLiteral("FIN")}});
    openCard();
    // The table is dropped after the card has opened, so the single message counted below comes
    // from the explicit call.
    shell::DB_Prod.execute(QStringLiteral("DROP TABLE TOFA"), {}, db::Exec::FailOnError);
    // Two markers, one on each side of the failing query: the name must survive, and the emptied
    // quantity must be filled again.
    ctl<QLabel>("CTL_RSFOURN")->setText(QStringLiteral("avant"));
    ctl<QLineEdit>("CTX3_QTEDISP")->clear();
    script->answer(ui::vbOK);
    card->Init_Detail_Fiche();
    ASSERT_EQ(script->texts().size(), 1);
    // The message names the procedure but carries no error number, unlike those of Ctrl_Infos and
    // Calcul_Infos.
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("Proc. Init_Detail_Fiche : "))) << script->texts()[0].toStdString();
    EXPECT_FALSE(script->texts()[0].contains(QStringLiteral("ERR.")));
    // What came before the failing query is refreshed; what follows keeps its content.
    EXPECT_EQ(text("CTX3_QTEDISP"), qty(4));
    EXPECT_EQ(ctl<QLabel>("CTL_RSFOURN")->text(), QStringLiteral("avant"));
}
