#pragma once
// Reads the cells of the sheet that is active when a workbook opens, from an
// .xlsx (Office Open XML) or an .xls (Excel 97-2003) file. The kind of file
// is told by its content, not by its name: an .xlsx renamed ".xls" reads too.

#include <QString>
#include <QVariant>
#include <map>
#include <utility>

namespace sheet {

struct Workbook {
    QString sheetName;
    // The cells of the active sheet that hold a value, by row then column
    // (0-based): cells[{0, 0}] is A1, cells[{1, 2}] is C2; empty cells are
    // left out, so that a cell far away costs no more than a near one.
    // Numbers are doubles, booleans bools, text
    // QString; cells formatted as dates are QDate (date only), QDateTime
    // (date and time) or QTime (time only). Error cells hold their text
    // ("#N/A" ...). An .xls file gives its booleans as the numbers 1 and 0.
    std::map<std::pair<int, int>, QVariant> cells;

    // One past the last row holding a value.
    int rowCount() const;

    // The cell at that row and column (0-based), or an invalid QVariant when
    // it lies outside what was read.
    QVariant cell(int row, int column) const;
};

// Throws std::runtime_error with a French message when the file is missing,
// cannot be read, or is not a workbook.
Workbook readWorkbook(const QString& path);

}  // namespace sheet
