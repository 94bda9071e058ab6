// The demand grid and its article chooser: the check of a code when its
// cell is left, the code composer for a family code, the pick of an article
// in the chooser, the deletion and insertion of rows and the growth of the
// grid.

#include "MrpFixture.h"

#include "services/FCOMPART.h"

#include <QFrame>

using namespace mrptest;

namespace {

// Leaves the code cell of a row for the quantity cell, as the user does;
// true when the move was let through.
bool leaveCode(ui::Grid& g, int row) {
    g.setActiveCell(1, row);
    bool cancel = false;
    emit g.leaveCell(1, row, 2, row, cancel);
    return !cancel;
}

void key(ui::Grid& g, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { emit g.keyDown(k, modifiers); }

QStringList codes(ui::Grid& g, int upto) {
    QStringList out;
    for (int r = 1; r <= upto; ++r) out << g.text(1, r);
    return out;
}

}  // namespace

TEST_F(MrpTest, a_code_left_in_the_demand_grid_is_checked_and_completes_its_row) {
    start();
    bought(QStringLiteral("ABC")), bought(QStringLiteral("ABD"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('FAM', 'Famille')"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, TFAM_DETAIL_TITRE, "
                                           "TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) VALUES ('FAM', 1, 'Numéro', 'N', 3, 0)"));
    mrp::FBESB& f = openGross();
    ui::Grid& g = grid(f, "DBG_LIST");
    QWidget* chooser = ctl(f, "FRM_ListArti");

    // The stored code: accepted, its unit written.
    g.setText(1, 1, QStringLiteral("ABC"));
    EXPECT_TRUE(leaveCode(g, 1));
    EXPECT_EQ(g.text(3, 1), QStringLiteral("U"));
    EXPECT_FALSE(chooser->isVisible());

    // Another letter case: refused with a beep, the chooser on the stored code.
    g.setText(1, 2, QStringLiteral("abd"));
    EXPECT_FALSE(leaveCode(g, 2));
    EXPECT_EQ(script->beeps(), 1);
    EXPECT_TRUE(chooser->isVisible());
    ui::Grid& list = grid(f, "DBG_ListArti");
    EXPECT_EQ(list.text(1, list.activeRow()), QStringLiteral("ABD"));
    key(list, Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());

    // An empty code clears the row.
    g.setValue(2, 1, 5.0);
    g.setText(1, 1, QString());
    EXPECT_TRUE(leaveCode(g, 1));
    EXPECT_EQ(g.text(2, 1), QString());
    EXPECT_EQ(g.text(3, 1), QString());

    // A family code opens the composer; the code it hands back fills the row at the next activation.
    script->onModal(QStringLiteral("FCOMPART"), [](ui::Form& composer) {
        services::Code_Compose = QStringLiteral("FAM-001");
        composer.unload();
    });
    g.setText(1, 3, QStringLiteral("FAM"));
    EXPECT_FALSE(leaveCode(g, 3));
    EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("FCOMPART")});
    menu->click(QStringLiteral("M_BESBRUT"), 2400);
    settle();
    EXPECT_EQ(g.text(1, 3), QStringLiteral("FAM-001"));
    EXPECT_EQ(g.text(3, 3), QString());
    EXPECT_TRUE(services::Code_Compose.isEmpty());
}

TEST_F(MrpTest, an_article_picked_in_the_chooser_fills_the_active_row_unless_it_is_already_demanded_or_gone) {
    start();
    bought(QStringLiteral("ABC")), bought(QStringLiteral("XYZ")), bought(QStringLiteral("ZZZ"));
    mrp::FBESN& f = openNet();
    ui::Grid& g = grid(f, "DBG_LIST");
    ui::Grid& list = grid(f, "DBG_ListArti");
    QWidget* chooser = ctl(f, "FRM_ListArti");

    g.setText(1, 1, QStringLiteral("ABC"));
    g.setActiveCell(1, 2);
    key(g, Qt::Key_F4);
    EXPECT_TRUE(chooser->isVisible());
    key(list, Qt::Key_X);  // type-ahead
    EXPECT_EQ(list.text(1, list.activeRow()), QStringLiteral("XYZ"));
    key(list, Qt::Key_Return);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(g.text(1, 2), QStringLiteral("XYZ"));
    EXPECT_EQ(g.text(3, 2), QStringLiteral("U"));

    // Already on another row: told, the chooser stays.
    g.setActiveCell(1, 3);
    key(g, Qt::Key_F4);
    list.setActiveCell(1, 1);
    script->answer(ui::vbOK);
    key(list, Qt::Key_Return);
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Des quantités ont déjà été saisies pour cet article.")});
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(g.text(1, 3), QString());

    // Deleted meanwhile by another workstation: told, the row left as it was.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'ZZZ'"));
    list.setActiveCell(1, 3);
    script->answer(ui::vbOK);
    key(list, Qt::Key_Return);
    EXPECT_EQ(script->texts().last(), QStringLiteral("ATTENTION : L'article ZZZ vient d'être supprimé !"));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(g.text(1, 3), QString());

    // F4 outside the code column does nothing.
    g.setActiveCell(2, 3);
    key(g, Qt::Key_F4);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(MrpTest, demand_rows_are_deleted_after_the_question_inserted_and_added_at_the_end) {
    start();
    mrp::FBESB& f = openGross();
    ui::Grid& g = grid(f, "DBG_LIST");
    for (int r = 1; r <= 6; ++r) g.setText(1, r, QStringLiteral("R%1").arg(r));
    g.setText(1, 3, QString());

    // A block whose first row has no code goes without a question.
    g.selectBlock(1, 3, 3, 5);
    key(g, Qt::Key_Delete);
    EXPECT_EQ(codes(g, 4), (QStringList{"R1", "R2", "R6", ""}));
    EXPECT_EQ(g.maxRows(), 100);

    // One row, even empty, asks; No keeps it.
    struct Case {
        int row;
        int answer;
        QStringList after;
    };
    const Case cases[] = {
        {4, ui::vbNo, {"R1", "R2", "R6", ""}},
        {4, ui::vbYes, {"R1", "R2", "R6", ""}},
        {1, ui::vbNo, {"R1", "R2", "R6", ""}},
        {1, ui::vbYes, {"R2", "R6", "", ""}},
    };
    for (const Case& c : cases) {
        newScript();
        script->answer(c.answer);
        g.setActiveCell(1, c.row);
        key(g, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Confirmez-vous la suppression?")});
        EXPECT_EQ(codes(g, 4), c.after);
    }

    // Shift+Insert puts an empty row before the active one.
    g.setActiveCell(1, 2);
    key(g, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(codes(g, 3), (QStringList{"R2", "", "R6"}));

    // Enter in the last cell of row 100 adds a row only when row 100 has a code.
    const int last = g.maxRows();
    g.setActiveCell(3, last);
    key(g, Qt::Key_Return);
    EXPECT_EQ(g.maxRows(), last);
    g.setText(1, last, QStringLiteral("LAST"));
    g.setActiveCell(3, last);
    key(g, Qt::Key_Return);
    EXPECT_EQ(g.maxRows(), last + 1);
    g.setActiveCell(1, last + 1);
    key(g, Qt::Key_Down);
    EXPECT_EQ(g.maxRows(), last + 1);
}
