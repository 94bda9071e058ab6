// The explosion window as the user runs it from the menu: the code look-up
// and the pick list, the level field, the run into the grid and the totals,
// the messages, the print and the export, and a read-only profile.

#include "LinksFixture.h"
#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "services/Numbers.h"
#include "bom/FEXPL.h"
#include "shell/ParamG.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {

using bom::FEXPL;

// Each test calls start() first, then stores the bills and rights it needs, and then calls
// openExplosion(), which sets x. at(), enterCode() and codes() read through x, so they must come
// after it.
class ExplosionWindowTest : public linkstest::LinksTest {
public:
    // Null until openExplosion() finds the form. It is looked up again at each call, so a test
    // that quits the window in a loop works on the window of the current round.
    FEXPL* x = nullptr;

    // The window has to be registered under the name FEXPL before the menu item is clicked. The
    // report template is copied into programDir because the print is expected to name a file
    // ending in IMPEXPL.rpt.
    void SetUp() override {
        LinksTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FEXPL"), []() -> ui::Form& { return ui::form<FEXPL>(); });
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPEXPL.rpt"), programDir.file(QStringLiteral("IMPEXPL.rpt")));
    }

    // Goes through the menu item as a user would, then fetches the instance the click created.
    // existing() gives null when no such form is open, so a click that opens nothing stops here
    // instead of failing later on a null x.
    void openExplosion() {
        menu->click(QStringLiteral("M_EXPLOSE"), 2300);
        settle();
        x = ui::forms().existing<FEXPL>();
        ASSERT_NE(x, nullptr);
        ASSERT_TRUE(x->isVisible());
    }

    // A missing control is reported under its name with EXPECT_NE, since gtest's ASSERT_ macros
    // cannot be used in a function that returns a value. T defaults to QWidget for checks that
    // need only visibility or the enabled state.
    template <class T = QWidget>
    T* at(const char* name) const {
        T* found = x->control<T>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The window is activated and the events are run before the focus is set, since the typed
    // ENTER has to reach this box. setText() replaces the whole content, so the code does not
    // depend on what stood there before.
    void enterCode(const QString& code) {
        auto* box = at<QLineEdit>("CTX_CODART");
        x->activateWindow();
        settle();
        box->setFocus();
        settle();
        box->setText(code);
        type(QStringLiteral("{ENTER}"));
    }

    // R holds 2 A and A holds 3 B, so one R needs 2 x 3 = 6 B. L is its own component, the
    // shortest loop there can be.
    void bills() {
        addArticles({{"R", "F"}, {"A", "F"}, {"B", "A", nullptr, "Vis", "KG"}, {"L", "F"}});
        // B costs 2 and weighs 0.5, so its row in R's explosion is worth 6 x 2 = 12 and weighs 6 x
        // 0.5 = 3. The totals are expected to equal that row.
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PMP = 2, TARTI_POIDS = 0.5 WHERE TARTI_CODART = 'B'"));
        addLink(QStringLiteral("R"), QStringLiteral("A"), 2);
        addLink(QStringLiteral("A"), QStringLiteral("B"), 3);
        addLink(QStringLiteral("L"), QStringLiteral("L"), 1);
    }

    // Grid rows count from 1, and an empty grid gives an empty list. The text keeps its indent of
    // two spaces a level, so the list shows the depth of each component as well as the order.
    QStringList codes() const {
        QStringList out;
        for (int r = 1; r <= x->grid()->maxRows(); ++r) out << x->grid()->text(FEXPL::cCode, r);
        return out;
    }
};

// Follows one run from the typed code to the print buffer: the grid first, then the totals behind
// their check box, then the report parameters, and last the rows written to TMP_NOM.
TEST_F(ExplosionWindowTest, a_run_fills_the_grid_and_totals_and_prints_them) {
    start();
    bills();
    openExplosion();
    enterCode(QStringLiteral("R"));
    EXPECT_EQ(at<QLineEdit>("CTX_LIBART")->text(), QStringLiteral("Article"));
    x->click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(codes(), (QStringList{"R", "  A", "    B"}));
    ui::Grid* g = x->grid();
    // Row 3 is B: the quantity is multiplied down the levels, 2 x 3, and the value and weight are
    // worked out from that 6.
    EXPECT_DOUBLE_EQ(g->value(FEXPL::cQte, 3).toDouble(), 6);
    EXPECT_DOUBLE_EQ(g->value(FEXPL::cValeur, 3).toDouble(), 12);
    EXPECT_DOUBLE_EQ(g->value(FEXPL::cPoids, 3).toDouble(), 3);
    // The run fills the value column although it is hidden. Ticking the box shows both the column
    // and its total, with no second run.
    EXPECT_TRUE(g->colHidden(FEXPL::cValeur));
    EXPECT_FALSE(at("CTX_TotValeur")->isVisible());
    at<QCheckBox>("BXK_Valeur")->click();
    settle();
    EXPECT_FALSE(g->colHidden(FEXPL::cValeur));
    EXPECT_TRUE(at("CTX_TotValeur")->isVisible());
    // Val_Num() reads the figure back from the displayed text, so the check does not depend on how
    // many decimals are shown.
    EXPECT_EQ(services::Val_Num(at<QLineEdit>("CTX_TotValeur")->text()), 12);
    EXPECT_EQ(services::Val_Num(at<QLineEdit>("CTX_TotPoids")->text()), 3);

    services::RptParams p;
    // The answer is queued before the click because the box opens during it. The callback copies
    // the report parameters at the moment the box is answered.
    script->answer(ui::vbNo, [&p] { p = services::RPT_Params; });
    x->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    // The title goes to the report as a quoted string, so each apostrophe in it is doubled.
    // Nothing was typed in the level field, so the 6 is the window's own starting value.
    EXPECT_EQ(p.RPT_Formule_Val[1], QStringLiteral("'EXPLOSION DE L''ARTICLE R  jusqu''au niveau  6 inclus'"));
    EXPECT_EQ(p.RPT_Formule_Val[2], QStringLiteral("1"));
    EXPECT_EQ(p.RPT_Formule_Val[3], QStringLiteral("0"));
    EXPECT_EQ(p.RPT_Formule_Val[4], QStringLiteral("''"));
    EXPECT_TRUE(p.RPT_Fichier.endsWith(QStringLiteral("IMPEXPL.rpt"))) << p.RPT_Fichier.toStdString();
    // The buffer is read in the order its rows were inserted. Its first code reads "0 : R", the
    // level as a number, where the grid shows the depth by an indent.
    const auto rows = shell::DB_Local.rows(QStringLiteral("SELECT Codart FROM TMP_NOM ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].str(), QStringLiteral("0 : R"));
    EXPECT_EQ(script->texts(), QStringList{"Confirmation"});
}

TEST_F(ExplosionWindowTest, bad_codes_and_levels_and_loops_are_told_and_change_nothing) {
    start();
    bills();
    openExplosion();
    x->click(QStringLiteral("Cmd_OK"));  // empty code: nothing
    settle();
    EXPECT_EQ(x->grid()->maxRows(), 0);
    // Z is no article's code: entering it opens the pick list instead of a message box, and Escape
    // closes the list again.
    enterCode(QStringLiteral("Z"));
    EXPECT_TRUE(at("FRM_ARTI")->isVisible());
    type(QStringLiteral("{ESC}"));
    EXPECT_FALSE(at("FRM_ARTI")->isVisible());

    struct Level {
        const char* typed;
        const char* kept;
    };
    auto* level = at<QLineEdit>("CTX_NIVMAX");
    // Decimals are cut, not rounded, so "2,7" becomes 2. Zero, a negative number and 40000 are
    // emptied.
    for (const Level& c : {Level{"6", "6"}, Level{"2,7", "2"}, Level{"0", ""}, Level{"-1", ""}, Level{"40000", ""},
                           Level{"", ""}}) {
        x->activateWindow();
        settle();
        level->setFocus();
        settle();
        level->setText(QString::fromUtf8(c.typed));
        // The field is checked when the focus leaves it, so each case has to enter the field,
        // change it and move on to another control.
        at("CTX_VARPERE")->setFocus();
        settle();
        EXPECT_EQ(level->text(), QString::fromUtf8(c.kept)) << c.typed;
    }

    // A code typed in another letter case is the article's: its bill is exploded.
    at<QLineEdit>("CTX_CODART")->setText(QStringLiteral("r"));
    // The last case above left the level empty, and the run still goes down to B, two levels below
    // R. The first row repeats the code as it was typed, "r".
    x->click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(script->texts(), QStringList());
    EXPECT_EQ(codes(), (QStringList{"r", "  A", "    B"}));
    at<QLineEdit>("CTX_CODART")->setText(QStringLiteral("L"));
    script->answer(ui::vbOK);
    x->click(QStringLiteral("Cmd_OK"));
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_EQ(script->texts().at(0), QStringLiteral("Attention, nomenclature bouclante entre L et L"));
    // L's own row is already in the grid when the loop is met, and it stays there after the
    // message.
    EXPECT_EQ(codes(), QStringList{"L"});
}

// T comes second under R with 1.0066, a quantity whose text changes with the number of decimals,
// next to B's round 6. The number of decimals is set before each opening of the window.
TEST_F(ExplosionWindowTest, quantities_show_the_firm_decimals_and_the_macro_button_waits_hidden) {
    start();
    bills();
    addArticles({{"T", "A"}});
    addLink(QStringLiteral("R"), QStringLiteral("T"), 1.0066, 2);
    // The expected texts hold "#" for the decimal sign, which is replaced by the one in use, so
    // the test passes under either setting.
    const QChar point = services::Virgule_Decimale() ? QLatin1Char(',') : QLatin1Char('.');
    struct Case {
        short decimals;
        const char* whole;    // 6
        const char* rounded;  // 1.0066
    };
    // 1.0066 shows as 1.007 with three decimals, 1.0 with one and 1 with none. The text is
    // rounded, while the value behind the cell must stay whole.
    for (const Case& c : {Case{3, "6#000", "1#007"}, Case{1, "6#0", "1#0"}, Case{0, "6", "1"}}) {
        shell::ParamG.Par_NBRDEC = c.decimals;
        openExplosion();
        at<QLineEdit>("CTX_CODART")->setText(QStringLiteral("R"));
        x->click(QStringLiteral("Cmd_OK"));
        settle();
        ASSERT_EQ(codes(), (QStringList{"R", "  A", "    B", "  T"})) << c.decimals;
        ui::Grid* g = x->grid();
        EXPECT_EQ(g->cellType(FEXPL::cQte, 3), ui::CellType::Number);
        EXPECT_EQ(g->text(FEXPL::cQte, 3), QString::fromLatin1(c.whole).replace(QLatin1Char('#'), point)) << c.decimals;
        EXPECT_EQ(g->text(FEXPL::cQte, 4), QString::fromLatin1(c.rounded).replace(QLatin1Char('#'), point)) << c.decimals;
        EXPECT_DOUBLE_EQ(g->value(FEXPL::cQte, 4).toDouble(), 1.0066) << c.decimals;  // the figure itself is kept
        auto* macro = x->control<QToolButton>(QStringLiteral("TLB_MACRO"));
        ASSERT_NE(macro, nullptr);
        // isVisibleTo() leaves aside whether the window itself is on screen, so a false here means
        // that the button is hidden within the window.
        EXPECT_FALSE(macro->isVisibleTo(x));
        x->click(QStringLiteral("Cmd_Quitter"));
        settle();
    }
}

TEST_F(ExplosionWindowTest, the_valuation_caption_is_a_named_control_that_shows_the_firm_basis) {
    start();
    struct Case {
        const char* basis;
        bool orders;  // the last price taken from purchase orders
        const char* caption;
    };
    // The orders flag turns the caption of basis D into (C). The caption is read in a newly opened
    // window each round, after both settings are in place.
    for (const Case& c : {Case{"P", false, "(P)"}, Case{"D", false, "(D)"}, Case{"D", true, "(C)"}}) {
        SCOPED_TRACE(c.caption);
        shell::ParamG.Par_TYPVALO = QString::fromLatin1(c.basis);
        shell::ParamG.Par_VALOCDE = c.orders;
        openExplosion();
        auto* caption = x->control<QLabel>(QStringLiteral("CTL_TYPVALO"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromLatin1(c.caption));
        x->click(QStringLiteral("Cmd_Quitter"));
        settle();
    }
}

TEST_F(ExplosionWindowTest, a_read_only_profile_runs_and_prints) {
    start();
    bills();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    // The right is lowered in the profile's stored menu entries, then applied to the menu, and the
    // window is opened after that, so it starts with the read-only right in force.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_EXPLOSE'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    openExplosion();
    at<QLineEdit>("CTX_CODART")->setText(QStringLiteral("R"));
    x->click(QStringLiteral("Cmd_OK"));
    settle();
    EXPECT_EQ(codes().size(), 3);
    // Running and printing stay allowed: the print fills TMP_NOM in the local database, which the
    // read-only right must not stop.
    for (const char* name : {"Cmd_OK", "Cmd_Imprimer", "cmd_Excel", "Cmd_Quitter"}) EXPECT_TRUE(at(name)->isEnabled()) << name;
    script->answer(ui::vbNo);
    x->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    EXPECT_EQ(shell::DB_Local.rows(QStringLiteral("SELECT Codart FROM TMP_NOM")).size(), 3u);
    EXPECT_EQ(script->texts(), QStringList{"Confirmation"});
}

}  // namespace
