#pragma once
// The editing aids of a grid that edits a reference table in place: a click
// on a row header selects that row, Enter in the last cell of the last row
// appends an empty row, Delete removes the selected row, and one empty row
// is kept for typing when the last one goes.

namespace ui { class Grid; }

namespace settings {

// A click on the header of a row selects columns 1 to the last of that row
// (the permanent edit mode off meanwhile); a click on any other cell while a
// block is selected drops the block. A click reported for row -1 is ignored.
void selectRowOnHeaderClick(ui::Grid& grid, int col, int row);

// Enter in the last column of the last row appends one empty row; true when
// it did. The key is left to the grid's own handling.
bool appendRowOnLastEnter(ui::Grid& grid, int key);

// Deletes the row of the selected block, without a question (a bound grid
// with AutoSave deletes its record at once); false when no block is
// selected or the record could not be deleted.
bool deleteSelectedRow(ui::Grid& grid);

// After a row went: one empty row when none is left, else the active cell
// on column 1 of the last row.
void afterRowRemoved(ui::Grid& grid);

}  // namespace settings
