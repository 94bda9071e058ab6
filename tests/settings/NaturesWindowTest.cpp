// The movement natures window on a real suite: the grid writes each row as
// it is left, the row header selects a row that Delete removes without a
// question, one empty row is kept, Enter in the last cell adds a row, the
// table's key refuses a code used twice, and a read-only profile writes
// nothing.

#include "SettingsWindowFixture.h"
#include "settings/FNAT.h"

#include <QPushButton>

namespace {

using settings::FNAT;

class NaturesWindowTest : public SettingsWindowTest {
protected:
    FNAT* w = nullptr;
    ui::Grid* g = nullptr;

    void SetUp() override {
        SettingsWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FNAT"), []() -> ui::Form& { return ui::form<FNAT>(); });
    }
    void natures(int count) {
        for (int i = 1; i <= count; ++i)
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TNAT (TNAT_Code, TNAT_Libelle) VALUES (?, ?)"),
                                    {QStringLiteral("N%1").arg(i), QStringLiteral("Nature %1").arg(i)});
    }
    void open() {
        w = &ui::form<FNAT>();
        w->show();
        settle();
        g = w->control<ui::Grid>(QStringLiteral("DBG_NAT"));
        ASSERT_NE(g, nullptr);
    }
    static QStringList table() {
        return rowsOf(shell::DB_Stock, QStringLiteral("SELECT TNAT_Code, TNAT_Libelle FROM TNAT ORDER BY TNAT_Code"));
    }
};

TEST_F(NaturesWindowTest, opens_from_its_menu_item_with_its_caption_and_columns) {
    start();
    natures(2);
    QString caption;
    QStringList codes;
    script->onModal(QStringLiteral("FNAT"), [&](ui::Form& f) {
        caption = f.caption();
        codes = column(f.control<ui::Grid>(QStringLiteral("DBG_NAT")), 1);
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    menu->click(QStringLiteral("M_NAT"), 4380);
    settle();
    EXPECT_EQ(caption, QStringLiteral("Table des natures de mouvements") + QString(17, QLatin1Char(' ')) +
                           shell::Nom_Dossier_Donnees);
    EXPECT_EQ(codes, (QStringList{"N1", "N2"}));
    EXPECT_EQ(ui::forms().existing<FNAT>(), nullptr);
}

TEST_F(NaturesWindowTest, delete_removes_the_selected_row_at_once_and_keeps_one_empty_row) {
    start();
    natures(5);
    open();
    // No row selected: Delete deletes no row.
    typeIn(g, 2, 2, QStringLiteral("{DEL}{UP}"));
    EXPECT_EQ(table().size(), 5);
    EXPECT_EQ(g->maxRows(), 5);
    // The third of five: four rows left, the cursor on column 1 of row 4.
    clickRowHeader(g, 3);
    EXPECT_TRUE(g->isBlockSelected());
    EXPECT_EQ(g->selBlockCol(), 1);
    EXPECT_EQ(g->selBlockCol2(), 2);
    pressDelete(g);
    EXPECT_EQ(column(g, 1), (QStringList{"N1", "N2", "N4", "N5"}));
    EXPECT_EQ(table().filter(QStringLiteral("N3")), QStringList{});
    EXPECT_EQ(g->maxRows(), 4);
    EXPECT_EQ(g->activeCol(), 1);
    EXPECT_EQ(g->activeRow(), 4);
    // A click on a cell drops the selection.
    clickRowHeader(g, 1);
    g->setFocus();
    g->setActiveCell(2, 2);
    emit g->click(2, 2);
    EXPECT_FALSE(g->isBlockSelected());
    // Down to the only row: one empty row stays, the table is empty.
    for (int left = 4; left >= 1; --left) {
        clickRowHeader(g, 1);
        pressDelete(g);
    }
    EXPECT_EQ(table(), QStringList{});
    EXPECT_EQ(g->maxRows(), 1);
    EXPECT_EQ(column(g, 1), QStringList{""});
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(NaturesWindowTest, enter_in_the_label_of_the_last_row_adds_a_row_and_rows_are_written_when_left) {
    start();
    natures(1);
    open();
    typeIn(g, 1, 1, QStringLiteral("{ENTER}"));
    EXPECT_EQ(g->maxRows(), 1);
    typeIn(g, 2, 1, QStringLiteral("{ENTER}"));
    ASSERT_EQ(g->maxRows(), 2);
    // At most 2 characters of code and 30 of label.
    typeIn(g, 1, 2, QStringLiteral("ABC{TAB}") + QString(35, QLatin1Char('x')) + QStringLiteral("{ENTER}"));
    EXPECT_EQ(g->maxRows(), 3);
    typeIn(g, 1, 3, QStringLiteral("{UP}"));
    EXPECT_EQ(table(), (QStringList{"AB:" + QString(30, QLatin1Char('x')), "N1:Nature 1"}));
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(NaturesWindowTest, a_code_used_twice_is_refused_by_the_table_and_the_row_stays) {
    start();
    natures(1);
    open();
    typeIn(g, 2, 1, QStringLiteral("{ENTER}"));
    script->answer(ui::vbOK);
    typeIn(g, 1, 2, QStringLiteral("N1{TAB}Double{UP}"));
    EXPECT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(table(), QStringList{"N1:Nature 1"});
    EXPECT_EQ(g->text(1, 2), QStringLiteral("N1"));
    EXPECT_EQ(g->text(2, 2), QStringLiteral("Double"));
    // Quitter keeps the window open while the row cannot be written.
    script->answer(ui::vbOK);
    w->click(QStringLiteral("Cmd_Quitter"));
    EXPECT_NE(ui::forms().existing<FNAT>(), nullptr);
    // Another code is written.
    typeIn(g, 1, 2, QStringLiteral("N2{UP}"));
    EXPECT_EQ(table(), (QStringList{"N1:Nature 1", "N2:Double"}));
}

TEST_F(NaturesWindowTest, a_read_only_profile_neither_types_nor_adds_nor_deletes) {
    start();
    natures(2);
    readOnlyOn("M_NAT");
    QString caption;
    int rows = 0;
    script->onModal(QStringLiteral("FNAT"), [&](ui::Form& f) {
        caption = f.caption();
        auto* grid = f.control<ui::Grid>(QStringLiteral("DBG_NAT"));
        typeIn(grid, 2, 2, QStringLiteral("{ENTER}"));          // no new row
        typeIn(grid, 2, 1, QStringLiteral("Changé{UP}{DOWN}"));  // no typing
        clickRowHeader(grid, 1);
        pressDelete(grid);  // no deletion
        rows = grid->maxRows();
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    menu->click(QStringLiteral("M_NAT"), 4380);
    settle();
    EXPECT_TRUE(caption.contains(QStringLiteral("(Lecture seule)")));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(table(), (QStringList{"N1:Nature 1", "N2:Nature 2"}));
    EXPECT_TRUE(script->shown().empty());
}

}  // namespace
