/*
 * Creates the locked grids and the close strip of the stock windows, and fills the grids row by
 * row. The column types set at creation decide later how setCell converts each value, so a grid
 * must be laid out before it is filled.
 */
#include "stockops/ReadOnlyGrids.h"

#include "platform/db/Value.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QPushButton>

namespace stockops {

ui::Grid* readOnlyGrid(QWidget* parent, const char* name, const QRect& twips, std::initializer_list<GridColumn> columns) {
    auto* g = new ui::Grid(parent, static_cast<int>(columns.size()), 0);
    ui::setControlName(g, QString::fromLatin1(name));
    ui::setTwipsGeometry(g, twips);
    int c = 1;
    for (const GridColumn& col : columns) {
        g->setText(c, 0, QString::fromUtf8(col.header));
        g->setColWidth(c, col.width);
        if (*col.field) g->setDataField(c, QString::fromLatin1(col.field));
        // The grid has no rows yet, so type, decimals and lock are set through row -1, on the
        // column rather than on a cell.
        g->setRow(-1);
        g->setCol(c);
        g->setCellType(col.type);
        if (col.type == ui::CellType::Float) g->setDecimals(col.decimals);
        g->setLock(true);
        ++c;
    }
    return g;
}

int appendRow(ui::Grid& grid) {
    grid.setMaxRows(grid.maxRows() + 1);
    // Rows count from 1, so the new maximum is also the added row's number.
    return grid.maxRows();
}

void setCell(ui::Grid& grid, int col, int row, const db::Value& value) {
    // Leaving before the switch keeps a Null from showing as 0 in a Float column.
    if (value.isNull() || value.str().isEmpty()) return;
    switch (grid.cellType(col, row)) {
    case ui::CellType::Float: grid.setValue(col, row, value.toDouble()); break;
    case ui::CellType::Date: grid.setValue(col, row, value.toDateTime().date()); break;
    default: grid.setText(col, row, value.str()); break;
    }
}

QPushButton* closeStrip(QWidget* window, int top, int width) {
    auto* strip = new QFrame(window);
    strip->setFrameShape(QFrame::StyledPanel);
    ui::setTwipsGeometry(strip, QRect(60, top, width, 500));
    auto* close = new QPushButton(QStringLiteral("Fermer"), strip);
    ui::setControlName(close, QStringLiteral("Cmd_Close_Situation"));
    close->setToolTip(QStringLiteral("Fermer la fenêtre"));
    // The button ends 140 twips before the strip's right edge: width 6000 puts it from 4460 to
    // 5860.
    ui::setTwipsGeometry(close, QRect(width - 1540, 60, 1400, 380));
    return close;
}

}  // namespace stockops
