#pragma once
// In-place editing of a grid bound to a small table (rate tables, natures,
// sites): a click in the row headers selects the whole row, a click in a
// cell types into it, the first click in an empty grid gives it a row;
// Delete on a selected block deletes rows, with or without a question;
// Enter in the last cell appends an empty row. The windows differ in how the
// row selection leaves the edit mode, in when Enter appends its row, in a
// date column checked and in a sort when the grid is left. A grid whose
// writes are refused (a read-only window) gets no row and loses none.

#include <QDate>

namespace ui { class Grid; }

namespace services {

// What the Delete key does while a block is selected.
enum class GridDelete {
    // "Confirmez-vous la suppression?" is asked; on Yes the pending edits are
    // written, then the rows of the block go (their records too), the row
    // count staying (blank rows come in at the end) and the active cell
    // going to column 1 of its row. The block is dropped on either answer.
    AskThenDeleteBlock,
    // No question: the first row of the block goes (its record at once with
    // AutoSave) and the row count is lowered by one, as removeRow does; a row
    // whose record could not be deleted stays.
    DeleteRowAtOnce,
    // The window's own key handler deletes; the key is left to it.
    LeftToWindow,
};

struct TableGridEditing {
    GridDelete deleteKey = GridDelete::AskThenDeleteBlock;
    // A click on a row header. False: permanent edit mode goes off and the
    // row is selected from column 0; a later click on a cell drops the block
    // and types straight into that cell. True: columns 1 to the last of the
    // row are selected with permanent edit mode kept on; a click on a cell
    // only drops a block.
    bool keepEditingOnRowSelect = false;
    // Enter in the last cell of the last row. True: the key ends the edit of
    // its cell and moves nothing (the grid's Enter action set to none), then
    // the row is appended with the active cell on its column 1. False: the
    // row is appended at once and the key goes on to the grid's own Enter
    // action.
    bool appendAfterEdit = true;
    bool sendCtrlLeft = true;     // after a row appended after the edit, "^{LEFT}" sent to the grid
    bool sortOnLeave = false;     // on losing the focus: rows sorted on column 1, an empty last row removed
    int dateCol = 0;              // a date column whose cells refuse dates out of [minDate, maxDate]
    QDate minDate, maxDate;
};

void editInPlace(ui::Grid* grid, const TableGridEditing& how);

// Removes `row` from the grid and lowers the row count by one, then as
// afterRowRemoved; false, the row kept, when its record could not be deleted
// (the binding said why) or there is no such row.
bool removeRow(ui::Grid& grid, int row);

// After a row went: one empty row when none is left, else the active cell on
// column 1 of the last row.
void afterRowRemoved(ui::Grid& grid);

}  // namespace services
