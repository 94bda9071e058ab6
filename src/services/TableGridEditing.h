#pragma once
// In-place editing of a grid bound to a small table (rate tables, natures,
// sites): a click in the row headers selects the whole row, a click in a cell
// types straight into it, the first click in an empty grid gives it a row;
// Delete on a selected block asks and deletes its rows; Enter in the last
// cell appends an empty row. The windows differ in what Enter does besides
// and in a sort when the grid is left. Enter never moves the active cell
// itself (the grid's Enter action is set to none). A grid whose writes are refused (a
// read-only window) gets no row and loses none.

#include <QDate>

namespace ui { class Grid; }

namespace services {

struct TableGridEditing {
    bool sendCtrlLeft = true;     // after appending a row, "^{LEFT}" sent to the grid
    bool sortOnLeave = false;     // on losing the focus: rows sorted on column 1, an empty last row removed
    int dateCol = 0;              // a date column whose cells refuse dates out of [minDate, maxDate]
    QDate minDate, maxDate;
};

void editInPlace(ui::Grid* grid, const TableGridEditing& how);

}  // namespace services
