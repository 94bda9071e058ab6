// The where-used window as the user runs it from the menu: the search into
// the grid, an article used nowhere, a loop, the print, and a read-only profile.

#include "LinksFixture.h"
#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "bom/FAPPART.h"

#include <QKeyEvent>

namespace {

using bom::FAPPART;

// Drives the where-used window: start() and the stored links come first, then openWhereUsed(),
// search() and a comparison of shown() with the expected chains. Printing is checked without
// paper, through the report parameters and the rows left in the local table TMP_NOM. As in the
// base class, each expected box needs its answer queued before the action that raises it.
class WhereUsedWindowTest : public linkstest::LinksTest {
public:
    // Set by openWhereUsed(); the other helpers use it unchecked.
    FAPPART* x = nullptr;

    // The base copies only the template of the link window, so the one this window prints with is
    // added to the program folder here.
    void SetUp() override {
        LinksTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FAPPART"), []() -> ui::Form& { return ui::form<FAPPART>(); });
        QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/IMPAPPART.rpt"), programDir.file(QStringLiteral("IMPAPPART.rpt")));
    }

    // Void because of the ASSERT macros, which return from this helper alone.
    void openWhereUsed() {
        menu->click(QStringLiteral("M_APPART"), 2600);
        settle();
        x = ui::forms().existing<FAPPART>();
        ASSERT_NE(x, nullptr);
        ASSERT_TRUE(x->isVisible());
    }

    QLineEdit* box(const char* name) const { return x->control<QLineEdit>(QString::fromLatin1(name)); }

    // Enter leaves the code box as a user would, before the level is filled in and the search
    // launched. An empty level sets no limit: for X the search then goes on to level 2.
    void search(const QString& code, const QString& level = QString()) {
        x->activateWindow();
        settle();
        box("CTX_CODART")->setFocus();
        box("CTX_CODART")->setText(code);
        type(QStringLiteral("{ENTER}"));
        box("CTX_NIVMAX")->setText(level);
        x->click(QStringLiteral("Cmd_OK"));
        settle();
    }

    // Stops at the first empty row, because the grid keeps 500 rows however few the search fills.
    QStringList shown() const {
        QStringList out;
        for (int r = 1; r <= x->grid()->maxRows() && !x->grid()->text(1, r).isEmpty(); ++r) out << x->grid()->text(1, r);
        return out;
    }

    // Two separate sets: X goes into A and A into B, a chain of two levels, while L and M hold
    // each other and form a loop.
    void bills() {
        addArticles({{"A", "F"}, {"B", "F"}, {"X", "A", nullptr, "Vis"}, {"L", "F"}, {"M", "F"}});
        addLink(QStringLiteral("A"), QStringLiteral("X"));
        addLink(QStringLiteral("B"), QStringLiteral("A"));
        addLink(QStringLiteral("L"), QStringLiteral("M"));
        addLink(QStringLiteral("M"), QStringLiteral("L"));
    }
};

TEST_F(WhereUsedWindowTest, a_search_lists_the_chains_and_prints_them) {
    start();
    bills();
    openWhereUsed();
    search(QStringLiteral("X"));
    // The article itself comes first, then each parent with its level, indented one space more per
    // level.
    EXPECT_EQ(shown(), (QStringList{"X    Vis", "  1: A    Article", "   2: B    Article"}));
    EXPECT_EQ(x->grid()->maxRows(), 500);
    // Limited to level 1, the search drops B and leaves X and A.
    search(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_EQ(shown().size(), 2);

    services::RptParams p;
    // The parameters are copied while the question is on screen, when the report has been
    // prepared. The answer No then ends that step.
    script->answer(ui::vbNo, [&p] { p = services::RPT_Params; });
    x->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    // The title is a quoted text inside a report formula, so each apostrophe in it is doubled.
    EXPECT_EQ(p.RPT_Formule_Val[1], QStringLiteral("'CAS D''EMPLOI DE L''ARTICLE X'"));
    // Two rows, as in the grid: the print follows the last search, the one limited to level 1.
    EXPECT_EQ(shell::DB_Local.rows(QStringLiteral("SELECT libart FROM TMP_NOM")).size(), 2u);

    // B is in no bill and L is in a loop. Each search raises one box, so each gets its answer just
    // before it.
    script->answer(ui::vbOK);
    search(QStringLiteral("B"));
    script->answer(ui::vbOK);
    search(QStringLiteral("L"));
    // The first text is the print question, which is why the two messages are read at 1 and 2.
    ASSERT_EQ(script->texts().size(), 3);
    EXPECT_EQ(script->texts().at(1), QStringLiteral("B n'est le composant de personne!"));
    EXPECT_EQ(script->texts().at(2), QStringLiteral("Attention, nomenclature bouclante entre L et M"));
    // The chain stops at M, whose parent is L again. What was found before the loop stays on show.
    EXPECT_EQ(shown(), (QStringList{"L    Article", "  1: M    Article"}));
}

TEST_F(WhereUsedWindowTest, the_pick_list_jumps_picks_and_closes) {
    start();
    // In code order: 7X, A, B1, C. The jumps and row offsets below count on it.
    addArticles({{"A", "F"}, {"B1", "A", nullptr, "Boulon", "KG"}, {"C", "A", nullptr, "Came", "M"}, {"7X"}});
    openWhereUsed();
    auto* frame = x->control<QWidget>(QStringLiteral("FRM_ARTI"));
    auto* list = x->control<ui::Grid>(QStringLiteral("DBG_ListeArti"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->maxCols(), 5);
    x->activateWindow();
    settle();
    // The button opens the list; a letter goes to the first code from it on, Enter picks the row.
    x->click(QStringLiteral("Cmd_Lst_Codart"));
    settle();
    ASSERT_TRUE(frame->isVisible());
    // The focus may be on the grid or on a widget inside it; either way the keys typed next reach
    // the list.
    EXPECT_TRUE(list->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == list);
    type(QStringLiteral("B"));
    EXPECT_EQ(list->text(1, list->activeRow()), QStringLiteral("B1"));
    type(QStringLiteral("{ENTER}"));
    EXPECT_FALSE(frame->isVisible());
    // The pick fills the label and unit along with the code, and gives the focus back to the code
    // box.
    EXPECT_EQ(box("CTX_CODART")->text(), QStringLiteral("B1"));
    EXPECT_EQ(box("CTX_LIBART")->text(), QStringLiteral("Boulon"));
    EXPECT_EQ(box("CTX_UNITE")->text(), QStringLiteral("KG"));
    EXPECT_EQ(QApplication::focusWidget(), box("CTX_CODART"));
    // F4 opens it; Esc and the close button close it, nothing picked.
    for (const char* closing : {"{ESC}", "Cmd_FermerArti"}) {
        type(QStringLiteral("{F4}"));
        ASSERT_TRUE(frame->isVisible()) << closing;
        type(QStringLiteral("Z"));  // past the last code: the last article
        EXPECT_EQ(list->text(1, list->activeRow()), QStringLiteral("C")) << closing;
        // The brace tells a key to type from the name of a button to click.
        if (closing[0] == '{')
            type(QString::fromLatin1(closing));
        else
            x->click(QString::fromLatin1(closing));
        settle();
        EXPECT_FALSE(frame->isVisible()) << closing;
        // The list stood on C when it was closed, so B1 still in the box shows that closing does
        // not pick.
        EXPECT_EQ(box("CTX_CODART")->text(), QStringLiteral("B1")) << closing;
        EXPECT_EQ(QApplication::focusWidget(), box("CTX_CODART")) << closing;
    }
    // A double click picks its row; a keypad digit jumps too.
    type(QStringLiteral("{F4}"));
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &seven);
    settle();
    EXPECT_EQ(list->text(1, list->activeRow()), QStringLiteral("7X"));
    // Three rows below 7X, past A and B1.
    list->setActiveCell(1, list->activeRow() + 3);  // C
    // The signal is sent directly, in place of two mouse clicks at a computed spot.
    emit list->dblClick(1, list->activeRow());
    settle();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(box("CTX_CODART")->text(), QStringLiteral("C"));
    EXPECT_EQ(box("CTX_UNITE")->text(), QStringLiteral("M"));
    // Opening, jumping, picking and closing raise no box at all.
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(WhereUsedWindowTest, a_read_only_profile_searches_and_prints) {
    start();
    bills();
    // Read access is set on this one menu item and applied before the window opens, so the window
    // is opened under it. Searching and printing write no bill, so both must still work.
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_APPART'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    openWhereUsed();
    search(QStringLiteral("X"));
    EXPECT_EQ(shown().size(), 3);
    script->answer(ui::vbNo);
    x->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    // Three rows this time, since the search had no level limit: X, A and B.
    EXPECT_EQ(shell::DB_Local.rows(QStringLiteral("SELECT libart FROM TMP_NOM")).size(), 3u);
    EXPECT_EQ(script->texts(), QStringList{"Confirmation"});
}

}  // namespace

// A load step that fails is told under the window's name and the load goes
// on with the next steps: here the article list cannot be read, and the
// caption still takes the data folder's name.
TEST_F(WhereUsedWindowTest, a_load_step_that_fails_is_told_and_the_load_goes_on) {
    start();
    // The rename comes after the start, which needs the database in order, and before the window
    // opens, so that the load is the step that meets the missing table.
    shell::DB_Stock.execute(QStringLiteral("ALTER TABLE TARTI RENAME TO TARTI_ABSENT"));
    // One answer for one message. A second failing step would raise a box without an answer.
    script->answer(ui::vbOK);
    openWhereUsed();
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts()[0].startsWith(QStringLiteral("FAPPART (Form Load): "))) << script->texts()[0].toStdString();
    // The folder name stands at the end of the caption after 20 spaces. Finding it there shows
    // that the load went past the step that failed.
    EXPECT_TRUE(x->caption().endsWith(QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees)) << x->caption().toStdString();
}
