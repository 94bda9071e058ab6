#pragma once
// The read-only grids of the situation and reservation windows: columns
// laid out once, every cell locked, rows filled from values (a Null shows
// as an empty cell).
#include "platform/ui/GridCells.h"

#include <QRect>
#include <initializer_list>

class QWidget;
class QPushButton;
namespace db { class Value; }
namespace ui { class Grid; }

namespace stockops {

struct GridColumn {
    const char* header;
    double width;  // in characters
    ui::CellType type = ui::CellType::StaticText;
    int decimals = 0;
    const char* field = "";  // the data field of a bound column
};

ui::Grid* readOnlyGrid(QWidget* parent, const char* name, const QRect& twips, std::initializer_list<GridColumn> columns);

// Adds one empty row at the bottom; returns its number.
int appendRow(ui::Grid& grid);

// Writes a value into a cell; Null (or an empty text) leaves it empty.
void setCell(ui::Grid& grid, int col, int row, const db::Value& value);

// The strip at the bottom of a window with its close button
// "Cmd_Close_Situation"; `left` and `width` of the strip, in twips.
QPushButton* closeStrip(QWidget* window, int top, int width);

}  // namespace stockops
