// The two requirement windows opened from their menu items: a run through
// the result grid with its values, weights and totals, the net window's
// views and its "nothing needed" message, the valuation basis, the site
// combo, the caption, the batch table, and a read-only profile running both.

#include "MrpFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Render.h"
#include "stock/G_STOCK.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace mrptest;

namespace {

// Turns a decimal comma into a point so that the expected amounts read the same whatever the
// locale writes. Spaces between thousands are left as they are.
QString plain(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')); }

// Reads the text shown rather than a number, so the checks also cover rounding, the count of
// decimals and the grouping of thousands.
QString boxText(ui::Form& f, const char* name) { return plain(f.control<QLineEdit>(QString::fromLatin1(name))->text()); }

// Keeps a picture of the window where NOLU_WINDOW_PICTURES says, to look at it.
void picture(ui::Form& f, const char* name) {
    const QString folder = qEnvironmentVariable("NOLU_WINDOW_PICTURES");
    if (!folder.isEmpty()) ui::renderToPng(f, folder + QLatin1Char('/') + QLatin1String(name));
}

// Must come after made or bought: the UPDATE changes only an article that already exists, and an
// unknown code would leave every price as it was.
void priced(const QString& code, double pmp, double poids) {
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PMP = ?, TARTI_POIDS = ? WHERE TARTI_CODART = ?"),
                            {pmp, poids, code});
}

}  // namespace

TEST_F(MrpTest, the_gross_window_shows_the_summed_leaves_valued_and_weighed_with_their_totals) {
    start();
    // Set before the window opens, because its label and its sentence are checked right after the
    // opening.
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    made(QStringLiteral("P")), bought(QStringLiteral("C1")), bought(QStringLiteral("C2")), made(QStringLiteral("OLD"));
    priced(QStringLiteral("C1"), 10.5, 1.25);
    priced(QStringLiteral("C2"), 2, 0.5);
    link(QStringLiteral("P"), QStringLiteral("C1"), 1.0);
    link(QStringLiteral("P"), QStringLiteral("C2"), 1.0);
    // The link ended the day before kRef, so OLD has a composition on record but none that counts
    // at the reference date. That makes the "no row" case below, which is not the same as an
    // article without any composition.
    link(QStringLiteral("OLD"), QStringLiteral("C1"), 1.0, "00", "00", db::Value::null(), db::Value(kRef.addDays(-1)));

    mrp::FBESB& f = openGross();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Besoins bruts matiéres")));
    EXPECT_FALSE(ctl(f, "DBC_Site")->isVisible());  // single site
    EXPECT_EQ(ctl<QLabel>(f, "CTL_TYPVALO")->text(), QStringLiteral("(P)"));
    EXPECT_EQ(f.Note_Valorisation, QStringLiteral("* Valorisation au PMP"));
    // The box stays hidden until its option is ticked, yet each finished run fills its text. The
    // loop below relies on that.
    EXPECT_FALSE(ctl(f, "CTX_TotValeur")->isVisible());
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);

    struct Case {
        const char* what;
        double demand;
        QString product;
        QStringList rows;
        QString value, weight;
    };
    // For one P the value is 1 x 10.5 + 1 x 2 = 12.50 and the weight 1 x 1.25 + 1 x 0.5 = 1.750.
    // For 100000 they become 1 250 000.00 and 175 000.000: two decimals for values, three for
    // weights.
    const Case cases[] = {
        {"rows valued 10.5 and 2, weighing 1.25 and 0.5", 1, "P", {"C1 1", "C2 1"}, "12.50", "1.750"},
        {"a million groups its thousands", 100000, "P", {"C1 100000", "C2 100000"}, "1 250 000.00", "175 000.000"},
        {"no row", 1, "OLD", {}, "0.00", "0.000"},
    };
    // One window serves all the cases, so the last one also shows that a run without rows writes
    // zero over the totals of the run before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demand(f, {{c.product, c.demand}});
        f.click(QStringLiteral("Cmd_OK"));
        settle();
        EXPECT_EQ(shown(f), c.rows);
        EXPECT_EQ(boxText(f, "CTX_TotValeur"), c.value);
        EXPECT_EQ(boxText(f, "CTX_TotPoids"), c.weight);
    }
    // The first case again, with the value and weight columns shown.
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    ctl<QCheckBox>(f, "BXK_Valeur")->click();
    ctl<QCheckBox>(f, "BXK_Poids")->click();
    settle();
    ui::Grid& g = grid(f, "DBG_BESN");
    EXPECT_FALSE(g.colHidden(5));
    EXPECT_FALSE(g.colHidden(6));
    EXPECT_TRUE(ctl(f, "CTX_TotValeur")->isVisible());
    // The grid takes the column first, then the row, with rows counted from 1: (5, 1) is the value
    // of C1, and (7, 2) further down is the label of C2.
    EXPECT_DOUBLE_EQ(g.value(5, 1).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(g.value(6, 1).toDouble(), 1.25);
    EXPECT_EQ(g.text(4, 1), QStringLiteral("U"));
    EXPECT_EQ(g.text(7, 2), QStringLiteral("Libellé C2"));
    picture(f, "mrp-FBESB.png");
    EXPECT_EQ(productBesn(), 0);

    // A run that stops empties the grid and leaves the totals.
    script->answer(ui::vbOK);
    demand(f, {{QStringLiteral("C1"), 1}});
    // C1 is bought and has no link below it, so the run stops with a message. The answer had to be
    // queued before this click, since the message comes up during the run.
    f.click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("C1 sans décomposition!")});
    EXPECT_TRUE(shown(f).isEmpty());
    // 12.50 comes from the run of P just before. A stopped run does not touch the totals, whereas
    // a run that ends without rows writes 0.00.
    EXPECT_EQ(boxText(f, "CTX_TotValeur"), QStringLiteral("12.50"));
}

TEST_F(MrpTest, the_net_window_shows_kits_values_bought_rows_and_kits_only_and_tells_when_nothing_is_needed) {
    start();
    shell::ParamG.Par_TYPVALO = QStringLiteral("P");
    made(QStringLiteral("P")), made(QStringLiteral("L")), bought(QStringLiteral("S")), bought(QStringLiteral("COVER"), 100);
    article({QStringLiteral("K"), QStringLiteral("F"), 0, QStringLiteral("KIT"), 20});
    article({QStringLiteral("M"), QStringLiteral("A"), 0, QStringLiteral("KIT"), 1});
    priced(QStringLiteral("S"), 3, 0);
    // L has a price although it is made: if launches were valued, the total would be 206 and not
    // 156.
    priced(QStringLiteral("L"), 50, 0);
    // K holds 4 M, and P needs 30 M, so the need for M is shown as 30 / 4 = 7.5 K.
    link(QStringLiteral("K"), QStringLiteral("M"), 4.0);
    link(QStringLiteral("P"), QStringLiteral("M"), 30.0);
    link(QStringLiteral("P"), QStringLiteral("S"), 1.0);
    link(QStringLiteral("P"), QStringLiteral("L"), 1.0);
    // S is reached twice, once directly under P and once through L, which gives the single row "S
    // 2".
    link(QStringLiteral("L"), QStringLiteral("S"), 1.0);
    link(QStringLiteral("Q"), QStringLiteral("COVER"), 1.0);
    made(QStringLiteral("Q"));

    mrp::FBESN& f = openNet();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Calcul des besoins nets")));
    ctl<QLineEdit>(f, "CTX_DateRef")->setText(kDate);
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    ctl<QCheckBox>(f, "BXK_Valeur")->click();
    settle();
    // Kit view: K 7.5 kits of 20, S 2 at 3; the launches P and L without value.
    EXPECT_EQ(shown(f), (QStringList{"K 7.5", "S 2", "L 1", "P 1"}));
    ui::Grid& g = grid(f, "DBG_BESN");
    // 7.5 x 20 = 150 for K and 2 x 3 = 6 for S, hence the total of 156. Row 3 is the launch of L:
    // its value is absent rather than zero, and column 3 marks it with a star.
    EXPECT_DOUBLE_EQ(g.value(6, 1).toDouble(), 150);
    EXPECT_DOUBLE_EQ(g.value(6, 2).toDouble(), 6);
    EXPECT_FALSE(g.value(6, 3).isValid());
    EXPECT_EQ(g.text(3, 3), QStringLiteral("*"));
    EXPECT_EQ(boxText(f, "CTX_TotValeur"), QStringLiteral("156"));
    picture(f, "mrp-FBESN.png");

    // Everything covered by stock.
    script->answer(ui::vbOK);
    demand(f, {{QStringLiteral("Q"), 1}});
    // The 5 available cover the demand of 1 for Q itself, so not even a launch of Q is left to
    // show. The window is already open: the run has to see the stock as it is at the click.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = 5 WHERE TARTI_CODART = 'Q'"));
    f.click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Aucun besoin constaté")});
    // Still the total of the run of P: a run that finds no need leaves it alone.
    EXPECT_EQ(boxText(f, "CTX_TotValeur"), QStringLiteral("156"));

    // After a loop only the loop is told.
    link(QStringLiteral("L"), QStringLiteral("P"), 1.0);
    // A fresh script, so that the text compared below is that of the loop and not the earlier
    // "Aucun besoin constaté" as well.
    newScript();
    script->answer(ui::vbOK);
    demand(f, {{QStringLiteral("P"), 1}});
    f.click(QStringLiteral("Cmd_OK"));
    settle();
    // L now holds P, which holds L, so going down from L leads back to L and the message names it
    // at both ends. The grid is empty here too, but "Aucun besoin constaté" must not follow.
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Attention, nomenclature bouclante entre L et L")});
    EXPECT_EQ(script->beeps(), 1);
    EXPECT_TRUE(shown(f).isEmpty());
}

TEST_F(MrpTest, the_valuation_basis_gives_the_caption_and_the_sentence_of_the_prints) {
    start();
    struct Case {
        QString typvalo;
        bool valocde;
        QString caption, sentence;
    };
    // The order flag matters only for "D", where it turns (D) into (C); "P" ignores it. An unknown
    // basis such as "Z" falls back to the caption (P) but gives an empty sentence.
    const Case cases[] = {
        {"P", true, "(P)", "* Valorisation au PMP"},
        {"D", true, "(C)", "* Valorisation au prix unit. de la dernière cde fournisseur"},
        {"D", false, "(D)", "* Valorisation au prix unit. de la dernière entrée en stock"},
        {"Z", false, "(P)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typvalo.toStdString() + (c.valocde ? " C" : ""));
        shell::ParamG.Par_TYPVALO = c.typvalo;
        shell::ParamG.Par_VALOCDE = c.valocde;
        for (int w = 0; w < 2; ++w) {
            // Each branch is cast to the common base, since the two windows are different types
            // and the conditional needs one. The result is a reference to the open window, not a
            // copy.
            mrp::RequirementsWindow& f = w == 0 ? static_cast<mrp::RequirementsWindow&>(openGross())
                                                : static_cast<mrp::RequirementsWindow&>(openNet());
            EXPECT_EQ(ctl<QLabel>(f, "CTL_TYPVALO")->text(), c.caption);
            EXPECT_EQ(f.Note_Valorisation, c.sentence);
            // Closed before the next case, so that the window is opened anew under the next
            // settings.
            f.click(QStringLiteral("Cmd_Quitter"));
            settle();
        }
    }
}

TEST_F(MrpTest, the_gross_window_lists_the_active_sites_and_extends_its_caption_once) {
    start(suite::SuiteOptions::severalSites(3));
    const auto sites = shell::DB_Stock.rows(QStringLiteral("SELECT TSITE_CODE FROM TSITE ORDER BY TSITE_CODE"));
    ASSERT_EQ(sites.size(), 3u);
    // The middle site is made inactive, so that a list which merely cut off its end would not
    // pass: index 1 of the combo must then be the third site.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TSITE SET TSITE_Inactif = true WHERE TSITE_CODE = ?"), {sites[1][0]});
    mrp::FBESB& f = openGross();
    auto* combo = ctl<ui::BoundComboBox>(f, "DBC_Site");
    EXPECT_TRUE(combo->isVisible());
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    EXPECT_EQ(f.siteCode(), sites[2][0].str());

    const QString caption = f.caption();
    EXPECT_TRUE(caption.endsWith(QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees));
    for (int i = 0; i < 3; ++i) {
        // Going back to the menu and clicking the item again activates the window already open.
        // Its caption must not gain the spaces and the folder name a second time.
        menu->activateWindow();
        settle();
        menu->click(QStringLiteral("M_BESBRUT"), 2400);
        settle();
    }
    EXPECT_EQ(f.caption(), caption);
}

TEST_F(MrpTest, the_gross_window_closes_when_batches_are_asked_for_and_their_table_cannot_be_opened) {
    start(suite::SuiteOptions::lotsOn());
    // Let go of first, so that no open record set is still on the table when it is dropped.
    stock::RS_TARTIS.reset();
    shell::DB_Stock.dropTable(QStringLiteral("TARTIS"));
    script->answer(ui::vbOK);
    // The menu item is clicked directly because no window is expected to remain that could be
    // handed back.
    menu->click(QStringLiteral("M_BESBRUT"), 2400);
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral(
                                   "La gestion du stock par lots est demandée, \nmais la table des lots est inaccessible !")});
    EXPECT_EQ(ui::forms().existing<mrp::FBESB>(), nullptr);
}

TEST_F(MrpTest, a_read_only_profile_runs_both_windows_and_no_shared_table_is_written) {
    start();
    made(QStringLiteral("P")), bought(QStringLiteral("C"));
    link(QStringLiteral("P"), QStringLiteral("C"), 2.0);
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    // The rights are narrowed in the table before applyMenuRights is called, so that the menu
    // takes the read-only level for these two items.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM IN ('M_BESBRUT', 'M_BESNET')"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    const long long articles = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).toLong();

    mrp::FBESB& b = openGross();
    EXPECT_TRUE(b.readOnly());
    EXPECT_FALSE(ctl(b, "Cmd_DeStock")->isEnabled());
    ctl<QLineEdit>(b, "CTX_DateRef")->setText(kDate);
    demand(b, {{QStringLiteral("P"), 3}});
    b.click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(shown(b), QStringList{"C 6"});
    // The value and weight options only show columns.
    EXPECT_TRUE(ctl(b, "BXK_Valeur")->isEnabled());
    EXPECT_TRUE(ctl(b, "BXK_Poids")->isEnabled());

    mrp::FBESN& n = openNet();
    EXPECT_TRUE(n.readOnly());
    EXPECT_TRUE(n.caption().contains(ui::kReadOnlyCaption));
    ctl<QLineEdit>(n, "CTX_DateRef")->setText(kDate);
    demand(n, {{QStringLiteral("P"), 3}});
    n.click(QStringLiteral("Cmd_OK"));
    settle();
    // The net window adds the launch of P to the 3 x 2 = 6 C, where the gross window lists the
    // leaf alone.
    EXPECT_EQ(shown(n), (QStringList{"C 6", "P 3"}));
    // The gross list stays as it was: each window its own rows.
    EXPECT_EQ(grossRows(), (std::map<QString, double>{{QStringLiteral("C"), 6}}));
    EXPECT_EQ(productBesn(), 0);
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).toLong(), articles);
    // Neither run may show a message, not even a refusal for the read-only profile.
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(MrpTest, a_click_on_the_date_box_gives_it_the_focus_whatever_the_demand_grid_was_doing) {
    struct Case {
        const char* name;
        bool cellClicked;  // a demand cell clicked first: its editor open
    };
    const Case cases[] = {{"right after the opening", false}, {"with a demand cell open", true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mrp::FBESB& f = openGross();
        // Qt reports a focus widget only while one of the program's windows is active, so the
        // check further down depends on this.
        f.activateWindow();
        settle();
        ui::Grid& g = grid(f, "DBG_LIST");
        if (c.cellClicked) {
            QTableView* view = g.view();
            // The click goes to the viewport, which receives the mouse in a Qt item view and whose
            // coordinates visualRect uses.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(view->model()->index(0, 0)).center());
            settle();
            // Without an open editor this case would only repeat the first one, so the test stops
            // here.
            ASSERT_TRUE(g.editMode());
        }
        auto* date = ctl<QLineEdit>(f, "CTX_DateRef");
        QTest::mouseClick(date, Qt::LeftButton);  // in its middle
        settle();
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_FALSE(g.editMode());
        // Unloaded so that the second case also starts from a new opening.
        f.unload();
        settle();
    }
}
