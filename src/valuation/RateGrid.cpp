/*
 * Builds the editable grid of dated percentages and reads its rows back for calculation.
 * makeRateGrid binds the two columns to the data source and hands the keyboard and date rules to
 * editInPlace; ratesShown later takes the values from the cells themselves, so it follows the
 * displayed order.
 */
#include "valuation/RateGrid.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Twips.h"
#include "services/TableGridEditing.h"

#include <algorithm>

namespace valuation {

ui::Grid* makeRateGrid(QWidget* parent, ui::DataControl* source, const QString& dateHeader, const QRect& twips,
                       bool sortOnLeave) {
    auto* g = new ui::Grid(parent);
    ui::setControlName(g, QStringLiteral("DBG_DEPREC"));
    ui::setTwipsGeometry(g, twips);
    g->setMaxCols(2);
    g->setText(1, 0, dateHeader);
    g->setText(2, 0, QStringLiteral("% dépréciation"));
    g->setDataField(1, QStringLiteral("TPCDEPR_DATE"));
    g->setDataField(2, QStringLiteral("TPCDEPR_PC"));
    // A header of 20 characters gives 24; up to 18 characters the width stays 22.
    g->setColWidth(1, std::max(22.0, dateHeader.size() + 4.0));  // the whole header shows
    g->setColWidth(2, 16);
    g->setRow(-1);
    g->setCol(1);
    g->setCellType(ui::CellType::Date);
    g->setDateFormat(QStringLiteral("dd/MM/yyyy"));
    // Type, decimals and limits go to the column chosen last, so setCol must come first.
    g->setCol(2);
    g->setCellType(ui::CellType::Float);
    g->setDecimals(2);
    g->setMinValue(-100000);
    g->setMaxValue(100000);
    g->setDataSource(source);
    services::TableGridEditing how;
    how.sendCtrlLeft = !sortOnLeave;
    how.sortOnLeave = sortOnLeave;
    how.dateCol = 1;
    how.minDate = QDate(1990, 1, 1);
    how.maxDate = QDate(2100, 12, 31);
    services::editInPlace(g, how);
    return g;
}

std::vector<DeprecRate> ratesShown(ui::Grid* grid) {
    std::vector<DeprecRate> rates;
    const int rows = grid->maxRows();
    for (int r = 1; r <= rows; ++r) {
        const QVariant date = grid->value(1, r);
        const QVariant pc = grid->value(2, r);
        // A row without a date cannot be compared: it takes no part.
        QDate day;
        if (date.typeId() == QMetaType::QDate) day = date.toDate();
        else if (date.typeId() == QMetaType::QDateTime) day = date.toDateTime().date();
        // Added even without a date, with an invalid QDate, so entry r - 1 matches grid row r; an
        // empty percentage counts 0.
        rates.push_back({day, pc.isValid() ? pc.toDouble() : 0});
    }
    return rates;
}

}  // namespace valuation
