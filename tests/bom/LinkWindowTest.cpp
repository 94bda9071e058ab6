// The link entry window opened from its menu item on a suite folder: loading
// and saving bills, the checks of a component cell, the row keys and dragged
// rows, the hand-over from the article card, the read-only profile.

#include "LinksFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "services/FCOMPART.h"
#include "shell/Globals.h"
#include "WritingPeer.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include "platform/ui/BoundControls.h"
#include "platform/ui/GridModel.h"

using namespace linkstest;

namespace {

// Told whenever another bill, another variant, the card's article or a quit is asked for while the
// grid holds unsaved changes.
const QString kPending = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");

}  // namespace

// Goes through typing alone: the first code is typed into a grid without rows, {DOWN} adds the
// second row, and {F10} saves. bill() gives each stored link as component/variant@position.
TEST_F(LinksTest, a_bill_typed_row_by_row_is_saved_with_the_positions_of_its_rows) {
    start();
    addArticles({{"P1", "F"}, {"C1"}, {"C2"}, {"C3"}});
    open();
    loadBill(QStringLiteral("P1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_TYPE")->text(), QStringLiteral("F"));
    EXPECT_EQ(grid()->maxRows(), 0);
    typeIn(FLIEN::cFils, 1, QStringLiteral("C1{TAB}"));
    // Leaving the component cell fills the rest of the row: variant 00 as the default, and the
    // unit from the article.
    EXPECT_EQ(grid()->text(FLIEN::cVar, 1), QStringLiteral("00"));
    EXPECT_EQ(grid()->text(FLIEN::cUnite, 1), QStringLiteral("U"));
    EXPECT_TRUE(w->modifSaisie());
    type(QStringLiteral("{DOWN}"));
    EXPECT_EQ(grid()->maxRows(), 2);
    // The cursor goes to the component cell of the new row, so the code can be typed at once. Two
    // tabs then pass over the variant and reach the quantity.
    type(QStringLiteral("C2{TAB}{TAB}2,5{TAB}"));
    EXPECT_DOUBLE_EQ(grid()->value(FLIEN::cQte, 2).toDouble(), 2.5);
    type(QStringLiteral("{F10}"));
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C1/00@1", "C2/00@2"}));
    EXPECT_FALSE(w->modifSaisie());
    EXPECT_EQ(script->texts(), QStringList());
}

// Each case starts from a stored bill of OLD alone. A good save replaces it, and a refused one
// must leave OLD/00@1 in the file and the typed rows in the grid.
TEST_F(LinksTest, the_save_stores_the_filled_rows_or_refuses_and_leaves_the_stored_bill_as_it_was) {
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> rows;  // component, variant, start date
        QStringList stored;                          // the bill afterwards
        QString message;                             // the box shown, empty for none
    };
    const QStringList before{"OLD/00@1"};
    // A position is the row number in the grid, so C2 typed on row 3 is stored as @3 and the gaps
    // stay. An empty variant is stored as 00. A grid without a component is saved as well and
    // removes the bill.
    const Case cases[] = {
        {"rows 2 and 4 empty", {{"C1", "00", ""}, {"", "", ""}, {"C2", "", ""}, {"", "", ""}, {"C3", "01", "01/02/24"}},
         {"C1/00@1", "C2/00@3", "C3/01@5"}, {}},
        {"no component", {{"", "", ""}}, {}, {}},
        {"same component and variant twice", {{"C1", "00", ""}, {"C1", "00", ""}}, before,
         QStringLiteral("Cmd_Update/Err_update : ")},
        {"a start date that is no date", {{"C1", "00", "32/13/24"}}, before, QStringLiteral("Cmd_Update/Err_update : ")},
        {"a loop three levels down", {{"C1", "00", ""}, {"L1", "00", ""}}, before,
         QStringLiteral("Attention, nomenclature bouclante entre P1 et L1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"OLD"}, {"C1"}, {"C2"}, {"C3"}, {"L1", "F"}, {"L2", "F"}, {"L3", "F"}});
        addLink(QStringLiteral("P1"), QStringLiteral("OLD"));
        // L1 → L2 → L3 → P1, in other variants and out of date: still a loop.
        addLink(QStringLiteral("L1"), QStringLiteral("L2"), 1, 1, QStringLiteral("02"));
        addLink(QStringLiteral("L2"), QStringLiteral("L3"));
        // The last link names the parent as "p1", so the search for a loop must also disregard the
        // letter case.
        addLink(QStringLiteral("L3"), QStringLiteral("p1"), 1, 1, QStringLiteral("00"), QStringLiteral("03"));
        shell::DB_Stock.execute(QStringLiteral("UPDATE TLIEN SET TLIEN_FinApplic = ? WHERE TLIEN_PERE = 'L3'"),
                                {QDate(2001, 1, 1)});
        open();
        loadBill(QStringLiteral("P1"));
        ui::Grid* g = grid();
        // The loaded OLD row is overwritten by the first typed row, so a save that goes through
        // also has to delete the stored link to OLD.
        g->setMaxRows(int(c.rows.size()));
        for (int r = 1; r <= int(c.rows.size()); ++r) {
            g->setText(FLIEN::cFils, r, QString::fromUtf8(c.rows[r - 1][0]));
            g->setText(FLIEN::cVar, r, QString::fromUtf8(c.rows[r - 1][1]));
            g->setText(FLIEN::cDeb, r, QString::fromUtf8(c.rows[r - 1][2]));
        }
        focus(g);  // the rows typed in the grid, where the load left the workstation combo
        // The cursor stands on a quantity, so the save is not preceded by the check of a component
        // cell still being typed.
        g->setActiveCell(FLIEN::cQte, 1);
        const QStringList typed = column();
        if (!c.message.isEmpty()) script->answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        settle();
        EXPECT_EQ(bill(QStringLiteral("P1")), c.stored);
        if (c.message.isEmpty()) {
            EXPECT_EQ(script->texts(), QStringList());
            QStringList shown;
            // Cuts "C1/00@1" down to "C1". After a good save the grid shows the filled rows alone:
            // the case with five rows ends with three.
            for (const QString& s : c.stored) shown << s.section(QLatin1Char('/'), 0, 0);
            EXPECT_EQ(column(), shown);
        } else {
            ASSERT_EQ(script->texts().size(), 1);
            EXPECT_TRUE(script->texts().at(0).startsWith(c.message)) << script->texts().at(0).toStdString();
            EXPECT_EQ(column(), typed);  // the grid as typed
        }
        nextCase();
    }
}

// Neither workstation can see the loop when it loads its bill: it exists only once both links are
// stored. The loop check must therefore read the file after the other save has committed.
TEST_F(LinksTest, two_workstations_saving_crossed_bills_at_once_store_no_loop) {
    struct Case {
        const char* name;
        const char* other;  // the parent whose link to C the other workstation commits
        const char* shown;  // the loop told, empty for none
    };
    const Case cases[] = {
        {"P → C while C → P is saved", "P", "Attention, nomenclature bouclante entre C et P"},
        {"Q → C while C → P is saved: no loop, the save goes through", "Q", ""},
    };
    // The link is written straight into the file through another connection, so this window gets
    // no notice of it.
    const QString otherSave = QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                             "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES ('%1', '00', 'C', '00', 1, 1)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P", "F"}, {"Q", "F"}, {"C", "F"}});
        open();
        loadBill(QStringLiteral("C"));
        ui::Grid* g = grid();
        g->setMaxRows(1);
        g->setText(FLIEN::cFils, 1, QStringLiteral("P"));
        g->setText(FLIEN::cVar, 1, QStringLiteral("00"));
        g->setActiveCell(FLIEN::cQte, 1);
        // The other workstation's save of its bill holds the lock until its
        // commit; this save waits for it and checks the file as it then is.
        testsupport::LaterCommit other;
        ASSERT_TRUE(other.start(shell::DB_Stock.path(), 1500, {otherSave.arg(QString::fromUtf8(c.other))}));
        // An empty text marks the case without a loop, where no answer is queued because no box is
        // expected.
        const bool loop = *c.shown != 0;
        if (loop) script->answer(ui::vbOK);
        w->click(QStringLiteral("Cmd_Update"));
        settle();
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(script->texts(), loop ? QStringList{QString::fromUtf8(c.shown)} : QStringList());
        // With P → C committed first, C → P would close a loop and nothing is stored. With Q → C
        // the chain is Q → C → P, which has an end, so P/00@1 is stored. The other workstation's
        // link stays in both cases.
        EXPECT_EQ(bill(QStringLiteral("C")), loop ? QStringList() : QStringList{"P/00@1"});
        EXPECT_EQ(bill(QString::fromUtf8(c.other)), QStringList{"C/00@1"});
        nextCase();
    }
}

// The tested code is typed on row 2, below the stored C2. A refused code must empty its own row
// and leave row 1 alone.
TEST_F(LinksTest, a_component_cell_left_is_checked_and_a_refused_row_is_cleared) {
    struct Case {
        const char* name;
        const char* typed;
        QStringList answers;  // "OK" or "Cancel" for each box, in order
        QString box;          // the first box's text, empty for none
        QString left;         // column 1 of the row afterwards
        QString unit;         // column 8 afterwards
        const char* listAt = nullptr;  // the component list shown on this article
    };
    const QString lfcr = QStringLiteral("\n\r");
    // A code that matches no article exactly opens the list instead of a box: "c1" stands on C1,
    // and "ZZ", which sorts after the codes here, on the last one, R1. R1 is refused although its
    // link to P1 belongs to R1's variant 04.
    const Case cases[] = {
        {"an article", "C1", {}, {}, "C1", "kg"},
        {"the parent itself", "P1", {"OK"}, "L'article père ne peut être sélectionné.", "", ""},
        {"a component of another row", "C2", {"OK"}, "Cet article existe déjà", "", ""},
        {"another letter case", "c1", {}, {}, "", "", "C1"},
        {"an unknown code", "ZZ", {}, {}, "", "", "R1"},
        {"a direct reverse link", "R1", {"OK"},
         "L'article [P1] est un composant de [R1]." + lfcr + "Cet article ne peut être sélectionné.", "", ""},
        {"a made kit", "K1", {"OK"}, "L'article K1 est un KIT." + lfcr + "Il ne peut être sélectionné.", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"C1", "A", nullptr, "Vis", "kg"}, {"C2"}, {"R1", "F"}, {"K1", "F", "KIT"}});
        addLink(QStringLiteral("P1"), QStringLiteral("C2"));
        addLink(QStringLiteral("R1"), QStringLiteral("P1"), 1, 1, QStringLiteral("04"));
        open();
        loadBill(QStringLiteral("P1"));
        for (const QString& a : c.answers) script->answer(a == QLatin1String("OK") ? ui::vbOK : ui::vbCancel);
        focus(grid());  // from the workstation combo, where the load leaves the focus
        type(QStringLiteral("{DOWN}"));
        // The tab is what triggers the check. When the component list opens instead, the typed
        // code is taken out of the cell.
        typeIn(FLIEN::cFils, 2, QString::fromUtf8(c.typed) + QStringLiteral("{TAB}"));
        // value(0) gives an empty string when no box was shown, so a missing message fails the
        // comparison and does not stop the run.
        if (c.box.isEmpty())
            EXPECT_EQ(script->texts(), QStringList());
        else
            EXPECT_EQ(script->texts().value(0), c.box);
        EXPECT_EQ(grid()->text(FLIEN::cFils, 2), c.left);
        EXPECT_EQ(grid()->text(FLIEN::cUnite, 2), c.unit);
        EXPECT_EQ(ctl("FRM_ListArtiFils")->isVisible(), c.listAt != nullptr);
        EXPECT_EQ(grid()->text(FLIEN::cFils, 1), QStringLiteral("C2"));
        if (c.listAt) {
            auto* list = ctl<ui::Grid>("DBG_ListArtiFils");
            EXPECT_EQ(list->text(1, list->activeRow()), QString::fromUtf8(c.listAt));
            EXPECT_EQ(script->beeps(), 1);
        }
        nextCase();
    }
}

// The parent P1 is itself a kit. The answer to the question decides whether C1's article gets the
// sub-type KIT, which is read back from the article file.
TEST_F(LinksTest, the_kit_rules_under_a_kit_parent_ask_before_making_a_component_a_kit_member) {
    struct Case {
        const char* name;
        const char* sousType;  // of the component; nullptr: Null
        bool picked;           // from the component list, else typed
        int answer;            // 0: no question expected
        bool filled;           // the row filled after leaving the cell once
        const char* stored;    // the component's sub-type afterwards
    };
    // Null and empty differ for a typed code: Null passes without a question and stays Null, while
    // empty asks. A code picked from the list asks for Null too. After OK on a typed code the
    // sub-type is already written, but the row is not yet filled.
    const Case cases[] = {
        {"typed, Null sub-type", nullptr, false, 0, true, nullptr},
        {"typed, empty sub-type, OK", "", false, ui::vbOK, false, "KIT"},
        {"typed, empty sub-type, Cancel", "", false, ui::vbCancel, false, ""},
        {"typed, kit member", "KIT", false, 0, true, "KIT"},
        {"picked, Null sub-type, OK", nullptr, true, ui::vbOK, true, "KIT"},
        {"picked, other sub-type, Cancel", "AUT", true, ui::vbCancel, false, "AUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F", "KIT"}, {"C1", "A", c.sousType}});
        open();
        loadBill(QStringLiteral("P1"));
        if (c.answer) script->answer(c.answer);
        if (c.picked) {
            typeIn(FLIEN::cFils, 1, QStringLiteral("{F4}"));
            ASSERT_TRUE(ctl("FRM_ListArtiFils")->isVisible());
            auto* list = ctl<ui::Grid>("DBG_ListArtiFils");
            list->setActiveCell(1, 1);
            ASSERT_EQ(list->text(1, 1), QStringLiteral("C1"));
            type(QStringLiteral("{ENTER}"));
            // Cancel leaves the list open so that another article can be picked. After OK the list
            // closes with the code in the cell, and the tab then leaves the cell so that the row
            // is filled.
            if (c.answer == ui::vbCancel) {
                EXPECT_TRUE(ctl("FRM_ListArtiFils")->isVisible());
            } else {
                EXPECT_FALSE(ctl("FRM_ListArtiFils")->isVisible());
                type(QStringLiteral("{TAB}"));
            }
        } else {
            typeIn(FLIEN::cFils, 1, QStringLiteral("C1{TAB}"));
        }
        EXPECT_EQ(script->texts().size(), c.answer ? 1 : 0) << script->texts().join(QLatin1Char('|')).toStdString();
        if (c.answer)
            EXPECT_TRUE(script->texts().at(0).startsWith(QStringLiteral("L'article C1 n'a pas le sous-type 'KIT'")));
        // The type column shows whether the row was filled: it takes C1's type A, or stays empty.
        EXPECT_EQ(grid()->text(FLIEN::cType, 1), c.filled ? QStringLiteral("A") : QString());
        // The bill is not saved in this test, so a KIT found here was written by the answer
        // itself.
        const db::Value stored = shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_SOUS_TYPE FROM TARTI WHERE TARTI_CODART = 'C1'"));
        if (c.stored)
            EXPECT_EQ(stored.str(), QString::fromUtf8(c.stored));
        else
            EXPECT_TRUE(stored.isNull());
        nextCase();
    }
}

// Two ways of using a component cell without typing an article's code. Passing through a loaded
// cell must not reset its variant 07 to 00, and the code of a family opens the composer instead of
// the component list.
TEST_F(LinksTest, passing_through_a_component_cell_keeps_its_variant_and_a_family_code_opens_the_composer) {
    start();
    addArticles({{"P1", "F"}, {"C1"}, {"FAM-01"}});
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE) VALUES ('FAM')"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, "
                                           "TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) VALUES (?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("FAM"), 1, QStringLiteral("Numéro"), QStringLiteral("A"), 3, 0});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"), 1, 1, QStringLiteral("00"), QStringLiteral("07"));
    open();
    loadBill(QStringLiteral("P1"));
    // An empty text types nothing and just puts the cursor in the cell, so the tab leaves it
    // unchanged.
    typeIn(FLIEN::cFils, 1, QString());
    type(QStringLiteral("{TAB}"));
    EXPECT_EQ(grid()->text(FLIEN::cVar, 1), QStringLiteral("07"));
    EXPECT_FALSE(w->modifSaisie());

    // Stands in for the user in the composer: it leaves the finished code in the shared variable
    // and closes the form. It has to be set before the code is typed, because the modal form holds
    // up the key that opens it.
    script->onModal(QStringLiteral("FCOMPART"), [](ui::Form& f) {
        services::Code_Compose = QStringLiteral("FAM-01");
        f.unload();
    });
    type(QStringLiteral("{DOWN}"));
    typeIn(FLIEN::cFils, 2, QStringLiteral("FAM{TAB}"));
    EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("FCOMPART")});
    EXPECT_EQ(grid()->text(FLIEN::cFils, 2), QStringLiteral("FAM-01"));
    // The cursor stays on the row whose code was composed, ready for the tab that has it checked
    // and its variant filled.
    EXPECT_EQ(grid()->activeRow(), 2);
    // The composed code is checked when its cell is left.
    type(QStringLiteral("{TAB}"));
    EXPECT_EQ(grid()->text(FLIEN::cVar, 2), QStringLiteral("00"));
    EXPECT_EQ(script->texts(), QStringList());
}

// Works on one grid from start to end, so each step begins with the rows the step before it left.
// Nothing is saved until Cmd_Update is clicked.
TEST_F(LinksTest, rows_are_deleted_inserted_with_the_default_workstation_and_moved_by_dragging) {
    start();
    addArticles({{"P1", "F"}, {"C1"}, {"C2"}, {"C3"}, {"C4"}});
    shell::DB_Prod.execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LibSec) VALUES ('MON', 'Montage')"));
    for (int i = 1; i <= 4; ++i) addLink(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), 1, i);
    open();
    loadBill(QStringLiteral("P1"));
    ASSERT_TRUE(ctl("DBC_Poste")->isVisible());
    auto* poste = ctl<ui::BoundComboBox>("DBC_Poste");
    poste->setBoundText(QStringLiteral("MON"));
    // MON is the one workstation stored, so index 0 shows that the combo found the text it was
    // given.
    ASSERT_EQ(poste->currentIndex(), 0);

    // Shift+Delete on a row with a component asks first; No keeps it.
    script->answer(ui::vbNo);
    // An empty typeIn() moves the cursor to row 2 without changing the cell, so that the key acts
    // on that row.
    typeIn(FLIEN::cQte, 2, QString());
    type(QStringLiteral("+{DEL}"));
    EXPECT_EQ(column(), (QStringList{"C1", "C2", "C3", "C4"}));
    EXPECT_FALSE(w->modifSaisie());
    script->answer(ui::vbYes);
    typeIn(FLIEN::cQte, 2, QString());
    type(QStringLiteral("+{DEL}"));
    EXPECT_EQ(column(), (QStringList{"C1", "C3", "C4"}));
    EXPECT_TRUE(w->modifSaisie());
    EXPECT_EQ(script->texts(), (QStringList{"Confirmez-vous la suppression?", "Confirmez-vous la suppression?"}));

    // Shift+Insert puts an empty row with the default workstation before the active one.
    typeIn(FLIEN::cQte, 2, QString());
    type(QStringLiteral("+{INSERT}"));
    EXPECT_EQ(column(), (QStringList{"C1", "", "C3", "C4"}));
    // The workstation chosen in the combo goes to the inserted row alone. The loaded rows keep
    // their empty one.
    EXPECT_EQ(column(FLIEN::cPoste), (QStringList{"", "MON", "", ""}));
    EXPECT_EQ(grid()->activeRow(), 2);
    EXPECT_EQ(grid()->activeCol(), FLIEN::cFils);

    // Dragged rows: on their own first row, or inside the block, nothing moves.
    ui::Grid* g = grid();
    struct Drop {
        int first, last, drop;
        QStringList after;
    };
    // Each drop starts from the rows the one before it left. In the third, rows 3 and 4 (C3, C4)
    // dropped on row 1 push C1 and the empty row down. In the fourth, C3 on row 1 is dropped on
    // row 3 and lands below C1, which gives C4, C1, C3.
    const Drop drops[] = {
        {3, 4, 3, {"C1", "", "C3", "C4"}},
        {1, 3, 2, {"C1", "", "C3", "C4"}},
        {3, 4, 1, {"C3", "C4", "C1", ""}},   // up; the empty row goes to the end
        {1, 1, 3, {"C4", "C1", "C3", ""}},   // down, below the block's rows as before
    };
    for (const Drop& d : drops) {
        // The signal is sent as the grid would send it after a drag, so the window's handling is
        // tested without mouse moves.
        emit g->rowsDropped(d.first, d.last, d.drop);
        EXPECT_EQ(column(), d.after) << d.first << "-" << d.last << " on " << d.drop;
    }
    EXPECT_EQ(g->maxRows(), 4);
    EXPECT_TRUE(g->isBlockSelected());

    // Appliquer puts the default workstation on every row; with none chosen it empties them.
    w->click(QStringLiteral("CMD_PosteAll"));
    EXPECT_EQ(column(FLIEN::cPoste), (QStringList{"MON", "MON", "MON", "MON"}));
    poste->setCurrentIndex(-1);
    w->click(QStringLiteral("CMD_PosteAll"));
    EXPECT_EQ(column(FLIEN::cPoste), (QStringList{"", "", "", ""}));
    w->click(QStringLiteral("Cmd_Update"));
    settle();
    // The empty row was last, so the three components take positions 1 to 3 without a gap.
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C4/00@1", "C1/00@2", "C3/00@3"}));

    // Deleting every row leaves one empty row.
    // Rows chosen by their headers: editing ends, the block is selected.
    g->setEditMode(false);
    g->selectBlock(-1, 1, -1, 3);
    // One answer is enough, as the question comes once for the whole block of three rows.
    script->answer(ui::vbYes);
    type(QStringLiteral("{DEL}"));
    // The empty row is left for typing. Saving it stores no link, so the bill is gone from the
    // file.
    EXPECT_EQ(column(), (QStringList{""}));
    w->click(QStringLiteral("Cmd_Update"));
    settle();
    EXPECT_EQ(bill(QStringLiteral("P1")), QStringList());
}

// Four requests are tried on an edited bill: another parent, leaving the variant box unchanged,
// another variant and a quit. The edited quantity 3 shows that the grid was not reloaded, and the
// stored 1 comes back with Cmd_Annul.
TEST_F(LinksTest, unsaved_changes_keep_the_window_and_the_loaded_bill_until_saved_or_cancelled) {
    start();
    addArticles({{"P1", "F", nullptr, "Cadre"}, {"P2", "F"}, {"B1", "A"}, {"C1"}, {"C2"}});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"));
    addLink(QStringLiteral("P2"), QStringLiteral("C2"));
    open();
    // A bought article is not a parent: the list of made articles opens near it.
    loadBill(QStringLiteral("B1"));
    EXPECT_TRUE(ctl("FRM_ListArtiPere")->isVisible());
    EXPECT_EQ(script->beeps(), 1);
    auto* parents = ctl<ui::Grid>("DBG_ListArtiPere");
    EXPECT_EQ(parents->text(1, parents->activeRow()), QStringLiteral("P1"));
    type(QStringLiteral("{ENTER}"));  // picks P1
    EXPECT_FALSE(ctl("FRM_ListArtiPere")->isVisible());
    EXPECT_EQ(ctl<QLineEdit>("CTX_CODART_Pere")->text(), QStringLiteral("P1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_LIBART")->text(), QStringLiteral("Cadre"));
    // Picking an article fills the code and the label. The bill is loaded once the tabs have
    // passed through the variant box.
    type(QStringLiteral("{TAB}{TAB}"));
    EXPECT_EQ(column(), QStringList{"C1"});

    // An edit: another parent is refused and the loaded one comes back.
    typeIn(FLIEN::cQte, 1, QStringLiteral("3{TAB}"));
    ASSERT_TRUE(w->modifSaisie());
    script->answer(ui::vbOK);
    loadBill(QStringLiteral("P2"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_CODART_Pere")->text(), QStringLiteral("P1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_LIBART")->text(), QStringLiteral("Cadre"));
    EXPECT_DOUBLE_EQ(grid()->value(FLIEN::cQte, 1).toDouble(), 3);
    // Leaving the variant box on the loaded bill reloads nothing.
    focus(ctl("CTX_VARPERE"));
    type(QStringLiteral("{TAB}"));
    EXPECT_DOUBLE_EQ(grid()->value(FLIEN::cQte, 1).toDouble(), 3);
    // Another variant is refused too.
    focus(ctl("CTX_VARPERE"));
    ctl<QLineEdit>("CTX_VARPERE")->setText(QStringLiteral("01"));
    script->answer(ui::vbOK);
    // The refused variant goes back to 00, so the boxes above the grid go on naming the bill that
    // the grid holds.
    type(QStringLiteral("{TAB}"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_VARPERE")->text(), QStringLiteral("00"));

    // Quitting is refused; cancelling shows the bill as loaded, then the window closes.
    script->answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Quitter"));
    EXPECT_TRUE(w->isVisible());
    w->click(QStringLiteral("Cmd_Annul"));
    EXPECT_DOUBLE_EQ(grid()->value(FLIEN::cQte, 1).toDouble(), 1);
    EXPECT_FALSE(w->modifSaisie());
    // Three boxes in all, for the parent, the variant and the quit. The cancel asks nothing.
    EXPECT_EQ(script->texts(), QStringList(3, kPending));
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    EXPECT_EQ(ui::forms().existing<FLIEN>(), nullptr);
}

// The card passes its article through the shared variable Lien_Pere, both to a window about to
// open and, through cardAsks(), to one already open.
TEST_F(LinksTest, the_card_hands_over_its_article_and_a_delete_leaves_an_empty_bill) {
    start();
    addArticles({{"P1", "F"}, {"P2", "F"}, {"C1"}, {"C2"}});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"));
    addLink(QStringLiteral("P2"), QStringLiteral("C2"));
    shell::Lien_Pere = QStringLiteral("P1");
    open();
    EXPECT_EQ(ctl<QLineEdit>("CTX_CODART_Pere")->text(), QStringLiteral("P1"));
    EXPECT_EQ(ctl<QLineEdit>("CTX_VARPERE")->text(), QStringLiteral("00"));
    EXPECT_EQ(column(), QStringList{"C1"});
    // The window empties the variable once it has taken the article, so that a later opening does
    // not load it again.
    EXPECT_TRUE(shell::Lien_Pere.isEmpty());

    // Open from the menu with changes: the card's article is refused.
    typeIn(FLIEN::cQte, 1, QStringLiteral("3{TAB}"));
    shell::Lien_Pere = QStringLiteral("P2");
    script->answer(ui::vbOK);
    cardAsks();
    EXPECT_EQ(script->texts(), QStringList{kPending});
    EXPECT_EQ(column(), QStringList{"C1"});
    // The variable is emptied after a refusal too, otherwise P2 could still be loaded at a moment
    // nobody asked for it.
    EXPECT_TRUE(shell::Lien_Pere.isEmpty());
    // Without changes it takes the card's article.
    w->click(QStringLiteral("Cmd_Annul"));
    shell::Lien_Pere = QStringLiteral("P2");
    cardAsks();
    EXPECT_EQ(column(), QStringList{"C2"});

    // One answer for each of the two clicks on Cmd_Delete below: Cancel keeps P2's bill, OK
    // removes it.
    script->answer(ui::vbCancel).answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Delete"));
    EXPECT_EQ(bill(QStringLiteral("P2")), QStringList{"C2/00@1"});
    w->click(QStringLiteral("Cmd_Delete"));
    EXPECT_EQ(bill(QStringLiteral("P2")), QStringList());
    EXPECT_EQ(bill(QStringLiteral("P1")), QStringList{"C1/00@1"});
    // The first text is the refusal from earlier in the test, so it is skipped here.
    EXPECT_EQ(script->texts().mid(1), QStringList(2, QStringLiteral("Confirmez la suppression de la nomenclature de l'article P2")));
    EXPECT_EQ(column(), QStringList());
}

// Opens the window with a reading right, checks which buttons are enabled, then tries each way of
// changing data and compares the grid and the file with what was stored. The profile's right is
// applied before the window opens.
TEST_F(LinksTest, a_read_only_profile_looks_and_prints_but_writes_nothing) {
    start();
    addArticles({{"P1", "F", "KIT"}, {"P2", "F"}, {"C1"}, {"C2", "A", ""}});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"));
    addLink(QStringLiteral("P2"), QStringLiteral("C2"));
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_LIEN'"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    open();
    EXPECT_TRUE(w->readOnly());
    loadBill(QStringLiteral("P1"));
    EXPECT_EQ(column(), QStringList{"C1"});
    for (const char* name : {"Cmd_Update", "Cmd_Delete", "CMD_PosteAll", "Cmd_Dupli", "CMD_Incorp"})
        EXPECT_FALSE(ctl(name)->isEnabled()) << name;
    for (const char* name : {"Cmd_Imprimer", "Cmd_Lst_ArtiPere", "Cmd_Annul", "Cmd_Quitter"})
        EXPECT_TRUE(ctl(name)->isEnabled()) << name;

    // Each write path, tried: typing, keys, F10, buttons, a drop, a pick from the list.
    ui::Grid* g = grid();
    typeIn(FLIEN::cQte, 1, QStringLiteral("7{TAB}"));
    typeIn(FLIEN::cQte, 1, QStringLiteral("+{DEL}+{INSERT}{DOWN}{F10}"));
    // The signal reaches the window without passing through the mouse, so the handler has to
    // respect the read-only state itself.
    emit g->rowsDropped(1, 1, 2);
    for (const char* name : {"Cmd_Update", "Cmd_Delete", "CMD_PosteAll", "Cmd_Dupli", "CMD_Incorp"}) w->click(QString::fromLatin1(name));
    typeIn(FLIEN::cFils, 1, QStringLiteral("{F4}"));
    ASSERT_TRUE(ctl("FRM_ListArtiFils")->isVisible());
    auto* list = ctl<ui::Grid>("DBG_ListArtiFils");
    list->setActiveCell(1, 2);  // C2, not a kit member under a kit parent
    ASSERT_EQ(list->text(1, 2), QStringLiteral("C2"));
    // The OK is ready in case the kit question comes up. Were it acted upon, C2's sub-type would
    // become KIT, which the check of the article below would show.
    script->answer(ui::vbOK);
    type(QStringLiteral("{ENTER}"));
    settle();
    EXPECT_EQ(column(), QStringList{"C1"});
    EXPECT_DOUBLE_EQ(g->value(FLIEN::cQte, 1).toDouble(), 1);
    EXPECT_EQ(bill(QStringLiteral("P1")), QStringList{"C1/00@1"});
    // C2 must keep its empty sub-type: the pick is the one path tried here that could write to the
    // article file and not to the bill.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_SOUS_TYPE FROM TARTI WHERE TARTI_CODART = 'C2'")).str(), QString());
    EXPECT_FALSE(w->modifSaisie());

    // Print stays.
    services::RptParams seen;
    script->answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
    w->click(QStringLiteral("Cmd_Imprimer"));
    settle();
    EXPECT_EQ(seen.RPT_Formule_Nom[1], QStringLiteral("{@TITRE}"));
    // The print still writes its row, but into the local database, so a read-only profile can use
    // it without touching the bills.
    EXPECT_EQ(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_NOM")).toInt(), 1);
    w->click(QStringLiteral("Cmd_Quitter"));
    settle();
    EXPECT_EQ(ui::forms().existing<FLIEN>(), nullptr);
}

TEST_F(LinksTest, a_component_typed_and_not_left_is_checked_before_the_save_and_another_workstation_is_seen) {
    start();
    addArticles({{"P1", "F"}, {"C1"}, {"C2"}});
    addLink(QStringLiteral("P1"), QStringLiteral("C1"));
    open();
    loadBill(QStringLiteral("P1"));
    // The parent's own code, typed, F10 at once: refused, nothing written.
    type(QStringLiteral("{TAB}"));
    typeIn(FLIEN::cFils, 1, QString());
    // The code is typed and the cell stays open, so {F10} arrives before the check that leaving
    // the cell would have made.
    type(QStringLiteral("{DOWN}P1"));
    script->answer(ui::vbOK);
    type(QStringLiteral("{F10}"));
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("L'article père ne peut être sélectionné.")});
    // The refusal stops the whole save, not just the new row. The row itself is emptied, as it is
    // when the cell is left by a tab.
    EXPECT_EQ(bill(QStringLiteral("P1")), QStringList{"C1/00@1"});
    EXPECT_EQ(column(), (QStringList{"C1", ""}));
    // A good one is taken, with its variant.
    typeIn(FLIEN::cFils, 2, QStringLiteral("C2"));
    // The same key now finds a good code: the check fills variant 00 first, and then the row is
    // saved as C2/00@2.
    type(QStringLiteral("{F10}"));
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C1/00@1", "C2/00@2"}));

    // Another workstation deletes a link this one loaded: the save fails, nothing is lost.
    db::Database other = db::Database::open(shell::DB_Stock.path());
    other.execute(QStringLiteral("DELETE FROM TLIEN WHERE TLIEN_FILS = 'C2'"));
    other.close();
    typeIn(FLIEN::cQte, 1, QStringLiteral("5{TAB}"));
    script->answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Update"));
    settle();
    EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update/Err_update : "))) << script->texts().last().toStdString();
    // The deleted link to C2 is not put back by the failed save. The grid stays marked as modified
    // with its 5, so the user can still act on what was typed.
    EXPECT_EQ(bill(QStringLiteral("P1")), QStringList{"C1/00@1"});
    EXPECT_TRUE(w->modifSaisie());
    EXPECT_DOUBLE_EQ(grid()->value(FLIEN::cQte, 1).toDouble(), 5);
}

// After a save the grid is either rewritten in place or filled anew from the file. Each case
// changes something between the load and the save, then checks which way was taken and that the
// result equals a fresh load.
TEST_F(LinksTest, a_save_shows_its_rows_as_a_load_would_and_reads_an_article_again_once_anything_else_changed) {
    struct Case {
        const char* name;
        std::function<void(LinksTest&)> meanwhile;  // between the load and the save
        QString label;                              // C1's label afterwards
        bool refilled;                              // the grid filled anew rather than rewritten in place
    };
    // A change made through another connection, or by this program outside the window, leads to a
    // refill even when it concerns another bill, as with C2's link to C3. Rows typed in the window
    // do not, so the last case is rewritten in place.
    const Case cases[] = {
        {"nothing else changed", [](LinksTest&) {}, QStringLiteral("Un"), false},
        {"another workstation renames C1",
         [](LinksTest&) {
             db::Database other = db::Database::open(shell::DB_Stock.path());
             other.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Renommé' WHERE TARTI_CODART = 'C1'"));
             other.close();
         },
         QStringLiteral("Renommé"), true},
        {"this workstation renames C1 elsewhere",
         [](LinksTest&) {
             shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_LIBART = 'Ici' WHERE TARTI_CODART = 'C1'"));
         },
         QStringLiteral("Ici"), true},
        {"another workstation writes another bill",
         [](LinksTest&) {
             db::Database other = db::Database::open(shell::DB_Stock.path());
             other.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                          "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES ('C2', '00', 'C3', '00', 1, 1)"));
             other.close();
         },
         QStringLiteral("Un"), true},
        {"a component typed in a new row", [](LinksTest& t) { t.type(QStringLiteral("{DOWN}C2")); }, QStringLiteral("Un"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"C1", "A", nullptr, "Un"}, {"C2", "A", nullptr, "Deux"}, {"C3"}});
        addLink(QStringLiteral("P1"), QStringLiteral("C1"));
        open();
        loadBill(QStringLiteral("P1"));
        // An emptied variant, a quantity, a date and a mark typed as the user types them.
        typeIn(FLIEN::cVar, 1, QStringLiteral("{BACKSPACE}{TAB}2,5{TAB}1/2/24{TAB}"));
        typeIn(FLIEN::cRep, 1, QStringLiteral("3,6"));
        c.meanwhile(*this);
        int removed = 0;
        // Rows removed from the model give a refill away, since rewriting in place removes none.
        // The count starts just before the save and is compared before Init_Nomenc() below, which
        // may remove rows as well.
        QObject::connect(&grid()->model(), &QAbstractItemModel::rowsRemoved, w, [&removed] { ++removed; });
        type(QStringLiteral("{F10}"));
        EXPECT_EQ(script->texts(), QStringList());
        EXPECT_FALSE(w->modifSaisie());
        EXPECT_EQ(removed > 0, c.refilled);
        ui::Grid* g = grid();
        EXPECT_EQ(g->text(FLIEN::cVar, 1), QStringLiteral("00"));
        EXPECT_EQ(g->text(FLIEN::cDeb, 1), QStringLiteral("01/02/2024"));
        EXPECT_EQ(g->text(FLIEN::cRep, 1), QStringLiteral("4"));
        EXPECT_EQ(g->text(FLIEN::cLib, 1), c.label);
        // The save ends with the first component cell open for typing, whichever way the grid was
        // brought up to date.
        EXPECT_EQ(g->activeCol(), FLIEN::cFils);
        EXPECT_EQ(g->activeRow(), 1);
        EXPECT_TRUE(g->editMode());
        // The grid as loading the bill again shows it, row numbers in the row headers.
        std::vector<QStringList> shown, loaded;
        // The columns and the row headers are copied before the reload, which replaces what the
        // save had shown.
        for (int col = 1; col <= FLIEN::kCols; ++col) shown.push_back(column(col));
        QStringList headers;
        // The model counts its rows from 0 where the grid counts from 1, hence r - 1.
        for (int r = 1; r <= g->maxRows(); ++r) headers << g->model().headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString();
        w->Init_Nomenc();
        settle();
        for (int col = 1; col <= FLIEN::kCols; ++col) loaded.push_back(column(col));
        EXPECT_EQ(shown, loaded);
        QStringList numbers;
        for (int r = 1; r <= int(headers.size()); ++r) numbers << QString::number(r);
        EXPECT_EQ(headers, numbers);
        nextCase();
    }
}

// Loads and saves P1 after another bill and takes a picture of the grid, then does the same in a
// newly opened window. A row, a colour or a cursor left over from the earlier bill makes the two
// pictures differ.
TEST_F(LinksTest, a_bill_loaded_after_another_and_saved_shows_on_screen_as_in_a_window_opened_on_it) {
    // What the screen holds of the grid once painted (the window's backing store, not a fresh rendering).
    const auto onScreen = [this] {
        // Waiting events, repaints among them, are run first, so the picture does not catch the
        // grid halfway.
        settle();
        ui::Grid* g = grid();
        const QPoint at = g->mapTo(w, QPoint());
        return w->screen()->grabWindow(w->winId(), at.x(), at.y(), g->width(), g->height()).toImage();
    };
    struct Case {
        const char* name;
        const char* before;  // the bill loaded first
        bool typed;          // loaded and saved as the user does, else straight (as the card hands an article over)
    };
    // Before P1 with its four rows come bills of seven, one, four and no rows, so rows have to go,
    // be added or be reused.
    const Case cases[] = {
        {"a longer bill before", "P2", true},
        {"a shorter bill before", "P3", true},
        {"the same bill before", "P1", true},
        {"a bill without links before", "P4", true},
        {"a longer bill before, straight", "P2", false},
        {"a shorter bill before, straight", "P3", false},
    };
    const auto loadAndSave = [this](const QString& code, bool typed, bool save) {
        if (typed) {
            loadBill(code);
            if (save) type(QStringLiteral("{F10}"));
            return;
        }
        // The straight way fills the two boxes and calls the window's methods directly, so no key
        // press or change of focus takes part.
        ctl<QLineEdit>("CTX_CODART_Pere")->setText(code);
        ctl<QLineEdit>("CTX_VARPERE")->setText(QStringLiteral("00"));
        w->Init_Nomenc();
        if (save) w->Cmd_Update();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"P2", "F"}, {"P3", "F"}, {"P4", "F"}, {"C1", "A", nullptr, "Un", "KG"},
                     {"C2", "A", nullptr, "Deux"}, {"C3", "F", nullptr, "Trois", "M"}, {"C4"}, {"C5"}, {"C6"}, {"C7"}});
        for (int i = 1; i <= 4; ++i) addLink(QStringLiteral("P1"), QStringLiteral("C%1").arg(i), 0.5 * i, i);
        // P2 lists C7 down to C1, so its first row differs from P1's and its last three rows have
        // to disappear.
        for (int i = 1; i <= 7; ++i) addLink(QStringLiteral("P2"), QStringLiteral("C%1").arg(8 - i), i, i);
        addLink(QStringLiteral("P3"), QStringLiteral("C2"), 3);
        open();
        // The first bill is saved in the straight cases and just loaded in the typed ones, so P1
        // is loaded both after a save and after a mere load.
        loadAndSave(QString::fromLatin1(c.before), c.typed, !c.typed);
        settle();
        loadAndSave(QStringLiteral("P1"), c.typed, true);
        EXPECT_EQ(script->texts(), QStringList());
        ASSERT_EQ(grid()->maxRows(), 4);
        const QImage shown = onScreen();
        // The window opened afresh on the same bill, saved the same way.
        w->unload();
        settle();
        open();
        loadAndSave(QStringLiteral("P1"), c.typed, true);
        const QImage fresh = onScreen();
        // Two null images compare as equal, so a failed screen grab has to be caught before the
        // comparison.
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh);
        EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C1/00@1", "C2/00@2", "C3/00@3", "C4/00@4"}));
        nextCase();
    }
}

// The click has to close the cell editor and move the focus by itself, before any key is pressed.
// The text typed afterwards then goes to the parent box and not into the grid.
TEST_F(LinksTest, a_click_on_the_parent_box_leaves_the_open_component_cell_and_loads_the_typed_bill) {
    struct Case {
        const char* name;
        bool saved;  // F10 pressed after the load, before the click
    };
    const Case cases[] = {{"after the load", false}, {"after a save", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addArticles({{"P1", "F"}, {"P2", "F"}, {"C1"}, {"C2"}});
        addLink(QStringLiteral("P1"), QStringLiteral("C1"));
        addLink(QStringLiteral("P2"), QStringLiteral("C2"));
        open();
        loadBill(QStringLiteral("P1"));
        if (c.saved) type(QStringLiteral("{F10}"));
        // A save leaves the first component cell open, which is the state this case needs. Without
        // it the click would have no editor to close.
        if (c.saved) ASSERT_TRUE(grid()->editMode());  // the first component cell open for typing
        auto* parent = ctl<QLineEdit>("CTX_CODART_Pere");
        QTest::mouseClick(parent, Qt::LeftButton);  // in its middle
        settle();
        EXPECT_EQ(QApplication::focusWidget(), parent);
        EXPECT_FALSE(grid()->editMode());
        // {END} and then Shift+{HOME} select the whole old code, so P2 replaces it wherever the
        // click put the cursor.
        type(QStringLiteral("{END}+{HOME}P2{ENTER}"));
        // The first {ENTER} may stop in the variant box. The bill is loaded when that box is left,
        // hence the second one.
        if (ctl<QLineEdit>("CTX_VARPERE")->hasFocus()) type(QStringLiteral("{ENTER}"));
        EXPECT_EQ(parent->text(), QStringLiteral("P2"));
        EXPECT_EQ(column(), QStringList{QStringLiteral("C2")});
        // The save goes to the bill now shown. Both bills are read back, to see that P1 was not
        // overwritten with P2's rows.
        type(QStringLiteral("{F10}"));
        EXPECT_EQ(bill(QStringLiteral("P1")), QStringList{"C1/00@1"});
        EXPECT_EQ(bill(QStringLiteral("P2")), QStringList{"C2/00@1"});
        EXPECT_EQ(script->texts(), QStringList());
        nextCase();
    }
}
