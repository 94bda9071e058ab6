#pragma once
// Reads the cells of the sheet that is active when a workbook opens, from an
// .xlsx (Office Open XML) or an .xls (Excel 97-2003) file. The kind of file
// is told by its content, not by its name: an .xlsx renamed ".xls" reads too.

#include <QString>
#include <QVariant>
#include <vector>

namespace sheet {

struct Workbook {
    QString sheetName;
    // Active sheet, row-major from A1: cells[0][0] is A1, cells[1][2] is C2.
    // Empty cells are invalid QVariants. Each row is as long as its last
    // non-empty cell, so rows may differ in length; there are as many rows as
    // the last row holding a value. Numbers are doubles, booleans bools, text
    // QString; cells formatted as dates are QDate (date only), QDateTime
    // (date and time) or QTime (time only). Error cells hold their text
    // ("#N/A" ...). An .xls file gives its booleans as the numbers 1 and 0.
    std::vector<std::vector<QVariant>> cells;

    // The cell at that row and column (0-based), or an invalid QVariant when
    // it lies outside what was read.
    QVariant cell(int row, int column) const;
};

// Throws std::runtime_error with a French message when the file is missing,
// cannot be read, or is not a workbook.
Workbook readWorkbook(const QString& path);

}  // namespace sheet
