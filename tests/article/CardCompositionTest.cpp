// The composition panel of the card: the tree of today's bill of materials
// with the operations of every made level, and the material and labour
// totals, on small bills that each show one rule.

#include "CardFixture.h"

#include "platform/os/NumberSettings.h"
#include "platform/ui/TreeView.h"
#include "shell/ParamG.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <functional>

using namespace cardtest;

namespace {

// The tests here write small bills of materials straight into the stock database and operations
// into the production one, open the card on an article and compare the tree and the three totals
// with worked figures. Work goes through the Composition fixture: start() first, then the rows,
// then the scripted answers, and showComposition() last, since boxes may come up while the tree is
// being built. Tests that loop over cases drop the script and call nextCase() before the next
// start(). The empty form FLIEN only has to exist under its name, so that the test of an article
// without links can see it opened as a modal window.
class FLIEN : public ui::Form {
public:
    FLIEN() : ui::Form(QStringLiteral("FLIEN")) {}
};

// The helpers write through the shell's shared connections, so they can be called only after
// start(). Quantities and prices are kept small enough for the expected totals to be worked out by
// hand.
class Composition : public CardTest {
protected:
    // The comma is forced as decimal sign so that texts such as "860,90" compare equal whatever
    // the number settings of the machine that runs the tests.
    void SetUp() override {
        CardTest::SetUp();
        os::overrideNumberSettings(os::NumberSettings{QStringLiteral(","), QStringLiteral(" ")});
    }

    // Both ends carry the variant '00'. The order becomes TLIEN_NUMORD, and a date left Null sets
    // no limit on that side, which is why most tests give none.
    static void link(const char* parent, const char* child, double quantity, int order,
                     const db::Value& from = db::Null, const db::Value& to = db::Null) {
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                               "TLIEN_QTEUNI, TLIEN_NUMORD, TLIEN_DebApplic, TLIEN_FinApplic) "
                                               "VALUES (?, '00', ?, '00', ?, ?, ?, ?)"),
                                {QString::fromLatin1(parent), QString::fromLatin1(child), quantity, order, from, to});
    }
    // An operation takes (setup / launch quantity + perPiece) for one unit of its article, then
    // times the quantity needed. The label comes last in the parameters but is bound before the
    // two times, as the column list has it, so keep the two lists in step when adding a column.
    static void operation(const char* code, int number, const char* section, double setup, double perPiece,
                          const char* label) {
        shell::DB_Prod.execute(QStringLiteral("INSERT INTO TGAM (TGAM_CODART, TGAM_VARGAM, TGAM_NUMOPE, TGAM_CODSEC, "
                                              "TGAM_LIBOPE, TGAM_TmpPrep, TGAM_TmpPie) VALUES (?, '00', ?, ?, ?, ?, ?)"),
                               {QString::fromLatin1(code), number, QString::fromLatin1(section),
                                QString::fromLatin1(label), setup, perPiece});
    }
    // The rate multiplies the operation times as they are, with no conversion: 3,00 at a rate of
    // 60 gives 180.
    static void section(const char* code, double rate) {
        shell::DB_Prod.execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_CoutHRevient) VALUES (?, ?)"),
                               {QString::fromLatin1(code), rate});
    }

    // P (launch quantity 10) made of 3 B1 and 2 M1; M1 (launch quantity as
    // given) made of 4 B2 and 1 B1. B1 costs 2.345 with 10 % overhead, B2 1.
    void billOfP(const db::Value& launchOfM1 = 0) {
        addArticle("P", {{"TARTI_LIBART", QStringLiteral("Chaise")}, {"TARTI_TYPE", QStringLiteral("F")},
                         {"TARTI_QTE_LANC", 10}});
        addArticle("M1", {{"TARTI_LIBART", QStringLiteral("Cadre")}, {"TARTI_TYPE", QStringLiteral("F")},
                          {"TARTI_QTE_LANC", launchOfM1}});
        addArticle("B1", {{"TARTI_LIBART", QStringLiteral("Vis")}, {"TARTI_TYPE", QStringLiteral("A")},
                          {"TARTI_PMP", 2.345}, {"TARTI_COEFFRG", 10}});
        addArticle("B2", {{"TARTI_LIBART", QStringLiteral("Tube")}, {"TARTI_TYPE", QStringLiteral("A")},
                          {"TARTI_PMP", 1}});
        // B1 hangs under P and again under M1, so the walk must carry the quantity down each path:
        // 3 directly under P, and 2 x 1 = 2 through M1. B2 comes to 2 x 4 = 8.
        link("P", "B1", 3, 1);
        link("P", "M1", 2, 2);
        link("M1", "B2", 4, 1);
        link("M1", "B1", 1, 2);
        section("S1", 60);
        operation("P", 10, "S1", 20, 1, "Montage");
        operation("M1", 10, "S1", 5, 0.5, "Soudure");
    }

    // The card on the article, its composition built by the button.
    void showComposition(const char* code) {
        openCard();
        // Tab 0 is the list page, so the card is put on its detail page before the record is
        // moved.
        card->onglets()->setTab(1);
        settle();
        // A failed ASSERT leaves only this helper and the calling test runs on, so a wrong code
        // shows up as this failure followed by those of the tree.
        ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QString::fromLatin1(code)}));
        settle();
        card->click(QStringLiteral("CMD_Nomenc"));
        settle();
    }

    // The tree, one line per node, two blanks per depth, blanks run together.
    QStringList tree() const {
        // The text is simplified because the nodes are padded with blanks to form columns. The
        // test of the columns therefore reads nodeText() itself and not this list.
        auto* t = ctl<ui::TreeView>("Trw_NOM");
        QStringList out;
        // The lambda is held in a std::function and captured by reference so that it can call
        // itself for the children.
        std::function<void(int, int)> walk = [&](int node, int depth) {
            for (int child : t->childrenOf(node)) {
                out << QString(depth * 2, QLatin1Char(' ')) + t->nodeText(child).simplified();
                walk(child, depth + 1);
            }
        };
        // Node 0 is the root above the visible nodes: its children are the top level, printed at
        // depth 0.
        walk(0, 0);
        return out;
    }
    // The order is total, material, labour, and the expected lists follow it.
    QStringList totals() const {
        return {ctl<QLineEdit>("CTX_CoutTot")->text(), ctl<QLineEdit>("CTX_CoutMat")->text(),
                ctl<QLineEdit>("CTX_CoutMO")->text()};
    }
};

}  // namespace

// B1 costs 2.345 x 1.10 = 2.5795, rounded to 2.58 before it is multiplied. Material is then 7.74 +
// 8.00 + 5.16 = 20.90, labour 180 + 660 = 840, and the total 860.90.
TEST_F(Composition, the_tree_follows_the_bill_depth_first_and_rolls_up_both_costs) {
    // M1's launch quantity 0 or empty counts as 1: its whole set-up time for each unit.
    for (const db::Value& launch : {db::Value(0), db::Value(db::Null)}) {
        SCOPED_TRACE(launch.isNull() ? "empty launch quantity" : "launch quantity 0");
        start();
        billOfP(launch);
        showComposition("P");
        EXPECT_TRUE(ctl("Frm_Decomp")->isVisible());
        EXPECT_EQ(ctl<ui::TreeView>("Trw_NOM")->indentationTwips(), 360);
        // B1 is counted under both parents, each time with its own quantity.
        EXPECT_EQ(tree(), QStringList({"P", "  *** 3,00 Montage", "  B1 3,000 Vis", "  M1 2,000 Cadre",
                                       "    *** 11,00 Soudure", "    B2 8,000 Tube", "    B1 2,000 Vis"}));
        // Material: round(2.58 x 3) + round(1 x 8) + round(2.58 x 2); labour: (20/10 + 1) x 60 + (5 + 0.5) x 2 x 60.
        EXPECT_EQ(totals(), QStringList({"860,90", "20,90", "840,00"}));
        EXPECT_TRUE(ctl("Frm_DetailCout")->isVisible());
        // Codes, quantities and labels stand in their columns.
        auto* t = ctl<ui::TreeView>("Trw_NOM");
        // The only child of node 0 is P itself, and its children are taken in display order: the
        // operation at 0, B1 at 1, M1 at 2. Operations come before components.
        const QList<int> top = t->childrenOf(t->childrenOf(0).front());
        // The number fills eight places aligned to the right: three blanks before 3,000 here, four
        // before 3,00 on the operation line. A change of format or padding breaks these two checks
        // while tree() would still match.
        EXPECT_EQ(t->nodeText(top[1]), QStringLiteral("B1") + QString(45, QLatin1Char(' ')) +
                                             QStringLiteral("   3,000   Vis"));
        EXPECT_EQ(t->nodeText(top[0]), QStringLiteral("***") + QString(38, QLatin1Char(' ')) +
                                            QStringLiteral("    3,00") + QString(10, QLatin1Char(' ')) +
                                            QStringLiteral("Montage"));
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        script.reset();
        nextCase();
    }
}

// M1 stays in the labour-only tree although it has no price of its own, because its operation
// hangs under it. The bought articles B1 and B2 disappear there, and the operations disappear from
// the material-only one.
TEST_F(Composition, materials_only_and_labour_only_show_one_total) {
    start();
    billOfP();
    showComposition("P");
    struct Case {
        const char* box;
        QStringList tree, totals;
    };
    // In both cases the total equals the one figure that is left and the other reads 0,00, which
    // is why the detail frame is expected to be hidden.
    const Case cases[] = {
        {"Chk_MatOnly",
         {"P", "  B1 3,000 Vis", "  M1 2,000 Cadre", "    B2 8,000 Tube", "    B1 2,000 Vis"},
         {"20,90", "20,90", "0,00"}},
        {"CHK_MOOnly",
         {"P", "  *** 3,00 Montage", "  M1 2,000 Cadre", "    *** 11,00 Soudure"},
         {"840,00", "0,00", "840,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Nothing here unticks Chk_MatOnly before the second case, so that case also checks that
        // ticking CHK_MOOnly takes over from the box ticked before it.
        ctl<QCheckBox>(c.box)->setChecked(true);
        card->click(QStringLiteral("Cmd_RefreshNom"));
        settle();
        EXPECT_EQ(tree(), c.tree);
        EXPECT_EQ(totals(), c.totals);
        EXPECT_FALSE(ctl("Frm_DetailCout")->isVisible());
    }
    // The button starts again with both boxes unticked.
    card->click(QStringLiteral("CMD_Nomenc"));
    settle();
    EXPECT_FALSE(ctl<QCheckBox>("CHK_MOOnly")->isChecked());
    EXPECT_EQ(totals(), QStringList({"860,90", "20,90", "840,00"}));
    // Closing hides the panel; the tree stays for the next opening.
    card->click(QStringLiteral("Cmd_Fermer_Decomp"));
    EXPECT_FALSE(ctl("Frm_Decomp")->isVisible());
    // Seven is the whole tree of billOfP: P, its operation, B1, M1, and the operation, B2 and B1
    // under M1.
    EXPECT_EQ(tree().size(), 7);
}

// The three links fail in turn on a start tomorrow, an end yesterday and a period wholly in the
// past. They still count as links: the composition is shown with the article's own operation,
// unlike an article that has none at all.
TEST_F(Composition, links_out_of_their_dates_leave_the_article_and_its_operations) {
    start();
    addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}});
    addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 5}});
    const QDate today = QDate::currentDate();
    // A null QTime beside a valid date gives midnight in Qt, so the limits are whole days counted
    // from today and the test does not depend on the day it is run.
    link("P", "B1", 1, 1, QDateTime(today.addDays(1), QTime()), db::Null);
    link("P", "B1", 1, 2, db::Null, QDateTime(today.addDays(-1), QTime()));
    link("P", "B1", 1, 3, QDateTime(today.addDays(-3), QTime()), QDateTime(today.addDays(-2), QTime()));
    section("S1", 10);
    // With a set-up time of 0 the launch quantity has no effect: 2 x 10 = 20,00, all of it labour.
    operation("P", 10, "S1", 0, 2, "Emballage");
    showComposition("P");
    EXPECT_EQ(tree(), QStringList({"P", "  *** 2,00 Emballage"}));
    EXPECT_EQ(totals(), QStringList({"20,00", "0,00", "20,00"}));
}

// The box names A, the article met again, then the parent of the component whose link closes the
// loop: B's parent A in the first case, C's parent B in the second. An article linked directly to
// itself gives no box and no child node.
TEST_F(Composition, a_loop_stops_the_walk_and_names_its_ends) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;
        QStringList boxes, tree;
    };
    const Case cases[] = {
        {"A B A", {{"A", "B"}, {"B", "A"}}, {"Attention, nomenclature bouclante entre A et A"}, {"A", "  B 1,000"}},
        {"A B C A",
         {{"A", "B"}, {"B", "C"}, {"C", "A"}},
         {"Attention, nomenclature bouclante entre A et B"},
         {"A", "  B 1,000", "    C 1,000"}},
        {"A A", {{"A", "A"}}, {}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        for (const char* code : {"A", "B", "C"}) addArticle(code, {{"TARTI_TYPE", QStringLiteral("F")}});
        int order = 0;
        for (const auto& [parent, child] : c.links) link(parent, child, 1, ++order);
        // The answers are queued before the composition is built because the box comes up during
        // the walk.
        for (int i = 0; i < c.boxes.size(); ++i) script->answer(ui::vbOK);
        showComposition("A");
        EXPECT_EQ(script->texts(), c.boxes);
        EXPECT_EQ(tree(), c.tree);
        // The loop ends the walk but not the display: the nodes added before it stay and the panel
        // opens.
        EXPECT_TRUE(ctl("Frm_Decomp")->isVisible());
        script.reset();
        nextCase();
    }
}

// L0 counts as the first level, so L9 is the tenth and the last node shown, at depth 9 and hence
// behind 18 blanks. L10 is named in the box but never added, though the bill runs on to L11.
TEST_F(Composition, a_bill_deeper_than_ten_levels_stops_at_the_eleventh) {
    start();
    for (int i = 0; i <= 11; ++i)
        addArticle(QStringLiteral("L%1").arg(i).toLatin1().constData(),
                   {{"TARTI_TYPE", QString::fromLatin1(i == 11 ? "A" : "F")}});
    for (int i = 0; i < 11; ++i)
        link(QStringLiteral("L%1").arg(i).toLatin1().constData(), QStringLiteral("L%1").arg(i + 1).toLatin1().constData(),
             1, 1);
    script->answer(ui::vbOK);
    showComposition("L0");
    EXPECT_EQ(script->texts(),
              QStringList({"Nomenclature de plus de 10 niveaux : décomposition arrêtée à l'article L10"}));
    const QStringList nodes = tree();
    ASSERT_EQ(nodes.size(), 10);
    EXPECT_EQ(nodes.last(), QString(18, QLatin1Char(' ')) + QStringLiteral("L9 1,000"));
    EXPECT_TRUE(ctl("Frm_Decomp")->isVisible());
}

// The material is 2 x the price of B1 plus 3 for B2, which falls back to its PMP in all cases. An
// entry at 5 gives 13, an order at 7 gives 17. An entry at price 0 counts as no price, so B1 falls
// back to its PMP and the sum is 2 x 2 + 3 = 7.
TEST_F(Composition, bought_components_take_the_last_price_when_the_firm_values_so) {
    struct Case {
        const char* name;
        bool byOrders;
        double entryPrice;  // of B1's last entry
        suite::SuiteOptions options;
        QString material;
    };
    // B1 (2 needed): PMP 2, last order 7; B2 (1 needed): PMP 3 and no price at all.
    const Case cases[] = {
        {"last entry price", false, 5, {}, "13,00"},
        {"last entry at price 0", false, 0, {}, "7,00"},
        {"last order price", true, 5, {}, "17,00"},
        {"orders without a purchasing database", true, 5, suite::SuiteOptions::noSiblings(), "7,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        // 'D' selects the last price in place of the PMP, and Par_VALOCDE then says whether it is
        // looked for in the orders or in the stock entries.
        shell::ParamG.Par_TYPVALO = QStringLiteral("D");
        shell::ParamG.Par_VALOCDE = c.byOrders;
        addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}});
        addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 2}, {"TARTI_UNACH_COEF", 1}});
        addArticle("B2", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 3}});
        link("P", "B1", 2, 1);
        link("P", "B2", 1, 2);
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                           "TMVTS_IMP1) VALUES ('B1', 'E', '2026-01-02', 1, ?, 'BL1')"),
            {c.entryPrice});
        // Without a purchasing database there is nowhere to write the order. That case expects
        // 7,00, so B1 falls back to its PMP and not to the entry at 5, which is there all the
        // same.
        if (!shell::Path_Achat.isEmpty())
            shell::DB_Achat.execute(QStringLiteral(
                "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NumCmde, TCMD_DETAIL_CodArt, TCMD_DETAIL_QTE, "
                "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_datcre) VALUES (1, 'B1', 1, 7, 0, '2026-01-02')"));
        showComposition("P");
        EXPECT_EQ(ctl<QLineEdit>("CTX_CoutMat")->text(), c.material);
        EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        script.reset();
        nextCase();
    }
}

TEST_F(Composition, a_missing_section_is_told_for_each_use_and_costs_nothing) {
    start();
    billOfP();
    // The operation of billOfP goes first, so that M1 has just the two added below and the labour
    // can be worked out from them alone.
    shell::DB_Prod.execute(QStringLiteral("DELETE FROM TGAM WHERE TGAM_CODART = 'M1'"));
    operation("M1", 10, "XX", 1, 0, "Peinture");
    operation("M1", 20, "S1", 0, 1, "Contrôle");
    // M1 twice in the tree: once under P, once under a second made parent.
    addArticle("Q", {{"TARTI_TYPE", QStringLiteral("F")}});
    link("P", "Q", 1, 3);
    link("Q", "M1", 1, 1);
    const QString told = QStringLiteral("La section inexistante XX est utilisée dans la gamme de l'article M1");
    script->answer(ui::vbOK);
    script->answer(ui::vbOK);
    showComposition("P");
    EXPECT_EQ(script->texts(), QStringList({told, told}));
    // The time is still shown although its section has no rate: (1 / 1 + 0) x 2 = 2,00 under the
    // first M1. Only the cost leaves it out.
    EXPECT_TRUE(tree().contains(QStringLiteral("    *** 2,00 Peinture")));
    // P: 3 x 60; M1 under P: 2 x 60 for the check only; M1 under Q: 1 x 60.
    EXPECT_EQ(ctl<QLineEdit>("CTX_CoutMO")->text(), QStringLiteral("360,00"));
}

TEST_F(Composition, without_a_production_database_no_operation_is_shown) {
    start(suite::SuiteOptions::noSiblings());
    addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}});
    addArticle("M1", {{"TARTI_TYPE", QStringLiteral("F")}});
    addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 1.5}});
    link("P", "M1", 2, 1);
    link("M1", "B1", 2, 1);
    // A component missing from the article file is a made leaf without label or price.
    link("P", "X9", 1, 2);
    showComposition("P");
    // Quantities multiply down the tree, 2 M1 of 2 B1 each making 4, and 4 x 1.5 = 6,00. X9 adds
    // nothing to that.
    EXPECT_EQ(tree(), QStringList({"P", "  M1 2,000", "    B1 4,000", "  X9 1,000"}));
    EXPECT_EQ(totals(), QStringList({"6,00", "6,00", "0,00"}));
}

// Codes compare without regard to letter case: links stored under "p" and
// "b1" are the bill of "P" and name "B1".
TEST_F(Composition, links_stored_under_another_spelling_are_the_articles_bill) {
    start();
    addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}});
    addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 1.5}});
    link("p", "b1", 2, 1);
    showComposition("P");
    // The root is spelled as on the article and the component as on the link. The price is found
    // all the same: 2 x 1.5 = 3,00.
    EXPECT_EQ(tree(), QStringList({"P", "  b1 2,000"}));
    EXPECT_EQ(totals(), QStringList({"3,00", "3,00", "0,00"}));
    EXPECT_EQ(script->texts(), QStringList());
}

// Both answers leave the panel hidden and the tree empty. A Yes only opens the window that creates
// links, and as none is created here there is still nothing to show.
TEST_F(Composition, an_article_without_links_offers_to_create_its_bill) {
    struct Case {
        const char* name;
        const char* code;
        int answer;
        QStringList boxes, modals;
    };
    const QString question = QStringLiteral("L'article P est sans décomposition ...\n\nDésirez-vous créer sa nomenclature ?");
    const Case cases[] = {
        {"no", "P", ui::vbNo, {question}, {}},
        {"yes", "P", ui::vbYes, {question}, {"FLIEN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<FLIEN>(); });
        addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}});
        addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}});
        QStringList shownFor;
        // The handler notes the parent at the moment the window is shown, then unloads the form so
        // that the modal call returns and the click can finish.
        script->onModal(QStringLiteral("FLIEN"), [&](ui::Form& f) {
            shownFor << shell::Lien_Pere;
            f.unload();
        });
        // Emptied first so that "P" in shownFor can only have been set by the click.
        shell::Lien_Pere.clear();
        script->answer(c.answer);
        showComposition(c.code);
        EXPECT_EQ(script->texts(), c.boxes);
        EXPECT_EQ(script->modalForms(), c.modals);
        if (!c.modals.isEmpty()) {
            EXPECT_EQ(shownFor, QStringList({"P"}));
        }
        EXPECT_FALSE(ctl("Frm_Decomp")->isVisible());
        EXPECT_EQ(tree(), QStringList());
        script.reset();
        nextCase();
    }
}

TEST_F(Composition, an_open_composition_is_built_again_for_the_next_article) {
    start();
    billOfP();
    showComposition("M1");
    EXPECT_EQ(tree().first(), QStringLiteral("M1"));
    // Only the record moves here, no button is clicked: the open panel has to follow the article
    // by itself.
    card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QStringLiteral("P")});
    settle();
    EXPECT_EQ(tree().first(), QStringLiteral("P"));
    EXPECT_EQ(tree().size(), 7);
}
