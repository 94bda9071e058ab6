#pragma once
// What the windows call at fixed moments of their life: pointing their data
// controls at a database when they load, giving their grids' decimal cells
// the workstation's decimal character, unbinding their bound combos before
// they unload, and deleting a grid's current row after confirmation. Each
// works on the window or grid it is given and keeps nothing.

#include <QString>

namespace ui { class Form; class Grid; }

namespace services {

// Sets the database of every data control of the window to that file, then
// translates the window. The record sources are left to the window.
void Init_Data_Base(ui::Form& form, const QString& path);

// Gives the float and number columns of every grid of the window the user's
// decimal character ("," or ".").
void Init_Decimales_Grilles(ui::Form& form);

// Unbinds every data-bound combo of the window from the data control that
// fed its list. Never fails.
void Liberer_Listes(ui::Form& form);

// Deletes the grid's current row once the user confirms (only when a block
// is selected), keeps a visible row current and puts the user back to typing
// in the first unlocked cell of the current row. True when a row was deleted.
bool Supprimer_Ligne(ui::Grid& grid);

}  // namespace services
