// The grid on its own (not bound): cell types, the property cursor, the
// user's typing and moves with leave-cell and key events, rows and columns,
// printing and the spreadsheet export.

#include "TempDir.h"
#include "UiTest.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridPrint.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace {

// A window with a grid of 4 columns and 6 rows, and a box after it.
class FGRILLE : public ui::Form {
public:
    // Owns the grid and the box through their parent, so a test only has to keep the form alive.
    // The three connections turn grid events into short strings in one shared list, in the order
    // they are raised; tests compare the whole list, so an event too many or out of order fails
    // them.
    FGRILLE() : ui::Form(QStringLiteral("FGRILLE")) {
        auto* layout = new QVBoxLayout(this);
        grid = new ui::Grid(this);
        grid->setObjectName(QStringLiteral("DBG_Saisie"));
        grid->setMaxCols(4);
        grid->setMaxRows(6);
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("CTX_Autre"));
        layout->addWidget(grid);
        layout->addWidget(other);
        resize(640, 420);
        // The text in brackets is read from the grid while the event is being handled, so it shows
        // what the cell holds at that moment. The event is logged before refuse is asked, which is
        // why a refused move still appears in the list. Calling an empty std::function would
        // throw, hence the test before the call.
        QObject::connect(grid, &ui::Grid::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool& cancel) {
            events.append(QStringLiteral("Leave %1,%2>%3,%4 [%5]").arg(col).arg(row).arg(newCol).arg(newRow).arg(grid->text(col, row)));
            if (refuse) cancel = refuse(col, row);
        });
        QObject::connect(grid, &ui::Grid::change, this, [this](int col, int row) {
            events.append(QStringLiteral("Change %1,%2").arg(col).arg(row));
        });
        QObject::connect(grid, &ui::Grid::click, this, [this](int col, int row) {
            events.append(QStringLiteral("Click %1,%2").arg(col).arg(row));
        });
    }

    // A click of the left button on a row header (col 0), a column header (row 0) or a cell.
    void clickAt(int col, int row) {
        // The grid counts rows and columns from 1 and keeps 0 for headers, while the Qt views
        // count from 0, hence each "- 1". The events must go to the viewport of the header or of
        // the table, in that viewport's own coordinates. Pass 0 for at most one of the two: col is
        // looked at first, so (0, 0) would ask for the place of row -1.
        QTableView* view = grid->view();
        QWidget* target = view->viewport();
        QPoint at;
        if (col == 0) {
            target = view->verticalHeader()->viewport();
            at = QPoint(target->width() / 2, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
        } else if (row == 0) {
            target = view->horizontalHeader()->viewport();
            at = QPoint(view->columnViewportPosition(col - 1) + view->columnWidth(col - 1) / 2, target->height() / 2);
        } else {
            at = view->visualRect(view->model()->index(row - 1, col - 1)).center();
        }
        // In Qt buttons() gives the state after the event, so the release carries no button while
        // the press carries the left one. sendEvent delivers at once and leaves ownership here, so
        // the event can live on the stack and its direct effects are visible when clickAt returns.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
    }

    // Shows the window with the grid's active cell at (col, row), ready for keys.
    void start(int col = 1, int row = 1) {
        // The active cell is set by the program, which raises no leaveCell, so events is still
        // empty when the test begins. Callers run settle() before they send keys, as keys go to
        // whatever has the focus.
        show();
        grid->setFocus();
        grid->setActiveCell(col, row);
    }

    ui::Grid* grid;
    QLineEdit* other;
    QStringList events;
    // Returns true to hold the user in the cell at (col, row). Left empty, it lets all cells be
    // left.
    std::function<bool(int col, int row)> refuse;
};

using ui::CellType;

}  // namespace

using GridTest = UiTest;

TEST_F(GridTest, each_cell_type_shows_and_reads_back_its_content) {
    // What is written, what the cell shows and what value() returns are three separate things.
    // "3,456" with two decimals shows "3.46" but keeps 3.456, whereas an Integer cell given "12.7"
    // rounds the value itself to 13.
    struct Case {
        CellType type;
        int decimals;
        char decimalChar;
        const char* written;
        const char* text;
        QVariant value;
    };
    // Both comma and point are read as the decimal mark, whatever decimalChar says; that setting
    // only governs what is shown. A tiny negative that rounds to nothing loses its sign: -0.001
    // shows "0.00". Empty numbers and dates give an invalid QVariant, but an empty check box gives
    // 0.
    const Case cases[] = {
        {CellType::Float, 2, '.', "3,456", "3.46", 3.456},
        {CellType::Float, 3, ',', "2.5", "2,500", 2.5},
        {CellType::Float, 2, '.', "-0.001", "0.00", -0.001},
        {CellType::Number, 0, '.', "1 234", "1234", 1234.0},
        {CellType::Integer, 0, '.', "12.7", "13", 13.0},
        {CellType::Float, 2, '.', "", "", QVariant()},
        {CellType::Float, 2, '.', "abc", "abc", QVariant()},  // kept as written, no number
        {CellType::Date, 0, '.', "17/12/26", "17/12/2026", QDate(2026, 12, 17)},
        {CellType::Date, 0, '.', "2026-12-17", "17/12/2026", QDate(2026, 12, 17)},
        {CellType::Date, 0, '.', "", "", QVariant()},
        {CellType::CheckBox, 0, '.', "1", "1", 1},
        {CellType::CheckBox, 0, '.', "Oui", "1", 1},
        {CellType::CheckBox, 0, '.', "", "0", 0},
        {CellType::Edit, 0, '.', "l'écrou", "l'écrou", QStringLiteral("l'écrou")},
        {CellType::StaticText, 0, '.', "Total", "Total", QStringLiteral("Total")},
    };
    ui::Grid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // All cases share cell (1, 1) of one grid, so type, decimals and decimal mark are set
        // again in every pass; otherwise a case would inherit the format of the one before it.
        grid.setRow(1);
        grid.setCol(1);
        grid.setCellType(c.type);
        grid.setDecimals(c.decimals);
        grid.setDecimalChar(QLatin1Char(c.decimalChar));
        grid.setText(QString::fromUtf8(c.written));
        EXPECT_EQ(grid.text(1, 1), QString::fromUtf8(c.text));
        EXPECT_EQ(grid.value(1, 1), c.value);
        EXPECT_EQ(grid.cellType(1, 1), c.type);
    }
    // Values written as such show in the cell's format too.
    grid.setCellType(CellType::Float);
    // The cursor is still on (1, 1) and the decimal mark is still the point set by the last case,
    // so only the type and the decimals need setting for 1005 to show as "1005.00".
    grid.setDecimals(2);
    grid.setValue(1, 1, 1.005e3);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("1005.00"));
}

TEST_F(GridTest, the_property_cursor_addresses_a_cell_a_column_a_row_or_the_sheet_and_the_latest_setting_counts) {
    ui::Grid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(5);
    // -1 stands for all rows or all columns, so row -1 with column 2 addresses the column. Row and
    // column are set independently and stay until set again: setRow(4) below narrows the same
    // column to its cell (2, 4).
    grid.setRow(-1);
    grid.setCol(2);
    grid.setCellType(CellType::Float);
    grid.setDecimals(3);
    grid.setRow(4);
    grid.setCellType(CellType::Edit);  // one cell of the column
    EXPECT_EQ(grid.cellType(2, 4), CellType::Edit);
    EXPECT_EQ(grid.cellType(2, 5), CellType::Float);
    grid.setRow(-1);
    EXPECT_EQ(grid.cellType(), CellType::Float);  // the column as a whole
    EXPECT_EQ(grid.decimals(), 3);

    // Locks: the column, then one of its cells, then the whole sheet.
    grid.setLock(true);
    // The column was locked first and this cell unlocked after it, so the cell's setting wins
    // here. The lock on the whole sheet further down comes later still and overrides it. A fixed
    // ranking of cell over column over sheet would leave (2, 3) unlocked and fail that check.
    grid.setRow(3);
    grid.setLock(false);
    EXPECT_TRUE(grid.isLocked(2, 2));
    EXPECT_FALSE(grid.isLocked(2, 3));
    EXPECT_FALSE(grid.isLocked(1, 2));
    grid.setRow(-1);
    grid.setCol(-1);
    grid.setLock(true);
    EXPECT_TRUE(grid.isLocked(2, 3));
    EXPECT_TRUE(grid.isLocked(1, 5));
    EXPECT_FALSE(grid.model().isEditable(1, 5));
    grid.setProtect(false);  // locks count only while the sheet is protected
    EXPECT_TRUE(grid.model().isEditable(1, 5));
    grid.setProtect(true);

    // A row's colour, a header cell's font.
    grid.setRow(5);
    grid.setCol(-1);
    grid.setBackColor(Qt::red);
    grid.setRow(2);
    grid.setCol(3);
    grid.setForeColor(Qt::blue);
    // Only the row changes, so the cursor is now on (3, 0), the header cell of column 3. The model
    // knows it as horizontal section 2. A header without a text of its own shows its letter, as
    // section 1 does with "B".
    grid.setRow(0);
    grid.setFontItalic(true);
    grid.setText(QStringLiteral("Libellé"));
    grid.setRow(5);
    grid.setCol(1);
    EXPECT_EQ(grid.backColor(), QColor(Qt::red));
    grid.setRow(4);
    // (1, 4) lies outside the red row; an invalid QColor means that no colour has been set for it.
    EXPECT_FALSE(grid.backColor().isValid());
    grid.setRow(2);
    grid.setCol(3);
    EXPECT_EQ(grid.foreColor(), QColor(Qt::blue));
    EXPECT_EQ(grid.model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Libellé"));
    EXPECT_TRUE(grid.model().headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(grid.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("B"));

    // Text written to a whole column goes into each of its cells; with
    // drawing off the view is told once, when drawing comes back on.
    int told = 0;
    QObject::connect(&grid.model(), &QAbstractItemModel::dataChanged, &grid, [&] { ++told; });
    // Holding back the drawing delays only the signals, not the data: the text written to column 1
    // can be read from row 5 at once. The five cells written then add up to a single dataChanged
    // when drawing resumes.
    grid.setRedraw(false);
    grid.setRow(-1);
    grid.setCol(1);
    grid.setText(QStringLiteral("x"));
    EXPECT_EQ(grid.text(1, 5), QStringLiteral("x"));
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(grid.view()->updatesEnabled());
    int headersTold = 0;
    QObject::connect(&grid.model(), &QAbstractItemModel::headerDataChanged, &grid, [&] { ++headersTold; });
    grid.setRedraw(true);
    EXPECT_EQ(told, 1);
    // The headers are told only when their own cells changed meanwhile.
    EXPECT_EQ(headersTold, 0);
    grid.setRedraw(false);
    // Row 0 is the header, so this write concerns the header cell of column 2 and must raise
    // headerDataChanged, which the write to plain cells above did not.
    grid.setText(2, 0, QStringLiteral("Désignation"));
    grid.setRedraw(true);
    EXPECT_EQ(headersTold, 1);
    EXPECT_EQ(grid.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Désignation"));
    grid.clearText();
    EXPECT_EQ(grid.text(1, 3), QString());
}

TEST_F(GridTest, a_refused_leave_cell_keeps_the_cell_active_with_what_was_typed) {
    FGRILLE f;
    // Reads the cell from inside the leaveCell handler, so it can only work if the typed text is
    // stored in the grid before the question is asked.
    f.refuse = [&](int col, int row) { return col == 1 && f.grid->text(col, row) == QStringLiteral("X"); };
    f.start();
    settle();
    // sendKeys only queues the keys; they are delivered while settle() runs the event loop. Checks
    // made before it would still see the old state.
    ui::sendKeys(QStringLiteral("X{TAB}"));
    settle();
    EXPECT_EQ(f.grid->activeCol(), 1);
    EXPECT_EQ(f.grid->activeRow(), 1);
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("X"));
    // Change comes before Leave: the text is first committed, then the move is asked for. Refusing
    // the move does not undo the commit, so the cell keeps "X" and changeMade is true.
    EXPECT_EQ(f.events, QStringList({QStringLiteral("Change 1,1"), QStringLiteral("Leave 1,1>2,1 [X]")}));
    EXPECT_TRUE(f.grid->changeMade());

    // Typed over, the cell may be left; a click elsewhere asks too.
    f.events.clear();
    // The first key typed on a cell that is not being edited replaces its content, so the handler
    // sees "Y" and not "XY", and lets the move through.
    ui::sendKeys(QStringLiteral("Y{TAB}"));
    settle();
    EXPECT_EQ(f.grid->activeCol(), 2);
    EXPECT_EQ(f.events, QStringList({QStringLiteral("Change 1,1"), QStringLiteral("Leave 1,1>2,1 [Y]")}));

    // Leaving by an arrow key while typing: the handler sees what was typed.
    f.grid->setActiveCell(1, 3);
    f.events.clear();
    ui::sendKeys(QStringLiteral("X{DOWN}"));
    settle();
    EXPECT_EQ(f.events, QStringList({QStringLiteral("Change 1,3"), QStringLiteral("Leave 1,3>1,4 [X]")}));
    EXPECT_EQ(f.grid->activeRow(), 3);

    // The program's own moves raise nothing.
    f.events.clear();
    // Cell (1, 3) still holds "X", which refuse would not let go. The move succeeds because the
    // program's own moves never ask.
    f.grid->setActiveCell(3, 4);
    EXPECT_EQ(f.grid->activeRow(), 4);
    EXPECT_TRUE(f.events.isEmpty());
    f.grid->setChangeMade(false);
    EXPECT_FALSE(ui::dataChangedOf(f.grid));
}

TEST_F(GridTest, rows_taken_away_under_the_edited_cell_go_with_what_was_typed_and_are_not_left) {
    struct Case {
        const char* name;
        int activeRow, maxRows;
    };
    // In the first case the active row 5 lies beyond the new last row 3; in the second no row is
    // left to become active.
    const Case cases[] = {
        {"the active row goes", 5, 3},
        {"every row goes", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FGRILLE f;
        f.start(1, c.activeRow);
        settle();
        ui::sendKeys(QStringLiteral("AB"));
        settle();
        // Proves that an editor is open with uncommitted text when the rows go; without it the
        // checks below could pass without testing anything.
        ASSERT_TRUE(f.grid->editMode());
        f.grid->setMaxRows(c.maxRows);
        settle();
        EXPECT_EQ(f.events, QStringList());
        EXPECT_FALSE(f.grid->editMode());
        EXPECT_EQ(f.grid->maxRows(), c.maxRows);
        // The rows are brought back to show that the typed "AB" was dropped and not stored: had it
        // been written to some row, or kept behind the grid's end, it would turn up in one of the
        // six.
        f.grid->setMaxRows(6);
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(f.grid->text(1, r), QString()) << r;
        EXPECT_FALSE(f.grid->changeMade());
    }
}

TEST_F(GridTest, key_events_reach_the_window_first_and_can_be_consumed) {
    FGRILLE f;
    QStringList keys;
    // The key arrives by reference, and setting it to 0 consumes it. Only F4 and Shift+Delete are
    // taken here; a plain Delete passes through and keeps its normal effect.
    QObject::connect(f.grid, &ui::Grid::keyDown, &f, [&](int& key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_F4 || (key == Qt::Key_Delete && mods & Qt::ShiftModifier)) {
            keys.append(key == Qt::Key_F4 ? QStringLiteral("F4") : QStringLiteral("+Del"));
            key = 0;
        }
    });
    // A null QChar swallows the character, which is how "azb" ends up as "ab" in the cell.
    QObject::connect(f.grid, &ui::Grid::keyPress, &f, [&](QChar& c) {
        if (c == QLatin1Char('z')) c = QChar();
    });
    f.start();
    settle();
    ui::sendKeys(QStringLiteral("{F4}azb{F4}~"));  // F4 also while typing
    settle();
    EXPECT_EQ(keys, QStringList({QStringLiteral("F4"), QStringLiteral("F4")}));
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("ab"));
    EXPECT_EQ(f.grid->activeCol(), 2);  // Enter goes on to the next cell

    // Delete clears the cell unless a handler takes it.
    f.grid->setActiveCell(1, 1);
    ui::sendKeys(QStringLiteral("+{DEL}"));
    settle();
    EXPECT_EQ(f.grid->text(1, 1), QStringLiteral("ab"));
    // A plain Delete is not recorded by the handler, so "+Del" is still the last entry in keys
    // afterwards.
    ui::sendKeys(QStringLiteral("{DEL}"));
    settle();
    EXPECT_EQ(f.grid->text(1, 1), QString());
    EXPECT_EQ(keys.last(), QStringLiteral("+Del"));
}

TEST_F(GridTest, typing_keeps_to_the_cells_length_bounds_and_lock) {
    FGRILLE f;
    ui::Grid& g = *f.grid;
    g.setRow(-1);
    g.setCol(1);
    g.setMaxLength(3);
    g.setCol(2);
    g.setCellType(CellType::Float);
    g.setDecimals(1);
    g.setMinValue(0);
    g.setMaxValue(100);
    g.setCol(3);
    g.setLock(true);
    g.setCol(4);
    g.setCellType(CellType::CheckBox);
    // Written by the program, so it raises no Change event; the list checked at the end holds only
    // what the user did. With one decimal the 5 shows as "5.0", the text to which the cell must
    // return when 150 is refused.
    g.setText(2, 1, QStringLiteral("5"));
    QList<int> errors;
    QObject::connect(&g, &ui::Grid::editError, &g, [&errors](int code) { errors << code; });
    ui::Script script;
    f.start();
    settle();
    // "abcdef" stops at three characters. 150 is above the maximum of 100, so the edit is refused
    // with one beep and one editError, yet Tab still moves on to column 3. That is why the next
    // keys start with Shift+Tab, to come back to column 2.
    ui::sendKeys(QStringLiteral("abcdef{TAB}150{TAB}"));
    settle();
    EXPECT_EQ(g.text(1, 1), QStringLiteral("abc"));
    EXPECT_EQ(g.text(2, 1), QStringLiteral("5.0"));  // refused: out of bounds
    EXPECT_EQ(script.beeps(), 1);
    EXPECT_EQ(errors, QList<int>{ui::EditErrorRefused});  // told once the editor has closed
    EXPECT_FALSE(g.editMode());
    ui::sendKeys(QStringLiteral("+{TAB}42,25{TAB}xyz{TAB} "));  // a locked cell takes nothing; space ticks a box
    settle();
    // One decimal turns 42.25 into "42.3" on show, while the value stays unrounded.
    EXPECT_EQ(g.text(2, 1), QStringLiteral("42.3"));
    EXPECT_EQ(g.value(2, 1), QVariant(42.25));
    EXPECT_EQ(g.text(3, 1), QString());
    EXPECT_EQ(g.value(4, 1), QVariant(1));
    // The refused 150 and the keys typed on the locked cell leave no Change; column 2 appears
    // once, for 42,25.
    EXPECT_EQ(f.events.filter(QStringLiteral("Change")),
              QStringList({QStringLiteral("Change 1,1"), QStringLiteral("Change 2,1"), QStringLiteral("Change 4,1")}));
}

TEST_F(GridTest, rows_deleted_inserted_moved_and_sorted_keep_their_cells_formats_and_hidden_state) {
    ui::Grid g;
    g.setMaxCols(2);
    g.setMaxRows(6);
    for (int r = 1; r <= 5; ++r) g.setText(1, r, QStringLiteral("L%1").arg(r));
    g.setRowHidden(5, true);
    g.setRow(4);
    g.setCol(-1);
    g.setBackColor(Qt::yellow);
    // Puts column 1 in one string, with a star after a hidden row. Blank rows add only their
    // separator: six rows holding L1, L4, L5* and three blanks end in three spaces, so the spaces
    // in the expected strings count the blank rows.
    auto column = [&] {
        QStringList texts;
        for (int r = 1; r <= g.maxRows(); ++r) texts.append(g.text(1, r) + (g.rowHidden(r) ? QStringLiteral("*") : QString()));
        return texts.join(QLatin1Char(' '));
    };

    g.selectBlock(-1, 2, -1, 3);
    EXPECT_TRUE(g.isBlockSelected());
    EXPECT_EQ(g.selBlockCol(), -1);
    EXPECT_EQ(g.selBlockRow2(), 3);
    EXPECT_TRUE(g.inBlock(2, 3));
    EXPECT_FALSE(g.inBlock(1, 4));
    // The block's last row is included in it, hence the + 1: rows 2 to 3 make 3 - 2 + 1 = 2 rows.
    // L5 moves from row 5 to row 3 and must take its hidden state along, in the view too, where
    // that row has index 2.
    g.deleteRows(g.selBlockRow(), g.selBlockRow2() - g.selBlockRow() + 1);
    EXPECT_EQ(column(), QStringLiteral("L1 L4 L5*   "));  // MaxRows kept, blank rows at the end
    EXPECT_EQ(g.maxRows(), 6);
    EXPECT_TRUE(g.view()->isRowHidden(2));
    g.setRow(2);
    g.setCol(1);
    EXPECT_EQ(g.backColor(), QColor(Qt::yellow));  // the row's colour went with it
    g.clearSelection();
    EXPECT_FALSE(g.isBlockSelected());

    // Unlike deleting, which keeps the number of rows, inserting makes the sheet grow, from 6 to
    // 7.
    g.insertRows(2);
    EXPECT_EQ(column(), QStringLiteral("L1  L4 L5*   "));
    EXPECT_EQ(g.maxRows(), 7);
    EXPECT_TRUE(g.view()->isRowHidden(3));

    // Takes rows 3 to 4 (L4 and L5) and puts them at row 1, pushing L1 down to row 3.
    g.moveRows(3, 4, 1);
    EXPECT_EQ(column(), QStringLiteral("L4 L5* L1    "));
    g.setText(1, 6, QStringLiteral("L0"));
    // Ascending order puts the blank rows after the texts. The descending sort that follows is
    // limited to rows 1 to 4, so the blanks below stay out of it.
    g.sortRows(1, true, 1, 6);
    EXPECT_EQ(column(), QStringLiteral("L0 L1 L4 L5*   "));
    g.sortRows(1, false, 1, 4);
    EXPECT_EQ(column(), QStringLiteral("L5* L4 L1 L0   "));
}

TEST_F(GridTest, clicks_on_headers_select_blocks_and_a_click_on_a_cell_clears_them) {
    FGRILLE f;
    f.start(2, 1);
    settle();
    f.clickAt(0, 3);
    EXPECT_TRUE(f.grid->isBlockSelected());
    EXPECT_EQ(QList<int>({f.grid->selBlockCol(), f.grid->selBlockRow(), f.grid->selBlockCol2(), f.grid->selBlockRow2()}),
              QList<int>({-1, 3, -1, 3}));
    EXPECT_EQ(f.grid->activeRow(), 3);  // the row of the header is the active one
    EXPECT_EQ(f.grid->activeCol(), 2);
    // A column header selects its column without moving the active cell, so there is a Click here
    // but no Leave, unlike the click on a row header, which moves to that row.
    f.clickAt(4, 0);
    EXPECT_EQ(QList<int>({f.grid->selBlockCol(), f.grid->selBlockRow()}), QList<int>({4, -1}));
    EXPECT_EQ(f.grid->activeRow(), 3);
    f.clickAt(1, 5);
    EXPECT_FALSE(f.grid->isBlockSelected());
    EXPECT_EQ(f.grid->activeRow(), 5);
    // Leave comes before Click, so a handler of click already finds the new cell active.
    EXPECT_EQ(f.events, QStringList({"Leave 2,1>2,3 []", "Click 0,3", "Click 4,0", "Leave 2,3>1,5 []", "Click 1,5"}));

    // A cell that refuses to be left keeps its row from being selected.
    f.refuse = [](int, int) { return true; };
    f.clickAt(0, 2);
    EXPECT_FALSE(f.grid->isBlockSelected());
    EXPECT_EQ(f.grid->activeRow(), 5);
}

TEST_F(GridTest, widths_in_characters_hidden_columns_and_headers) {
    ui::Grid g;
    g.setMaxCols(3);
    g.setColWidth(1, 17.12);
    g.setColWidth(2, 2.87);
    EXPECT_DOUBLE_EQ(g.colWidth(1), 17.12);
    // 17.12 is about six times 2.87; asking only for more than four leaves room for what the
    // conversion to whole pixels adds or cuts.
    EXPECT_GT(g.view()->columnWidth(0), 4 * g.view()->columnWidth(1));
    g.setColHidden(2, true);
    EXPECT_TRUE(g.colHidden(2));
    EXPECT_TRUE(g.view()->isColumnHidden(1));
    g.setRowHeight(1, 42.7);
    EXPECT_DOUBLE_EQ(g.rowHeight(1), 42.7);
    // The height is read back exactly as given, while the view, which counts in whole pixels, gets
    // 57 for 42.7.
    EXPECT_EQ(g.view()->rowHeight(0), 57);
    g.setText(0, 1, QStringLiteral(">>"));
    EXPECT_EQ(g.model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral(">>"));
    EXPECT_EQ(g.model().headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
    g.setText(0, 1, QString());  // blanked, not numbered again
    EXPECT_EQ(g.model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QString());
    g.setMaxCols(2);
    EXPECT_EQ(g.model().columnCount(), 2);
}

TEST_F(GridTest, the_export_writes_the_headers_and_the_cells_as_shown_and_reads_back_the_same) {
    testsupport::TempDir dir;
    ui::Grid g;
    g.setMaxCols(5);
    g.setMaxRows(100);
    const char* headers[] = {"Code", "Qté", "Date", "Lot", "Interne"};
    for (int c = 1; c <= 5; ++c) g.setText(c, 0, QString::fromUtf8(headers[c - 1]));
    g.setRow(-1);
    g.setCol(2);
    g.setCellType(CellType::Float);
    g.setDecimals(3);
    g.setCol(3);
    g.setCellType(CellType::Date);
    g.setCol(4);
    g.setCellType(CellType::CheckBox);
    // A hidden column is left out of the export: the expected rows stop at the fourth column, and
    // neither "Interne" nor "caché" is written.
    g.setColHidden(5, true);
    g.setText(1, 1, QStringLiteral("A1"));
    g.setValue(2, 1, 2.5);
    g.setText(3, 1, QStringLiteral("17/12/2026"));
    g.setText(4, 1, QStringLiteral("1"));
    g.setText(5, 1, QStringLiteral("caché"));
    g.setText(1, 2, QStringLiteral("A2"));
    g.setText(2, 2, QStringLiteral("-1,25"));

    const QString file = dir.file(QStringLiteral("Liste des articles.XLS"));
    ASSERT_TRUE(g.exportToExcel(file, QStringLiteral("Feuille1"))) << g.lastError().toStdString();
    const sheet::Workbook book = sheet::readWorkbook(file);
    EXPECT_EQ(book.sheetName, QStringLiteral("Feuille1"));
    // Cells come back typed and not as formatted text: 2.5 rather than "2.500", a QDate, a bool
    // for the check box. In the last row the date was never filled and stays empty, whereas the
    // box never ticked is written as false.
    const std::vector<std::vector<QVariant>> expected = {
        {QStringLiteral("Code"), QStringLiteral("Qté"), QStringLiteral("Date"), QStringLiteral("Lot")},
        {QStringLiteral("A1"), 2.5, QDate(2026, 12, 17), true},
        {QStringLiteral("A2"), -1.25, QVariant(), false},
    };
    // The sheet has 100 rows but only the header and two filled rows are written. Asserted first,
    // because the loops below make sense only if the sizes agree.
    ASSERT_EQ(size_t(book.rowCount()), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(book.cell(int(r), int(c)), expected[r][c])
                << "row " << r << " column " << c << ": " << book.cell(int(r), int(c)).toString().toStdString();

    // A file that cannot be written is told, not thrown.
    EXPECT_FALSE(g.exportToExcel(dir.file(QStringLiteral("absent/x.xlsx")), QStringLiteral("Feuille1")));
    EXPECT_FALSE(g.lastError().isEmpty());
}

TEST_F(GridTest, printing_goes_to_the_printer_chosen_in_the_dialog_or_to_a_pdf_file) {
    testsupport::TempDir dir;
    ui::Grid g;
    g.setMaxCols(3);
    g.setMaxRows(300);
    for (int r = 1; r <= 200; ++r) {
        g.setText(1, r, QStringLiteral("A%1").arg(r));
        g.setValue(2, r, r * 1.5);
    }
    // Set once on the grid's own options, it applies to both ways of printing: the dialog below
    // must receive a printer already in landscape.
    g.printOptions().landscape = true;
    const QString pdf = dir.file(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(g.printToPdf(pdf)) << g.lastError().toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // "/Type /Page" is also the start of "/Type /Pages", so the first count includes the page tree
    // nodes and they are taken off again: three pages under one node give 4 - 1 = 3.
    EXPECT_GE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2);  // 200 rows need more than a page

    // With the dialog: the chosen printer prints; a cancelled dialog prints nothing.
    int asked = 0;
    const QString chosen = dir.file(QStringLiteral("imprimante.pdf"));
    // Replaces the real dialog; the result says whether the user accepted. It accepts the first
    // time and cancels the second, but names the output file both times, so a missing file after
    // the cancel shows that nothing was printed.
    ui::setPrinterDialog([&](QPrinter& printer) {
        ++asked;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFileName(chosen);
        return asked == 1;
    });
    EXPECT_TRUE(g.printSheet(true));
    EXPECT_TRUE(QFile::exists(chosen));
    // Without this the file of the first print would still be there and the check after the
    // cancelled one would fail.
    QFile::remove(chosen);
    EXPECT_FALSE(g.printSheet(true));
    EXPECT_FALSE(QFile::exists(chosen));
    // The lambda refers to local variables of this test, so it must not stay installed after the
    // test ends.
    ui::setPrinterDialog({});

    // Nobody to answer the real dialog: it fails instead of waiting.
    EXPECT_THROW(g.printSheet(true), ui::ScriptError);
}

TEST_F(GridTest, a_block_of_whole_rows_dragged_by_its_headers_tells_where_it_was_dropped) {
    FGRILLE f;
    f.start(1, 1);
    settle();
    QList<QList<int>> drops;
    QObject::connect(f.grid, &ui::Grid::rowsDropped, &f,
                     [&drops](int first, int last, int drop) { drops.append({first, last, drop}); });
    QTableView* view = f.grid->view();
    QWidget* headers = view->verticalHeader()->viewport();
    auto at = [&](int row) { return QPoint(headers->width() / 2, view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2); };
    // The left button counts as held during press and move and as up on release. The events go
    // straight to the header's viewport, without clickAt, because a drag needs its press and its
    // release on different rows.
    auto mouse = [&](QEvent::Type type, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at(row), headers->mapToGlobal(at(row)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(headers, &event);
    };
    // Off: a press on a header selects its row, as before.
    f.clickAt(0, 2);
    mouse(QEvent::MouseButtonPress, 2);
    mouse(QEvent::MouseButtonRelease, 5);
    EXPECT_TRUE(drops.isEmpty());

    f.grid->setRowDragEnabled(true);
    f.clickAt(0, 2);
    // Shift and a click on a header stretch the block to that row.
    mouse(QEvent::MouseButtonPress, 3, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, 3, Qt::ShiftModifier);
    EXPECT_EQ(QList<int>({f.grid->selBlockRow(), f.grid->selBlockRow2()}), QList<int>({2, 3}));
    struct Case {
        int grab, release;
        QList<int> dropped;  // empty: nothing told
    };
    // The third number fits the row the block's first row would take. Rows 2 to 3 grabbed at 3 and
    // released on 5 would fill 4 to 5, so 4; released on 6 they would fill 5 to 6, so 5. Released
    // where it was grabbed, the block goes nowhere and nothing is told.
    const Case cases[] = {{2, 2, {}}, {3, 5, {2, 3, 4}}, {2, 1, {2, 3, 1}}, {3, 6, {2, 3, 5}}};
    for (const Case& c : cases) {
        drops.clear();
        mouse(QEvent::MouseButtonPress, c.grab);
        mouse(QEvent::MouseMove, c.release);
        mouse(QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(drops, c.dropped.isEmpty() ? QList<QList<int>>{} : QList<QList<int>>{c.dropped}) << c.grab << ">" << c.release;
        // The grid moves nothing itself and keeps the block.
        EXPECT_EQ(QList<int>({f.grid->selBlockRow(), f.grid->selBlockRow2()}), QList<int>({2, 3}));
    }
    // A press outside the block selects as before.
    drops.clear();
    // Row 5 is not in the block 2 to 3, so the press starts no drag but makes row 5 the new block,
    // and the release on row 1 has nothing to drop.
    mouse(QEvent::MouseButtonPress, 5);
    mouse(QEvent::MouseButtonRelease, 1);
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_EQ(QList<int>({f.grid->selBlockRow(), f.grid->selBlockRow2()}), QList<int>({5, 5}));
}

TEST_F(GridTest, a_kept_editor_takes_each_cells_length_number_rules_and_text_as_a_new_one_does) {
    // Neighbouring entries differ in their rules, so anything a kept editor carried over would
    // show: a limit of 3 left from column 1 would cut "a long text", and a number filter left from
    // column 2 or 4 would spoil "a.b-c". In column 4 the comma is not accepted, so "12,5" becomes
    // 125.
    struct Edit {
        int col;
        const char* typed;
        const char* shown;  // the cell afterwards
    };
    // Column 1 at most 3 characters, 2 a number with one decimal, 3 text without limit, 4 a whole number.
    const Edit edits[] = {{1, "abcdef", "abc"}, {2, "4x2,5", "42.5"}, {3, "a long text", "a long text"},
                          {4, "12,5", "125"},   {1, "wxyz", "wxy"},   {3, "a.b-c", "a.b-c"}};
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept editor" : "new editors");
        FGRILLE f;
        ui::Grid& g = *f.grid;
        g.setEditorKept(kept);
        g.setRow(-1);
        g.setCol(1);
        g.setMaxLength(3);
        g.setCol(2);
        g.setCellType(CellType::Float);
        g.setDecimals(1);
        g.setCol(4);
        g.setCellType(CellType::Integer);
        f.start();
        settle();
        // Becomes null when the editor is deleted. With a plain pointer, a new editor created at
        // the same address would look like the first one.
        QPointer<QLineEdit> first;
        int row = 0;
        for (const Edit& e : edits) {
            ++row;
            g.setText(e.col, row, QStringLiteral("old"));
            g.setActiveCell(e.col, row);
            g.setEditMode(true);
            settle();
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << e.typed;
            if (row == 1)
                first = editor;
            else
                EXPECT_EQ(editor == first.data(), kept) << e.typed;
            EXPECT_EQ(editor->text(), g.text(e.col, row)) << e.typed;
            // Text loaded into a kept editor must not be undoable, or the user could bring back
            // the content of another cell.
            EXPECT_FALSE(editor->isUndoAvailable()) << e.typed;  // nothing of the cell before
            EXPECT_EQ(bool(editor->alignment() & Qt::AlignRight), e.col == 2 || e.col == 4) << e.typed;
            // "old" already fills the three characters allowed in column 1; selected, it is
            // replaced by the first key instead of blocking the typing.
            editor->selectAll();
            ui::sendKeys(QString::fromUtf8(e.typed));
            settle();
            g.setEditMode(false);
            settle();
            EXPECT_EQ(g.text(e.col, row), QString::fromUtf8(e.shown)) << e.typed;
        }
        // Objects released with deleteLater stay children of their parent until this event is
        // delivered; sending it here keeps closed editors out of the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int editors = 0;
        for (QLineEdit* line : g.view()->viewport()->findChildren<QLineEdit*>()) editors += line->isVisible() ? 0 : 1;
        EXPECT_EQ(editors, kept ? 1 : 0);  // closed editors are gone, or the one kept waits hidden
    }
}
