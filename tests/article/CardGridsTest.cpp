// The article card's grids: the list (derived columns, colours, first-letter
// jump, opening the card, list operations from the mouse), the panels' grids
// and the composition tree.

#include "CardFixture.h"

#include "shell/Globals.h"
#include "shell/WindowOpeners.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

using namespace cardtest;

namespace {

// The grid gives the colour of one cell at a time, the one named by its row and column, so both
// are set before the read. The grid stays on that cell afterwards.
QColor foreColor(ui::Grid* g, int col, int row) {
    g->setRow(row);
    g->setCol(col);
    return g->foreColor();
}

// Column 1 holds the code and row 0 the headers, so the search runs from 1 to maxRows inclusive.
// An unknown code gives -1, which a caller must rule out before using the result as a row.
int rowOf(ui::Grid* g, const QString& code) {
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->text(1, r) == code) return r;
    return -1;
}

// A stand-in for the bill-of-materials window, which another subsystem brings.
class FLIEN : public ui::Form {
public:
    // The name is the one under which the composition test registers both the opener and the modal
    // handler; all three have to agree.
    FLIEN() : ui::Form(QStringLiteral("FLIEN")) {}
};

}  // namespace

TEST_F(CardTest, the_list_derives_its_stock_columns_and_colours_its_prices_and_made_articles) {
    start();
    addArticles({{"A1", "Vis", "A", 5, 2, 10, 10, 12}, {"F1", "Cadre", "F", -3, 1, 8, 7.5, 9}});
    openCard();
    ui::Grid* g = card->list();
    const int a = rowOf(g, QStringLiteral("A1")), f = rowOf(g, QStringLiteral("F1"));
    // Fatal checks, because a row of -1 would otherwise be passed to every grid read below.
    ASSERT_GT(a, 0);
    ASSERT_GT(f, 0);
    struct Case {
        int row, col;
        double value;
    };
    // Physical stock is available plus reserved: 5 + 2 = 7 for A1 and -3 + 1 = -2 for F1. The
    // second article shows that a negative stock is kept, not brought up to zero.
    for (const Case& c : {Case{a, 6, 7}, Case{a, 7, 5}, Case{a, 13, 2}, Case{f, 6, -2}, Case{f, 7, -3}, Case{f, 13, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_DOUBLE_EQ(g->value(c.col, c.row).toDouble(), c.value);
    }
    EXPECT_EQ(g->text(6, 0), QStringLiteral("Stock phys."));
    EXPECT_EQ(g->text(7, 0), QStringLiteral("Disponible"));
    EXPECT_EQ(g->text(13, 0), QStringLiteral("Réservé"));
    struct Colour {
        int row, col;
        QColor colour;
    };
    // Each article has a first sales price that does not exceed its PMP (10 against 10, 7.5
    // against 8) and a second that does (12 against 10, 9 against 8). Red is expected for the
    // first, so equality counts as red too. Columns 1 and 11 depend on the type instead: blue for
    // F, black for A.
    for (const Colour& c : {Colour{a, 18, Qt::red}, Colour{a, 19, Qt::black}, Colour{f, 18, Qt::red},
                            Colour{f, 19, Qt::black}, Colour{a, 1, Qt::black}, Colour{a, 11, Qt::black},
                            Colour{f, 1, Qt::blue}, Colour{f, 11, Qt::blue}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(foreColor(g, c.col, c.row), c.colour);
    }
    // Reading the rows changed nothing the card would count as an edit.
    EXPECT_FALSE(g->changeMade());
}

TEST_F(CardTest, a_letter_or_digit_in_the_code_column_jumps_to_the_first_code_at_or_after_it) {
    start();
    addArticles({{"10"}, {"31"}, {"A1"}, {"b2"}, {"C1"}});
    openCard();
    ui::Grid* g = card->list();
    struct Case {
        const char* name;
        int column;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
    };
    // The target is the first code not below the typed character, whatever its case: B finds b2,
    // and 0 finds 10 although no code starts with 0. Z is beyond every code, so the last one is
    // taken. In column 2 the same kind of key must leave the article alone.
    const Case cases[] = {
        {"letter B", 1, Qt::Key_B, Qt::ShiftModifier, "B", "b2"},
        {"keypad 3", 1, Qt::Key_3, Qt::KeypadModifier, "3", "31"},
        {"digit 0", 1, Qt::Key_0, Qt::NoModifier, "0", "10"},
        {"no match lands last", 1, Qt::Key_Z, Qt::ShiftModifier, "Z", "C1"},
        {"other column", 2, Qt::Key_C, Qt::ShiftModifier, "C", "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from A1, which is row 3 of the sorted list, so that no result
        // depends on where the case before it landed.
        card->data()->findFirst(QStringLiteral("TARTI_CODART = 'A1'"));
        g->setActiveCell(c.column, 3);
        emit g->click(c.column, 3);
        card->activateWindow();
        g->view()->setFocus();
        // Building the event by hand sets key, modifiers and text separately, which lets the
        // keypad 3 arrive as Key_3 with the keypad modifier. sendEvent delivers it at once and
        // does not take ownership, so a local event is enough.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(g->view(), &press);
        settle();
        EXPECT_EQ(currentCode(), c.expected);
        if (c.column == 1) EXPECT_EQ(g->text(1, g->activeRow()), c.expected);
    }
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(CardTest, a_double_click_or_enter_opens_the_card_on_the_article_of_the_row) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Ecrou"}});
    // Each article gets a plan number made from its own code, so Ancien_NumPlan tells which
    // article the card last loaded: PL-A1 on opening, PL-B1 after the double click.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_NUMPLAN = 'PL-' || TARTI_CODART"));
    openCard();
    ui::Grid* g = card->list();
    EXPECT_EQ(card->Ancien_NumPlan, QStringLiteral("PL-A1"));
    emit g->dblClick(1, 0);  // the header row
    settle();
    EXPECT_EQ(card->onglets()->tab(), 0);

    // The article opened is the one of the row, not of the column: the double click is in column
    // 2, and B1 is still found from row 2.
    g->setActiveCell(2, 2);
    emit g->dblClick(2, 2);
    settle();
    EXPECT_EQ(card->onglets()->tab(), 1);
    EXPECT_EQ(currentCode(), QStringLiteral("B1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_TARTI_LIBART")->text(), QStringLiteral("Ecrou"));
    EXPECT_EQ(card->Ancien_NumPlan, QStringLiteral("PL-B1"));
    EXPECT_TRUE(ctl<QLineEdit>("CTX_TARTI_CODART")->hasFocus());
    EXPECT_FALSE(ctl("Pic_boutons_2")->isHidden());

    // F8 in the code box leads back to the list tab, from which Enter on row 1 must open A1 just
    // as a double click would.
    typeKeys(ctl("CTX_TARTI_CODART"), QStringLiteral("{F8}"));
    EXPECT_EQ(card->onglets()->tab(), 0);
    g->setActiveCell(1, 1);
    typeKeys(g->view(), QStringLiteral("{ENTER}"));
    EXPECT_EQ(card->onglets()->tab(), 1);
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(CardTest, a_right_click_opens_the_selection_on_a_header_and_the_search_on_a_cell) {
    start();
    addArticles({{"A1", "Vis"}, {"B1", "Ecrou"}});
    openCard();
    ui::Grid* g = card->list();
    struct Case {
        const char* name;
        int col, row;
        QStringList modal;
        QStringList messages;
    };
    const Case cases[] = {
        {"header of Libellé", 2, 0, {"FSELECT"}, {}},
        {"cell of Libellé", 2, 1, {"FCHERCHE"}, {}},
        {"derived column", 6, 1, {}, {"Opération impossible sur cette colonne."}},
        {"row headers", 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case empties the lists of modal forms and texts, so the
        // comparisons below see this case alone.
        newScript();
        // Both dialogs get a handler in every case, so opening the wrong one shows up as a
        // difference in modalForms(). The handler unloads the form at once, as nobody is there to
        // close it.
        for (const char* dialog : {"FSELECT", "FCHERCHE"})
            script->onModal(QString::fromLatin1(dialog), [](ui::Form& f) { f.unload(); });
        // One OK is queued per expected message, before the click that raises it. A message beyond
        // these has no answer and fails the test.
        for (int i = 0; i < c.messages.size(); ++i) script->answer(ui::vbOK);
        emit g->rightClick(c.col, c.row, g->mapToGlobal(QPoint(40, 30)));
        settle();
        EXPECT_EQ(script->modalForms(), c.modal);
        EXPECT_EQ(script->texts(), c.messages);
        // The clicked column becomes the active one even when the operation is refused, as on
        // derived column 6. Column 0 is the row headers, so nothing is asked of the active column
        // there.
        if (c.col > 0) {
            EXPECT_EQ(card->Colonne_Active, c.col);
            EXPECT_EQ(g->activeCol(), c.col);
        }
    }
}

TEST_F(CardTest, panel_grids_show_entries_under_their_destination_and_choose_codes) {
    start();
    addArticles({{"A1"}});
    // Both movements store their place in the same field, TMVTS_MAG1. The movement code decides
    // where the grid shows it: E puts A01P01 under the destination in column 8, S puts A02P02
    // under the origin in column 6.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_MAG1) "
                                           "VALUES ('A1', 'E', 5, 'A01P01'), ('A1', 'S', 2, 'A02P02')"));
    openCard();
    auto* history =
        openPanel("FRM1_HISTO", 0, "DBD_Tmvts_Liste",
                  QStringLiteral("select * from TMVTS where TMVTS_CODART = ? order by TMVTS_CODMVT"), {QStringLiteral("A1")}, "DBG_TMVTS");
    struct Row {
        int row;
        QString origin, destination;
        QColor fore;
    };
    // The query sorts by movement code, so E is row 1 and S is row 2. Only the entry is blue.
    for (const Row& r : {Row{1, "", "A01P01", Qt::blue}, Row{2, "A02P02", "", Qt::black}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(history->text(6, r.row), r.origin);
        EXPECT_EQ(history->text(8, r.row), r.destination);
        EXPECT_EQ(foreColor(history, 3, r.row), r.fore);
    }
    // Esc closes the panel and gives the focus back to the code.
    typeKeys(history->view(), QStringLiteral("{ESC}"));
    EXPECT_TRUE(ctl("FRM1_HISTO")->isHidden());
    EXPECT_TRUE(ctl("CTX_TARTI_CODART")->hasFocus());

    // Quality indicators: a code the field holds already beeps.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TINDQ"));
    // With the table emptied first, row 1 is the indicator Q, the one both choices below pick.
    shell::DB_Stock.execute(
        QStringLiteral("INSERT INTO TINDQ (TINDQ_CodIndq, TINDQ_Texte) VALUES ('Q', 'Qualité'), ('R', 'Retour')"));
    auto* indicators = ctl<ui::DataControl>("DBD_TINDQ");
    indicators->refresh();
    auto* field = ctl<QLineEdit>("CTX_TARTI_CODINDQ");
    auto* grid = ctl<ui::Grid>("DBG_INDQ");
    struct Choice {
        const char* held;
        int row;
        const char* after;
        int beeps;
    };
    // Held " R " loses its spaces and gains Q, giving "RQ" without a beep. Held "RQ" already
    // contains Q, so it stays as it is and beeps once. The panel closes in both cases.
    for (const Choice& c : {Choice{" R ", 1, "RQ", 0}, Choice{"RQ", 1, "RQ", 1}}) {
        SCOPED_TRACE(c.held);
        field->setText(QString::fromLatin1(c.held));
        ctl("FRM_INDQ")->show();
        grid->setActiveCell(1, c.row);
        // The script counts beeps over the whole test, so only the difference belongs to this
        // choice.
        const int before = script->beeps();
        typeKeys(grid->view(), QStringLiteral("{ENTER}"));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(script->beeps() - before, c.beeps);
        EXPECT_TRUE(ctl("FRM_INDQ")->isHidden());
    }
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardTest, a_new_history_row_takes_the_card_code_while_it_has_a_date) {
    start();
    addArticles({{"A1"}});
    openCard();
    auto* g = openPlanHistory(QStringLiteral("A1"));
    // The article has no history yet, so rows are added for the typing below to have somewhere to
    // go.
    g->setMaxRows(3);
    emit g->click(1, 1);
    EXPECT_TRUE(g->editModePermanent());
    // Only the date and the two plan numbers are typed; the article code in column 4 is filled in
    // by the card. Down leaves the row, and the count that follows looks in the table itself to
    // see that the row was stored.
    typeKeys(g->view(), QStringLiteral("01/02/2025{TAB}P-1{TAB}P-2{DOWN}"));
    EXPECT_EQ(g->text(4, 1), QStringLiteral("A1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM THISTNP WHERE THISTNP_CODART = 'A1' AND "
                                   "THISTNP_NOUVEAU = 'P-2'")),
              1);
    // The date cleared: the row no longer belongs to the article.
    g->setText(1, 1, QString());
    bool stay = false;
    // Leaving the date for column 2 of the same row is enough to clear the code; the row itself
    // need not be left.
    emit g->leaveCell(1, 1, 2, 1, stay);
    EXPECT_EQ(g->text(4, 1), QString());

    // A click on the row header selects the row, Delete removes it after confirmation.
    emit g->click(0, 1);
    EXPECT_FALSE(g->editModePermanent());
    EXPECT_TRUE(g->isBlockSelected());
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardTest, a_click_in_the_composition_opens_the_links_only_for_a_made_article) {
    start();
    addArticles({{"F1", "Cadre", "F"}, {"A1", "Vis", "A"}});
    // The opener has to be known before the click on the made article, which asks for this window
    // by name.
    shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<FLIEN>(); });
    openCard();
    auto* tree = ctl<ui::TreeView>("Trw_NOM");
    const int root = tree->addNode(0, QStringLiteral("F1"));
    // A node's text begins with the article code, padded with spaces before the rest. The click
    // must yield the bare code, "A1", in Lien_Pere.
    const int bought = tree->addNode(root, QStringLiteral("A1                  2 Vis"));
    const int made = tree->addNode(root, QStringLiteral("F1                  1 Cadre"));
    QStringList shownFor;
    // Lien_Pere is noted while the window is open, which shows that it was set before the window
    // was called and not after.
    script->onModal(QStringLiteral("FLIEN"), [&](ui::Form& f) {
        shownFor << shell::Lien_Pere;
        f.unload();
    });
    tree->clickNode(bought);
    settle();
    // A bought article still updates Lien_Pere, but no window opens for it.
    EXPECT_TRUE(script->modalForms().isEmpty());
    EXPECT_EQ(shell::Lien_Pere, QStringLiteral("A1"));
    tree->clickNode(made);
    settle();
    EXPECT_EQ(script->modalForms(), QStringList({"FLIEN"}));
    EXPECT_EQ(shownFor, QStringList({"F1"}));
}

TEST_F(CardTest, the_supplier_and_tariff_panels_close_by_their_keys) {
    start();
    addArticles({{"A1"}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    shell::DB_Achat.execute(QStringLiteral(
        "INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES ('FOUR1', 'Visserie'), ('FOUR2', 'Emballages')"));
    auto* suppliers = ctl<ui::DataControl>("DBD_TFOU");
    // The suppliers were inserted after the card opened, so the data control has to read its table
    // again before the grid can offer them.
    suppliers->refresh();
    auto* grid = ctl<ui::Grid>("DBG_TFOU");
    // The Enter case chooses row 2, so a shorter list would make it meaningless.
    ASSERT_GE(grid->maxRows(), 2);
    auto* field = ctl<QLineEdit>("CTX_TARTI_FOURN");
    struct Case {
        const char* name;
        std::function<void()> act;
        int row;  // the row whose supplier is chosen; 0: none
    };
    const Case cases[] = {
        {"Enter", [&] { typeKeys(grid->view(), QStringLiteral("{ENTER}")); }, 2},
        {"double click", [&] { emit grid->dblClick(1, 1); }, 1},
        {"Esc", [&] { typeKeys(grid->view(), QStringLiteral("{ESC}")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text that is no supplier code: Enter and the double click must replace it, and Esc
        // must leave it untouched.
        field->setText(QStringLiteral("AVANT"));
        ctl("FRM_FOURN")->show();
        grid->setActiveCell(1, c.row == 0 ? 1 : c.row);
        c.act();
        settle();
        EXPECT_TRUE(ctl("FRM_FOURN")->isHidden());
        EXPECT_EQ(field->text(), c.row == 0 ? QStringLiteral("AVANT") : grid->text(1, c.row));
    }
    // A known supplier in the box: leaving it for the tariffs offers no list.
    field->setText(QStringLiteral("FOUR1"));
    // Esc in the tariffs empties their query.
    auto* tariffs = ctl<ui::DataControl>("DBD_TARIFS");
    // The query is set first so that an empty record source after Esc can only come from closing
    // the panel.
    tariffs->setRecordSource(QStringLiteral("select * from TTRF"));
    ctl("Frm_tarifs")->show();
    typeKeys(ctl<ui::Grid>("DBG_Tarifs")->view(), QStringLiteral("{ESC}"));
    EXPECT_TRUE(ctl("Frm_tarifs")->isHidden());
    EXPECT_EQ(tariffs->recordSource(), QString());
    // The supplier box was filled by code, so the card is cancelled before the last check, which
    // also covers any box the cancel itself might raise.
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}
