// In-place editing of a grid bound to a small table, on a real database file
// and a real grid: Delete with and without its question, the row header
// click in both ways, Enter in the last cell appending its row after the
// cell's edit or at once, and a grid whose writes are refused.

#include "GridClicks.h"
#include "TempDir.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/TableGridEditing.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using services::GridDelete;
using services::TableGridEditing;

// A window holding one grid over the reference table TREF (code, label).
class FREF : public ui::Form {
public:
    FREF(const QString& file, const TableGridEditing& how) : ui::Form(QStringLiteral("FREF")) {
        auto* layout = new QVBoxLayout(this);
        data = new ui::DataControl(this);
        data->setDatabaseName(file);
        data->setRecordSource(QStringLiteral("TREF"));
        data->hide();
        grid = new ui::Grid(this);
        grid->setMaxCols(2);
        grid->setText(1, 0, QStringLiteral("Code"));
        grid->setText(2, 0, QStringLiteral("Libellé"));
        grid->setDataField(1, QStringLiteral("TREF_Code"));
        grid->setDataField(2, QStringLiteral("TREF_Lib"));
        grid->setEditModePermanent(true);
        grid->setDataSource(data);
        services::editInPlace(grid, how);
        layout->addWidget(data);
        layout->addWidget(grid);
        resize(480, 320);
    }

    void open() {
        show();
        data->refresh();
        settle();
    }

    ui::DataControl* data;
    ui::Grid* grid;

    static void settle() {
        for (int round = 0; round < 1000 && ui::keysPending(); ++round) ui::DoEvents();
        ui::DoEvents();
        ui::DoEvents();
    }
};

class TableGridEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file(QStringLiteral("REF.MDB"));
        base = db::Database::create(path);
        using db::FieldDef;
        base.createTable({QStringLiteral("TREF"),
                          {FieldDef::text("TREF_Code", 2), FieldDef::text("TREF_Lib", 30)},
                          {db::IndexDef::primaryKey({{"TREF_Code"}})}});
    }
    void TearDown() override {
        FREF::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void rows(int count) {
        for (int i = 1; i <= count; ++i)
            base.execute(QStringLiteral("INSERT INTO TREF VALUES (?, ?)"),
                         {QStringLiteral("R%1").arg(i), QStringLiteral("Ligne %1").arg(i)}, db::Exec::FailOnError);
    }
    QStringList table() {
        QStringList out;
        for (const auto& r : base.rows(QStringLiteral("SELECT TREF_Code, TREF_Lib FROM TREF ORDER BY TREF_Code")))
            out << r[0].toString() + QLatin1Char(':') + r[1].toString();
        return out;
    }
    static QStringList codes(ui::Grid* g) {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) out << g->text(1, r);
        return out;
    }

    static void keys(ui::Grid* g, int col, int row, const QString& typed) {
        g->window()->activateWindow();
        g->setFocus();
        g->setActiveCell(col, row);
        ui::sendKeys(typed);
        FREF::settle();
    }
    static void clickRowHeader(ui::Grid* g, int row) {
        testsupport::clickRowHeader(g, row);
        FREF::settle();
    }

    static TableGridEditing asked() { return {}; }
    static TableGridEditing atOnce() {
        TableGridEditing how;
        how.deleteKey = GridDelete::DeleteRowAtOnce;
        how.keepEditingOnRowSelect = true;
        how.appendAfterEdit = false;
        return how;
    }

    testsupport::TempDir dir;
    QString path;
    db::Database base;
};

}  // namespace

TEST_F(TableGridEditingTest, delete_asks_first_or_deletes_at_once_as_the_grid_was_told) {
    const QString question = QStringLiteral("Confirmez-vous la suppression?");
    {
        // With the question: No keeps every row, Yes deletes the block's
        // rows (the pending edit written first), the row count staying.
        rows(4);
        ui::Script script;
        FREF f(path, asked());
        f.open();
        // No block: no question, no row gone.
        keys(f.grid, 2, 1, QStringLiteral("{DEL}Changée"));
        EXPECT_EQ(f.grid->maxRows(), 4);
        EXPECT_EQ(table().size(), 4);
        emit f.grid->click(0, 2);
        script.answer(ui::vbNo);
        keys(f.grid, 1, 2, QStringLiteral("{DEL}"));
        EXPECT_FALSE(f.grid->isBlockSelected());
        EXPECT_EQ(table().size(), 4);
        f.grid->selectBlock(1, 2, 1, 3);  // two rows, taken whole
        script.answer(ui::vbYes);
        keys(f.grid, 2, 2, QStringLiteral("{DEL}"));
        EXPECT_EQ(script.texts(), QStringList({question, question}));
        EXPECT_EQ(table(), QStringList({"R1:Changée", "R4:Ligne 4"}));
        EXPECT_EQ(codes(f.grid), QStringList({"R1", "R4", "", ""}));
        EXPECT_EQ(f.grid->activeCol(), 1);
        EXPECT_TRUE(f.grid->editModePermanent());
        f.close();
    }
    base.execute(QStringLiteral("DELETE FROM TREF"));
    {
        // Without it: the selected row goes, the row count lowered, the
        // cursor on column 1 of the last row; the last row gone, one empty
        // row stays for typing.
        rows(5);
        ui::Script script;
        FREF f(path, atOnce());
        f.open();
        clickRowHeader(f.grid, 3);
        keys(f.grid, 1, 3, QStringLiteral("{DEL}"));
        EXPECT_EQ(codes(f.grid), QStringList({"R1", "R2", "R4", "R5"}));
        EXPECT_EQ(table(), QStringList({"R1:Ligne 1", "R2:Ligne 2", "R4:Ligne 4", "R5:Ligne 5"}));
        EXPECT_EQ(f.grid->activeRow(), 4);
        EXPECT_EQ(f.grid->activeCol(), 1);
        for (int left = 4; left >= 1; --left) {
            clickRowHeader(f.grid, 1);
            keys(f.grid, 1, 1, QStringLiteral("{DEL}"));
        }
        EXPECT_EQ(table(), QStringList{});
        EXPECT_EQ(codes(f.grid), QStringList{""});
        EXPECT_TRUE(script.shown().empty());
        f.close();
    }
}

TEST_F(TableGridEditingTest, a_row_header_click_selects_the_row_and_a_cell_click_drops_it) {
    struct Case {
        const char* name;
        TableGridEditing how;
        int firstCol;          // where the row's block begins
        bool editAfterSelect;  // permanent edit mode once the row is selected
    };
    const Case cases[] = {{"edit on cell click", asked(), 0, false}, {"editing kept", atOnce(), 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.execute(QStringLiteral("DELETE FROM TREF"));
        ui::Script script;
        FREF f(path, c.how);
        f.open();
        // An empty table: the first click gives the grid its row, at column 1.
        EXPECT_EQ(f.grid->maxRows(), 0);
        emit f.grid->click(2, 4);
        EXPECT_EQ(f.grid->maxRows(), 1);
        EXPECT_EQ(f.grid->activeCol(), 1);
        EXPECT_EQ(f.grid->activeRow(), 1);
        keys(f.grid, 1, 1, QStringLiteral("R1{TAB}Un{TAB}"));
        f.grid->setMaxRows(2);
        keys(f.grid, 1, 2, QStringLiteral("R2{TAB}Deux{UP}"));
        EXPECT_EQ(table(), QStringList({"R1:Un", "R2:Deux"}));

        clickRowHeader(f.grid, 2);
        ASSERT_TRUE(f.grid->isBlockSelected());
        EXPECT_EQ(f.grid->selBlockRow(), 2);
        EXPECT_EQ(f.grid->selBlockRow2(), 2);
        EXPECT_EQ(f.grid->selBlockCol(), c.firstCol);
        EXPECT_EQ(f.grid->selBlockCol2(), 2);
        EXPECT_EQ(f.grid->editModePermanent(), c.editAfterSelect);
        emit f.grid->click(2, 1);
        EXPECT_FALSE(f.grid->isBlockSelected());
        EXPECT_TRUE(f.grid->editModePermanent());
        EXPECT_TRUE(script.shown().empty());
        f.close();
    }
}

TEST_F(TableGridEditingTest, enter_in_the_last_cell_appends_one_row_and_keeps_what_was_typed) {
    struct Case {
        const char* name;
        TableGridEditing how;
        int colAfter;  // the active cell's column once the row is appended
    };
    const Case cases[] = {{"after the edit", asked(), 1}, {"at once", atOnce(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.execute(QStringLiteral("DELETE FROM TREF"));
        rows(1);
        ui::Script script;
        FREF f(path, c.how);
        f.open();
        keys(f.grid, 1, 1, QStringLiteral("{ENTER}"));  // not the last cell: no row
        EXPECT_EQ(f.grid->maxRows(), 1);
        // The label typed in the last cell is ended by Enter and kept; the
        // row appended after it is where typing goes on.
        keys(f.grid, 2, 1, QStringLiteral("Modifiée{ENTER}"));
        ASSERT_EQ(f.grid->maxRows(), 2);
        EXPECT_EQ(f.grid->text(2, 1), QStringLiteral("Modifiée"));
        EXPECT_EQ(f.grid->activeRow(), 2);
        EXPECT_EQ(f.grid->activeCol(), c.colAfter);
        EXPECT_EQ(script.keysSent().contains(QStringLiteral("^{LEFT}")), c.how.appendAfterEdit);
        keys(f.grid, 1, 2, QStringLiteral("R2{TAB}Deux{UP}"));
        EXPECT_EQ(table(), QStringList({"R1:Modifiée", "R2:Deux"}));
        EXPECT_EQ(f.grid->maxRows(), 2);
        EXPECT_TRUE(script.shown().empty());
        f.close();
    }
}

TEST_F(TableGridEditingTest, a_grid_whose_writes_are_refused_gets_no_row_and_loses_none) {
    for (const TableGridEditing& how : {asked(), atOnce()}) {
        SCOPED_TRACE(how.deleteKey == GridDelete::AskThenDeleteBlock ? "asked" : "at once");
        base.execute(QStringLiteral("DELETE FROM TREF"));
        ui::Script script;
        {
            // An empty table: a click gives no row.
            FREF f(path, how);
            f.makeReadOnly();
            f.open();
            emit f.grid->click(1, 1);
            EXPECT_EQ(f.grid->maxRows(), 0);
            f.close();
        }
        rows(2);
        FREF f(path, how);
        f.makeReadOnly();
        f.open();
        keys(f.grid, 2, 2, QStringLiteral("{ENTER}"));
        EXPECT_EQ(f.grid->maxRows(), 2);
        clickRowHeader(f.grid, 1);
        keys(f.grid, 1, 1, QStringLiteral("{DEL}"));
        EXPECT_EQ(f.grid->maxRows(), 2);
        EXPECT_EQ(codes(f.grid), QStringList({"R1", "R2"}));
        EXPECT_EQ(table(), QStringList({"R1:Ligne 1", "R2:Ligne 2"}));
        EXPECT_TRUE(script.shown().empty());
        f.close();
    }
}
