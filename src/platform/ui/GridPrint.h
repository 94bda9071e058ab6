#pragma once
// Printing of grids: the printer dialog that printSheet(true) shows first.
// Tests (and any caller that chooses the printer itself) put their own
// chooser in its place; without one and without a screen the dialog fails
// like a box nobody can answer.

#include <functional>

class QPrinter;

namespace ui {

// Fills the printer's settings as the user chose them; false when cancelled.
using PrinterDialog = std::function<bool(QPrinter& printer)>;

// Replaces the printer dialog; an empty function brings back the real one.
void setPrinterDialog(PrinterDialog dialog);

}  // namespace ui
