/*
 * Prepares a window's controls by walking its control list and picking out the types concerned,
 * and deletes grid rows on request. A deletion runs in two stages: the row is removed and a
 * visible row made current, then typing resumes on that row. The two stages pass the position
 * through the grid's own current row and column, so their order matters.
 */
#include "services/WindowSetup.h"

#include "services/Numbers.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <exception>

namespace services {

void Init_Data_Base(ui::Form& form, const QString& path) {
    for (const ui::ControlInfo& info : form.controls())
        if (auto* data = qobject_cast<ui::DataControl*>(info.object)) data->setDatabaseName(path);
    shell::Traduire_Feuille(form);
}

void Init_Decimales_Grilles(ui::Form& form) {
    for (const ui::ControlInfo& info : form.controls()) {
        auto* grid = qobject_cast<ui::Grid*>(info.object);
        if (!grid) continue;
        for (int col = 1; col <= grid->maxCols(); ++col) {
            // Row and column must be set before cellType and setDecimalChar, which take no
            // position and work on the current one.
            grid->setRow(-1);
            grid->setCol(col);
            const ui::CellType type = grid->cellType();
            if (type != ui::CellType::Float && type != ui::CellType::Number) continue;
            grid->setDecimalChar(Virgule_Decimale() ? QLatin1Char(',') : QLatin1Char('.'));
        }
    }
}

void Liberer_Listes(ui::Form& form) {
    QList<ui::ControlInfo> controls;
    try {
        // Listed in its own try, so that a failure here ends the call quietly; the inner try then
        // lets one failing combo leave the others to be unbound.
        controls = form.controls();
    } catch (...) {
        return;
    }
    for (const ui::ControlInfo& info : controls) {
        try {
            if (auto* combo = qobject_cast<ui::BoundComboBox*>(info.object)) combo->setRowSource(nullptr);
        } catch (...) {
            // A combo that cannot be unbound is passed over: the window is closing anyway.
        }
    }
}

namespace {

// The row steps of a deletion; `deleted` turns true once the row is gone.
void deleteCurrentRow(ui::Grid& grid, bool& deleted) {
    grid.setRow(grid.activeRow());
    grid.deleteRows(grid.row());
    // With autoSave the row count is lowered here; otherwise it is left as deleteRows leaves it.
    if (grid.autoSave()) grid.setMaxRows(grid.maxRows() - 1);
    const int noted = grid.row();
    int visible = 0;
    for (int r = 1; r <= grid.maxRows(); ++r)
        if (!grid.rowHidden(r)) ++visible;
    // Looks for a visible row from the deleted position down to the end, then back up to row 1. If
    // row 3 goes and the new rows 3 and 4, the last, are hidden, the first loop fails and the
    // second tries 3, then 2.
    if (visible > 0) {
        bool found = false;
        for (int r = noted; r <= grid.maxRows() && !found; ++r) {
            grid.setRow(r);
            found = !grid.rowHidden(r);
        }
        for (int r = noted; r >= 1 && !found; --r) {
            grid.setRow(r);
            found = !grid.rowHidden(r);
        }
    } else {
        // No visible row is left, so one is appended to give the user somewhere to type.
        grid.setMaxRows(grid.maxRows() + 1);
        grid.setRow(grid.maxRows());
        grid.setCol(1);
    }
    grid.setChangeMade(true);
    deleted = true;
}

// Whatever the answer: the user types again in the first unlocked cell of the current row.
void backToTyping(ui::Grid& grid) {
    if (grid.isBlockSelected()) grid.clearSelection();
    grid.setRedraw(true);
    // If every column is locked, the loop ends with the last column current, and that cell becomes
    // active.
    for (int col = 1; col <= grid.maxCols(); ++col) {
        grid.setCol(col);
        if (!grid.isLocked(col, grid.row())) break;
    }
    grid.setActiveCell(grid.col(), grid.row());
    grid.setEditModePermanent(true);
    grid.setEditMode(true);
}

}  // namespace

bool Supprimer_Ligne(ui::Grid& grid) {
    // Declared outside the try and passed by reference, so a failure in backToTyping after a
    // completed deletion still returns true.
    bool deleted = false;
    try {
        if (!grid.isBlockSelected()) return false;
        if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression?")), ui::vbYesNo) == ui::vbYes)
            deleteCurrentRow(grid, deleted);
        backToTyping(grid);
    } catch (const ui::ScriptError&) {
        throw;  // a test's script failing is not the grid's failure
    } catch (...) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Cette fiche ne peut pas être supprimée")), ui::vbOKOnly);
    }
    return deleted;
}

}  // namespace services
