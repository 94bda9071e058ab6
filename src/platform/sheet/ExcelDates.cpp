#include "ExcelDates.h"

#include <cmath>

namespace sheet {

namespace {

constexpr qint64 MillisecondsPerDay = 24LL * 60 * 60 * 1000;

// The 1900 system counts 29 February 1900, a day that never was: from
// 1 March 1900 on, serial n is n days after 30 December 1899; before it,
// n days after 31 December 1899.
QDate dateOf1900Serial(qint64 days) {
    if (days < 61) return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

}  // namespace

DateKind dateKindOfBuiltinFormat(int formatId) {
    if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) ||
        (formatId >= 34 && formatId <= 36) || (formatId >= 50 && formatId <= 58))
        return DateKind::Date;
    if (formatId == 22) return DateKind::DateTime;
    if ((formatId >= 18 && formatId <= 21) || formatId == 32 || formatId == 33 || (formatId >= 45 && formatId <= 47))
        return DateKind::Time;
    return DateKind::None;
}

DateKind dateKindOfFormatCode(QStringView code) {
    if (code.size() > kLongestFormatCode) return DateKind::None;
    // Only the first section counts (positive numbers); quoted text, escaped
    // characters and bracketed parts (colours, locales, elapsed [h]) are not
    // date letters.
    bool hasDate = false;
    bool hasTime = false;
    bool hasMonthOrMinute = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == QLatin1Char(';')) break;
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;  // the next character is shown as it is (or used as padding)
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) break;
            i = end;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            hasDate = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            hasTime = true;
        } else if (c == QLatin1Char('m')) {
            hasMonthOrMinute = true;
        }
    }
    if (hasDate) return hasTime ? DateKind::DateTime : DateKind::Date;
    if (hasTime) return DateKind::Time;
    return hasMonthOrMinute ? DateKind::Date : DateKind::None;
}

std::optional<double> toSerial(const QDate& date, const QTime& time) {
    if (!date.isValid() || date < QDate(1900, 1, 1)) return std::nullopt;
    const qint64 days = date < QDate(1900, 3, 1) ? QDate(1899, 12, 31).daysTo(date) : QDate(1899, 12, 30).daysTo(date);
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / double(MillisecondsPerDay) : 0.0;
    return double(days) + fraction;
}

QVariant fromSerial(double serial, DateKind kind, bool date1904) {
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466.0) return serial;
    // Round to the millisecond so that 0.5 day is 12:00:00.000 and not 11:59:59.999.
    qint64 ms = std::llround(serial * double(MillisecondsPerDay));
    const qint64 days = ms / MillisecondsPerDay;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % MillisecondsPerDay));
    if (kind == DateKind::Time) return time;
    const QDate date = date1904 ? QDate(1904, 1, 1).addDays(days) : dateOf1900Serial(days);
    if (kind == DateKind::Date) return date;
    return QDateTime(date, time);
}

}  // namespace sheet
