#include "settings/TableGridEditing.h"

#include "platform/ui/Grid.h"

#include <Qt>

namespace settings {

void selectRowOnHeaderClick(ui::Grid& grid, int col, int row) {
    if (row < 0) return;
    if (col == 0 && row >= 1) {
        grid.setEditModePermanent(false);
        grid.selectBlock(1, row, grid.maxCols(), row);
        grid.setEditModePermanent(true);
        return;
    }
    if (grid.isBlockSelected()) grid.clearSelection();
}

bool appendRowOnLastEnter(ui::Grid& grid, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (grid.activeCol() != grid.maxCols() || grid.activeRow() != grid.maxRows()) return false;
    grid.setMaxRows(grid.maxRows() + 1);
    return true;
}

bool deleteSelectedRow(ui::Grid& grid) {
    if (!grid.isBlockSelected()) return false;
    const int row = grid.selBlockRow();
    grid.clearSelection();
    if (row < 1 || row > grid.maxRows()) return false;
    const int before = grid.maxRows();
    const db::Bookmark record = grid.rowBookmark(row);
    grid.deleteRows(row);
    // A record that could not be deleted keeps its row (the binding said why).
    if (record.valid && grid.rowBookmark(row) == record) return false;
    // The grid kept its row count, a blank row coming in at the end.
    grid.setMaxRows(before - 1);
    afterRowRemoved(grid);
    return true;
}

void afterRowRemoved(ui::Grid& grid) {
    if (grid.maxRows() == 0) {
        grid.setMaxRows(1);
        return;
    }
    grid.setActiveCell(1, grid.maxRows());
}

}  // namespace settings
