#include "services/TableGridEditing.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include <QTimer>

#include <algorithm>

namespace services {

namespace {

bool inLastCell(const ui::Grid* g) { return g->activeRow() == g->maxRows() && g->activeCol() == g->maxCols(); }

void clicked(ui::Grid* grid, const TableGridEditing& how, int col, int row) {
    if (row < 0) return;
    if (grid->maxRows() == 0) {
        if (grid->writesRefused()) return;
        grid->setMaxRows(1);
        grid->setActiveCell(1, 1);
    } else if (col == 0 && row >= 1) {
        grid->setEditModePermanent(false);
        if (how.keepEditingOnRowSelect) {
            grid->selectBlock(1, row, grid->maxCols(), row);
            grid->setEditModePermanent(true);
        } else {
            grid->selectBlock(0, row, grid->maxCols(), row);
        }
    } else if (how.keepEditingOnRowSelect) {
        grid->clearSelection();
    } else {
        grid->clearSelection();
        grid->setEditModePermanent(true);
        grid->setEditMode(true);
    }
}

// The rows of the block, after the question.
void askThenDeleteBlock(ui::Grid* grid) {
    const int first = grid->selBlockRow(), last = grid->selBlockRow2();
    grid->selectBlock(0, first, grid->maxCols(), last);
    if (!grid->writesRefused() &&
        ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression?")), ui::vbYesNo) == ui::vbYes) {
        grid->saveChanges();
        grid->deleteRows(first, last - first + 1);
        if (grid->maxRows() > 0) grid->setActiveCell(1, std::min(grid->activeRow(), grid->maxRows()));
    }
    grid->clearSelection();
    grid->setEditModePermanent(true);
}

// The first row of the block, without a question.
void deleteRowAtOnce(ui::Grid* grid) {
    const int row = grid->selBlockRow();
    grid->clearSelection();
    if (!grid->writesRefused()) removeRow(*grid, row);
}

void keyDown(ui::Grid* grid, const TableGridEditing& how, int& key) {
    if (key == Qt::Key_Delete && grid->isBlockSelected() && how.deleteKey != GridDelete::LeftToWindow) {
        key = 0;
        if (how.deleteKey == GridDelete::AskThenDeleteBlock)
            askThenDeleteBlock(grid);
        else
            deleteRowAtOnce(grid);
        return;
    }
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !inLastCell(grid) || grid->writesRefused()) return;
    if (!how.appendAfterEdit) {
        grid->setMaxRows(grid->maxRows() + 1);
        return;
    }
    // The key goes on and ends the edit of the cell it was typed in; the
    // row is appended once it has.
    QTimer::singleShot(0, grid, [grid, how] {
        grid->setMaxRows(grid->maxRows() + 1);
        grid->setActiveCell(1, grid->maxRows());
        if (how.sendCtrlLeft) shell::Envoi_Touches(QStringLiteral("^{LEFT}"));
    });
}

// A typed date out of the accepted span is refused: the cell is emptied.
void dateChanged(ui::Grid* grid, const TableGridEditing& how, int col, int row) {
    if (col != how.dateCol) return;
    const QVariant v = grid->value(col, row);
    QDate d;
    if (v.typeId() == QMetaType::QDate) d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
    else return;
    if (d >= how.minDate && d <= how.maxDate) return;
    ui::Beep();
    grid->setText(col, row, QString());
}

// An empty last row not yet written leaves the grid (a stored one stays),
// then the rows are sorted on their first column.
void sortOnLeave(ui::Grid* grid) {
    const int last = grid->maxRows();
    if (last < 1) return;
    if (grid->text(1, last).trimmed().isEmpty() && !grid->rowBookmark(last).valid) grid->setMaxRows(last - 1);
    if (grid->maxRows() > 1) grid->sortRows(1, true, 1, grid->maxRows());
}

}  // namespace

void editInPlace(ui::Grid* grid, const TableGridEditing& how) {
    QObject::connect(grid, &ui::Grid::click, grid, [grid, how](int col, int row) { clicked(grid, how, col, row); });
    QObject::connect(grid, &ui::Grid::keyDown, grid,
                     [grid, how](int& key, Qt::KeyboardModifiers) { keyDown(grid, how, key); });
    if (how.appendAfterEdit) grid->setEnterAction(ui::EnterAction::None);
    if (how.dateCol > 0)
        QObject::connect(grid, &ui::Grid::change, grid,
                         [grid, how](int col, int row) { dateChanged(grid, how, col, row); });
    if (how.sortOnLeave) QObject::connect(grid, &ui::Grid::lostFocus, grid, [grid] { sortOnLeave(grid); });
}

bool removeRow(ui::Grid& grid, int row) {
    if (row < 1 || row > grid.maxRows()) return false;
    const int before = grid.maxRows();
    const db::Bookmark record = grid.rowBookmark(row);
    grid.deleteRows(row);
    // A record that could not be deleted keeps its row.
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

}  // namespace services
