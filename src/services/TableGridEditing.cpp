#include "services/TableGridEditing.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include <QTimer>

namespace services {

namespace {

bool inLastCell(const ui::Grid* g) { return g->activeRow() == g->maxRows() && g->activeCol() == g->maxCols(); }

void appendRow(ui::Grid* g) {
    g->setMaxRows(g->maxRows() + 1);
    g->setActiveCell(1, g->maxRows());
}

}  // namespace

void editInPlace(ui::Grid* grid, const TableGridEditing& how) {
    QObject::connect(grid, &ui::Grid::click, grid, [grid](int col, int row) {
        if (grid->maxRows() == 0) {
            if (grid->writesRefused()) return;
            grid->setMaxRows(1);
            grid->setActiveCell(1, 1);
        } else if (col == 0) {
            grid->setEditModePermanent(false);
            grid->selectBlock(0, row, grid->maxCols(), row);
        } else {
            grid->clearSelection();
            grid->setEditModePermanent(true);
            grid->setEditMode(true);
        }
    });
    QObject::connect(grid, &ui::Grid::keyDown, grid, [grid, how](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete && grid->isBlockSelected()) {
            key = 0;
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
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && inLastCell(grid) && !grid->writesRefused()) {
            // The key goes on and ends the edit of the cell it was typed in;
            // the row is appended once it has.
            QTimer::singleShot(0, grid, [grid, how] {
                appendRow(grid);
                if (how.sendCtrlLeft) shell::Envoi_Touches(QStringLiteral("^{LEFT}"));
            });
        }
    });
    grid->setEnterAction(ui::EnterAction::None);
    if (how.dateCol > 0)
        QObject::connect(grid, &ui::Grid::change, grid, [grid, how](int col, int row) {
            if (col != how.dateCol) return;
            const QVariant v = grid->value(col, row);
            QDate d;
            if (v.typeId() == QMetaType::QDate) d = v.toDate();
            else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
            else return;
            if (d >= how.minDate && d <= how.maxDate) return;
            ui::Beep();
            grid->setText(col, row, QString());
        });
    if (how.sortOnLeave)
        QObject::connect(grid, &ui::Grid::lostFocus, grid, [grid] {
            // An empty last row not yet written leaves the grid (a stored one
            // stays), then the rows are sorted on their first column.
            const int last = grid->maxRows();
            if (last < 1) return;
            if (grid->text(1, last).trimmed().isEmpty() && !grid->rowBookmark(last).valid) grid->setMaxRows(last - 1);
            if (grid->maxRows() > 1) grid->sortRows(1, true, 1, grid->maxRows());
        });
}

}  // namespace services
