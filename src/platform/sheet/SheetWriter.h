#pragma once
// Writes a table of values as a real .xlsx workbook of one sheet.

#include <QString>
#include <QVariant>
#include <vector>

namespace sheet {

// Row 0 holds the column headers, the next rows the data. Numbers (integers,
// doubles, booleans as such) are written as numbers or booleans, QDate /
// QDateTime / QTime as dates shown "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss" and
// "hh:mm:ss", everything else as text; an invalid or null QVariant leaves the
// cell empty. An existing file is replaced.
// Throws std::runtime_error with a French message when the file cannot be
// written (missing or read-only folder, bad sheet name, too many rows ...).
void writeXlsx(const QString& path, const QString& sheetName, const std::vector<std::vector<QVariant>>& rows);

}  // namespace sheet
