/*
 * Checks the helpers that prepare a window's controls, release its lists and delete a grid's
 * selected row. Most tests build a small form by hand, name its controls and pass the form to a
 * helper that finds its own targets; row deletion gets the grid itself. Beside the controls that
 * must change there is often one that must stay as it was. Answers to a question are queued in a
 * ui::Script before the call, since the box opens during it. The number settings are shared by the
 * whole process, so the tests that override them put them back.
 */
#include "platform/db/Database.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/TabStrip.h"
#include "services/WindowSetup.h"
#include "TempDir.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace services;

TEST(InitDataBase, PointsEveryDataControlAtTheDatabase) {
    ui::Form form(QStringLiteral("FFAM"));
    auto* strip = new ui::TabStrip(QStringLiteral("SST_Onglet"), &form);
    strip->addTab(QStringLiteral("Liste"));
    auto* data1 = new ui::DataControl(&form);
    ui::setControlName(data1, QStringLiteral("Data1"));
    auto* data2 = new ui::DataControl(strip->page(0));  // inside a tab page
    ui::setControlName(data2, QStringLiteral("Data2"));
    auto* box = new QLineEdit(&form);
    ui::setControlName(box, QStringLiteral("Txt_Code"));
    box->setText(QStringLiteral("inchangé"));

    // Only the name is stored in the controls, so the test needs no file at this path.
    Init_Data_Base(form, QStringLiteral("/suite/stock/NOLURANK.MDB"));
    EXPECT_EQ(data1->databaseName(), QStringLiteral("/suite/stock/NOLURANK.MDB"));
    EXPECT_EQ(data2->databaseName(), QStringLiteral("/suite/stock/NOLURANK.MDB"));
    EXPECT_EQ(data1->recordset(), nullptr);  // nothing is opened or refreshed here
    EXPECT_EQ(box->text(), QStringLiteral("inchangé"));

    ui::Form plain(QStringLiteral("FNAT"));  // no data control: only translated, nothing fails
    Init_Data_Base(plain, QStringLiteral("/suite/stock/NOLURANK.MDB"));
}

namespace {

// The parameter is the decimal separator the user is supposed to have set.
class DecimalGrids : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        // Replaces the machine's own settings, so the result does not depend on where the test
        // runs.
        os::overrideNumberSettings(os::NumberSettings{QString(QLatin1Char(GetParam())), QStringLiteral(" ")});
    }
    // Runs after a failed check too, so the override cannot leak into later tests.
    void TearDown() override { os::overrideNumberSettings(std::nullopt); }
};

}  // namespace

TEST_P(DecimalGrids, FloatAndNumberColumnsTakeTheUserSeparator) {
    const QChar sep = QLatin1Char(GetParam());
    ui::Form form(QStringLiteral("FGVALEUR"));
    auto* strip = new ui::TabStrip(QStringLiteral("SST_Onglet"), &form);
    strip->addTab(QStringLiteral("Valeurs"));
    auto* grid = new ui::Grid(strip->page(0));
    ui::setControlName(grid, QStringLiteral("SPR_Valeur"));
    grid->setMaxCols(4);
    grid->setMaxRows(2);
    const ui::CellType types[] = {ui::CellType::Float, ui::CellType::Number, ui::CellType::Edit, ui::CellType::Integer};
    for (int col = 1; col <= 4; ++col) {
        // Row -1 with a column number addresses the whole column, so the type and decimals hold
        // for both rows.
        grid->setRow(-1);
        grid->setCol(col);
        grid->setCellType(types[col - 1]);
        grid->setDecimals(2);
        grid->setDecimalChar(QLatin1Char(';'));  // a mark to see what is left alone
    }
    auto* other = new ui::Grid(&form);  // no float or number column
    ui::setControlName(other, QStringLiteral("SPR_Texte"));
    other->setMaxCols(2);
    other->setRow(-1);
    other->setCol(1);
    other->setDecimalChar(QLatin1Char(';'));

    Init_Decimales_Grilles(form);
    // With ',' this reads , , ; ; in column order: Float and Number take the separator, while Edit
    // and Integer keep the mark.
    const QChar expected[] = {sep, sep, QLatin1Char(';'), QLatin1Char(';')};
    for (int col = 1; col <= 4; ++col) {
        // decimalChar() answers for the current row and column, so both must be set before each
        // reading.
        grid->setRow(-1);
        grid->setCol(col);
        EXPECT_EQ(grid->decimalChar(), expected[col - 1]) << col;
    }
    other->setRow(-1);
    other->setCol(1);
    EXPECT_EQ(other->decimalChar(), QLatin1Char(';'));

    // Arguments are column, row, value. With two decimals and ',' the 12.5 must show as 12,50,
    // which proves that the separator reaches the displayed text and not just the property.
    grid->setValue(1, 1, 12.5);
    grid->setValue(2, 1, 3.25);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("12") + sep + QStringLiteral("50"));
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("3") + sep + QStringLiteral("25"));
}

// With two separators, a helper that always wrote the same one would fail one of the runs.
INSTANTIATE_TEST_SUITE_P(Separators, DecimalGrids, ::testing::Values(',', '.'));

TEST(LibererListes, UnbindsTheBoundCombos) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("NOLURANK.MDB"));
    {
        // The inner block writes the table and closes the database before the data control opens
        // the same file.
        db::Database base = db::Database::create(path);
        base.execute(QStringLiteral("CREATE TABLE TFAM (FAM_CODE TEXT)"));
        base.execute(QStringLiteral("INSERT INTO TFAM VALUES ('VIS'), ('ECROU')"));
        base.close();
    }
    ui::Form form(QStringLiteral("FARTI0"));
    auto* data = new ui::DataControl(&form);
    ui::setControlName(data, QStringLiteral("Data_Fam"));
    data->setDatabaseName(path);
    data->setRecordSource(QStringLiteral("SELECT FAM_CODE FROM TFAM ORDER BY FAM_CODE"));
    data->refresh();
    auto* combo = new ui::BoundComboBox(&form);
    ui::setControlName(combo, QStringLiteral("DBC_Famille"));
    combo->setListField(QStringLiteral("FAM_CODE"));
    combo->setRowSource(data);
    // Without the two rows loaded here, the count of 0 after the release would prove nothing.
    ASSERT_EQ(combo->count(), 2);
    auto* unbound = new ui::BoundComboBox(&form);  // no row source: nothing to undo, nothing fails
    ui::setControlName(unbound, QStringLiteral("DBC_Autre"));

    Liberer_Listes(form);
    EXPECT_EQ(combo->rowSource(), nullptr);
    EXPECT_EQ(combo->count(), 0);
    data->refresh();  // the data control no longer feeds it
    EXPECT_EQ(combo->count(), 0);
    data->close();
}

namespace {

// An unbound grid of `rows` rows and 3 columns, column 1 locked, the text of
// column 2 naming the row ("L1", "L2" ...).
struct Sheet {
    explicit Sheet(int rows) : form(QStringLiteral("FARTI0")) {
        grid = new ui::Grid(&form);
        ui::setControlName(grid, QStringLiteral("SPR_Plans"));
        grid->setMaxCols(3);
        grid->setMaxRows(rows);
        // Locks column 1 in every row, which makes column 2 the first cell open to typing.
        grid->setRow(-1);
        grid->setCol(1);
        grid->setLock(true);
        for (int r = 1; r <= rows; ++r) grid->setText(2, r, QStringLiteral("L%1").arg(r));
        form.show();
    }
    // Sets both things a deletion looks at: the active cell gives the row, and the block makes it
    // count as selected. Columns -1 to -1 take the row whole.
    void selectRow(int row) {
        grid->setActiveCell(2, row);
        grid->selectBlock(-1, row, -1, row);
    }
    // Goes by row number up to maxRows(), so hidden rows are included and a blank row appears as
    // an empty string.
    QStringList column2() const {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r) out << grid->text(2, r);
        return out;
    }
    ui::Form form;
    // Owned by the form, as its child widget; valid as long as the Sheet lives.
    ui::Grid* grid;
};

const QString kConfirm = QStringLiteral("Confirmez-vous la suppression?");

}  // namespace

TEST(SupprimerLigne, NothingSelectedAsksNothing) {
    Sheet sheet(3);
    // An active cell alone is not a selection; the helper must return false before asking.
    sheet.grid->setActiveCell(2, 2);
    ui::Script script;  // any box would fail
    EXPECT_FALSE(Supprimer_Ligne(*sheet.grid));
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(sheet.column2(), (QStringList{"L1", "L2", "L3"}));
}

// Refusing still changes the grid's state: the block is dropped and the cursor goes back into
// editing on the same row, but changeMade() stays false.
TEST(SupprimerLigne, NoKeepsTheRowsAndReturnsToTheFirstUnlockedCell) {
    Sheet sheet(3);
    sheet.selectRow(2);
    ui::Script script;
    script.answer(ui::vbNo);
    EXPECT_FALSE(Supprimer_Ligne(*sheet.grid));
    EXPECT_EQ(script.shown(), ui::Shown{ui::ShownBox::message(kConfirm, ui::vbYesNo)});
    EXPECT_EQ(sheet.column2(), (QStringList{"L1", "L2", "L3"}));
    EXPECT_FALSE(sheet.grid->isBlockSelected());
    EXPECT_FALSE(sheet.grid->changeMade());
    EXPECT_EQ(sheet.grid->activeCol(), 2);  // column 1 is locked
    EXPECT_EQ(sheet.grid->activeRow(), 2);
    EXPECT_TRUE(sheet.grid->editModePermanent());
    EXPECT_TRUE(sheet.grid->editMode());
}

TEST(SupprimerLigne, YesDeletesTheActiveRow) {
    struct Case { bool autoSave; QStringList after; };
    const Case cases[] = {
        {true, {"L1", "L3"}},       // the grid saves by itself: one row less
        {false, {"L1", "L3", ""}},  // otherwise a blank row comes in at the end
    };
    for (const Case& c : cases) {
        Sheet sheet(3);
        sheet.grid->setAutoSave(c.autoSave);
        sheet.selectRow(2);
        ui::Script script;
        script.answer(ui::vbYes);
        EXPECT_TRUE(Supprimer_Ligne(*sheet.grid));
        EXPECT_EQ(sheet.column2(), c.after);
        EXPECT_TRUE(sheet.grid->changeMade());
        EXPECT_FALSE(sheet.grid->isBlockSelected());
        // L3 has moved up into the place of L2, so the active row keeps its number and now shows
        // the next line.
        EXPECT_EQ(sheet.grid->activeRow(), 2);
        EXPECT_EQ(sheet.grid->activeCol(), 2);
        EXPECT_TRUE(sheet.grid->editMode());
    }
}

TEST(SupprimerLigne, KeepsAVisibleRowCurrent) {
    {  // the only visible row: an empty row is added and becomes current at column 1
        Sheet sheet(1);
        sheet.selectRow(1);
        ui::Script script;
        script.answer(ui::vbYes);
        EXPECT_TRUE(Supprimer_Ligne(*sheet.grid));
        // Deleting the only row would leave none, so the single row found here is the empty one
        // added afterwards.
        EXPECT_EQ(sheet.column2(), QStringList{""});
        EXPECT_EQ(sheet.grid->activeRow(), 1);
        EXPECT_EQ(sheet.grid->activeCol(), 2);  // column 1 is locked: first unlocked one
    }
    {  // the rows after the deleted one are hidden: the nearest visible one above
        Sheet sheet(4);
        sheet.grid->setRowHidden(3, true);
        sheet.grid->setRowHidden(4, true);
        sheet.selectRow(2);
        ui::Script script;
        script.answer(ui::vbYes);
        EXPECT_TRUE(Supprimer_Ligne(*sheet.grid));
        EXPECT_EQ(sheet.column2(), (QStringList{"L1", "L3", "L4"}));
        // After the deletion L3 and L4 are rows 2 and 3, both still hidden. Nothing visible lies
        // below, so the search turns back up to L1.
        EXPECT_EQ(sheet.grid->activeRow(), 1);
    }
    {  // a visible row after a hidden one
        Sheet sheet(4);
        sheet.grid->setRowHidden(3, true);
        sheet.selectRow(2);
        ui::Script script;
        script.answer(ui::vbYes);
        EXPECT_TRUE(Supprimer_Ligne(*sheet.grid));
        // L3, hidden, is now row 2 and L4 row 3. The hidden row is stepped over and the visible
        // one below is taken, ahead of L1 above.
        EXPECT_EQ(sheet.grid->activeRow(), 3);
        EXPECT_EQ(sheet.grid->text(2, 3), QStringLiteral("L4"));
    }
}

TEST(SupprimerLigne, EveryCellLockedLeavesTheLastColumnActive) {
    Sheet sheet(3);
    // Column -1 addresses the whole row, so row 2 has no unlocked cell while the other rows keep
    // columns 2 and 3 open.
    sheet.grid->setRow(2);
    sheet.grid->setCol(-1);
    sheet.grid->setLock(true);
    sheet.selectRow(2);
    ui::Script script;
    // Answering No keeps row 2 in place, so the search for an unlocked cell runs on the locked row
    // itself.
    script.answer(ui::vbNo);
    EXPECT_FALSE(Supprimer_Ligne(*sheet.grid));
    EXPECT_EQ(sheet.grid->activeRow(), 2);
    // The search passes columns 1 to 3 without finding an open cell and must stop on the last one,
    // not run beyond the grid.
    EXPECT_EQ(sheet.grid->activeCol(), 3);
}
