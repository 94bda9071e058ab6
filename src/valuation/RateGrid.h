#pragma once
// The grid of the depreciation rates, bound to TPCDEPR: a date column ("no
// movement since", 01/01/1990 to 31/12/2100) and a percentage column (two
// decimals, -100000 to 100000), edited in place.

#include "valuation/Depreciation.h"

#include <QRect>
#include <vector>

namespace ui { class DataControl; class Grid; }

namespace valuation {

// sortOnLeave: the calculation window's grid, sorted on its dates when left,
// Enter passed on; the table window's consumes Enter and sends Ctrl+Left.
ui::Grid* makeRateGrid(QWidget* parent, ui::DataControl* source, const QString& dateHeader, const QRect& twips,
                       bool sortOnLeave);

// The rows as the grid shows them, in its order.
std::vector<DeprecRate> ratesShown(ui::Grid* grid);

}  // namespace valuation
