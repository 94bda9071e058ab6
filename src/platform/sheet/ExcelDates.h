#pragma once
// Dates as spreadsheets store them: a number of days (the fraction is the
// time of day) counted from the workbook's epoch, shown as a date by the
// number format of the cell. Used by the writer and by both readers.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace sheet {

// What a number format shows of a serial number.
enum class DateKind { None, Date, DateTime, Time };

// The longest format code Excel lets a user write (255 characters); a
// longer one did not come from a spreadsheet program and shows no date.
constexpr qsizetype kLongestFormatCode = 255;

// Built-in format numbers (14 "dd/mm/yyyy" ...) and written format codes
// ("dd/mm/yyyy hh:mm", "[$-40C]d mmmm yyyy", "0.00" ...); a code longer than
// kLongestFormatCode is DateKind::None.
DateKind dateKindOfBuiltinFormat(int formatId);
DateKind dateKindOfFormatCode(QStringView code);

// The serial number of a moment, in the 1900 date system (the default);
// nullopt before 1 January 1900, which that system cannot hold.
std::optional<double> toSerial(const QDate& date, const QTime& time = QTime(0, 0));

// The value a serial number shows in a cell of that kind: QDate, QDateTime
// or QTime; the number itself for DateKind::None or a serial out of range.
// date1904: the workbook counts from 1 January 1904.
QVariant fromSerial(double serial, DateKind kind, bool date1904 = false);

}  // namespace sheet
