#pragma once
// What the two workbook readers share; not part of the library's interface.

#include "SheetReader.h"

#include <QString>
#include <QVariant>

namespace sheet::detail {

Workbook readXlsx(const QString& path);
Workbook readXls(const QString& path);

// Throws std::runtime_error with that message.
[[noreturn]] void fail(const QString& message);
[[noreturn]] void failUnreadable(const QString& path, const QString& why = QString());

// Puts a value at row, column (0-based), both inside the largest sheet;
// empty values (invalid, or empty text) are left out.
void putCell(Workbook& book, qsizetype row, qsizetype column, const QVariant& value);

// The largest sheet a workbook can hold.
constexpr qsizetype MaxRows = 1048576;
constexpr qsizetype MaxColumns = 16384;

}  // namespace sheet::detail
