#include "Value.h"

#include "Error.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Rounds half to even, as the engine's integer and currency conversions do.
double roundHalfEven(double v) {
    // nearbyint follows the thread's current rounding mode, so the mode is set to nearest-even for
    // the call and then put back for the rest of the program. 2.5 gives 2 and 3.5 gives 4.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(previous);
    return r;
}

QString doubleText(double d) {
    // Catches negative zero too, which would otherwise be written "-0".
    if (d == 0) return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written "0.3".
    QString s = QString::number(d, 'g', 15);
    return s;
}

bool parseNumber(const QString& text, double& out) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Either mark is read as the decimal one, never as grouping: "1,5" is 1.5, while "1,234.5"
    // ends up with two points and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Dates typed or shown the French way: dd/mm/yy or dd/mm/yyyy, optional time.
bool parseFrenchDate(const QString& text, QDateTime& out) {
    const QString t = text.trimmed();
    static const char* const formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                          "d/M/yyyy", "dd/MM/yy", "d/M/yy"};
    // The first format that fits wins.
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (!dt.isValid()) continue;
        QDate d = dt.date();
        // Two-digit years: 00-29 are this century, 30-99 the previous one.
        if (QLatin1String(f).endsWith(QLatin1String("yy")) && !QLatin1String(f).endsWith(QLatin1String("yyyy"))) {
            // The remainder drops the century Qt picked: 24 becomes 2024 and 85 becomes 1985.
            const int yy = d.year() % 100;
            d = QDate(yy < 30 ? 2000 + yy : 1900 + yy, d.month(), d.day());
        }
        out = makeDateTime(d, dt.time());
        return true;
    }
    return false;
}

// Day 0 of the numeric form of dates, so 1 January 1900 is day 2.
const QDate kOleEpoch(1899, 12, 30);

// A day number as dates store it: from 1 January 100 to 31 December 9999;
// outside (NaN and the infinities too) the conversion overflows.
QDateTime fromOleDate(double serial) {
    // Written as a negated range because every comparison with NaN is false, which sends NaN to
    // the throw. The upper bound is exclusive so that any time on the last day, 2958465, still
    // passes.
    if (!(serial >= -657434.0 && serial < 2958466.0)) throw Error::make(err::Overflow);
    const double days = std::floor(serial);
    const double fraction = serial - days;
    const QDate d = kOleEpoch.addDays(static_cast<qint64>(days));
    const int secs = static_cast<int>(std::lround(fraction * 86400.0));
    return makeDateTime(d, QTime(0, 0).addSecs(secs));
}

// Whole days since the epoch plus the elapsed part of the day: 1 January 1900 at 12:00 gives 2.5.
double toOleDate(const QDateTime& dt) {
    return static_cast<double>(kOleEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

// An invalid time becomes midnight and milliseconds are dropped, so a date compares equal to
// itself after a trip through its text form, which holds whole seconds only. UTC keeps every clock
// time valid.
QDateTime makeDateTime(const QDate& d, const QTime& t) {
    const QTime whole = t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
    return QDateTime(d, whole, Qt::UTC);
}

QString canonicalDateText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Stricter than the French reading: no trimming, and only the full or date-only length passes. "T"
// is accepted between date and time although canonicalDateText writes a space. out is left
// untouched on failure.
bool parseCanonicalDate(const QString& text, QDateTime& out) {
    if (text.size() != 19 && text.size() != 10) return false;
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return false;
    QTime t(0, 0);
    if (text.size() == 19) {
        if (text.at(10) != QLatin1Char(' ') && text.at(10) != QLatin1Char('T')) return false;
        t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (!t.isValid()) return false;
    }
    out = makeDateTime(d, t);
    return true;
}

// 0.03125 scales to 312.5 and rounds to 312 units, that is 0.0312. The limit lies just under 2^63,
// so the cast cannot overflow.
Currency Currency::fromDouble(double v) {
    const double scaled = roundHalfEven(v * 10000.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547e18) throw Error::make(err::Overflow);
    return Currency{static_cast<std::int64_t>(scaled)};
}

Value::Value(const QDate& d) : v_(makeDateTime(d)) {}
Value::Value(const QDateTime& dt) : v_(makeDateTime(dt.date(), dt.time())) {}

// Goes by the kind held, not the content: a text such as "12" is not numeric, and neither is a
// date.
bool Value::isNumeric() const {
    switch (kind()) {
    case Kind::Integer:
    case Kind::Double:
    case Kind::Currency:
    case Kind::Boolean: return true;
    default: return false;
    }
}

QString Value::toString() const {
    switch (kind()) {
    case Kind::Null: throw Error::make(err::InvalidUseOfNull);
    case Kind::Empty: return QString();
    case Kind::Integer: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Double: return doubleText(std::get<double>(v_));
    case Kind::Currency: return doubleText(std::get<Currency>(v_).toDouble());
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Date: {
        const QDateTime& dt = std::get<QDateTime>(v_);
        // A time of exactly midnight is not shown, so it reads the same as a date entered without
        // time.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case Kind::Boolean: return std::get<bool>(v_) ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    }
    return QString();
}

double Value::toDouble() const {
    switch (kind()) {
    case Kind::Null: throw Error::make(err::InvalidUseOfNull);
    case Kind::Empty: return 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Currency: return std::get<Currency>(v_).toDouble();
    case Kind::Text: {
        double d = 0;
        if (!parseNumber(std::get<QString>(v_), d)) throw Error::make(err::TypeMismatch);
        return d;
    }
    case Kind::Date: return toOleDate(std::get<QDateTime>(v_));
    case Kind::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    }
    return 0.0;
}

std::int64_t Value::toInt64() const {
    if (kind() == Kind::Integer) return std::get<std::int64_t>(v_);
    const double r = roundHalfEven(toDouble());
    if (!std::isfinite(r) || std::fabs(r) >= 9.2233720368547e18) throw Error::make(err::Overflow);
    return static_cast<std::int64_t>(r);
}

std::int16_t Value::toInt() const {
    // Rounding comes before the range test: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and overflows.
    const std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw Error::make(err::Overflow);
    return static_cast<std::int16_t>(v);
}

std::int32_t Value::toLong() const {
    const std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error::make(err::Overflow);
    return static_cast<std::int32_t>(v);
}

bool Value::toBool() const {
    switch (kind()) {
    case Kind::Null: throw Error::make(err::InvalidUseOfNull);
    case Kind::Empty: return false;
    case Kind::Boolean: return std::get<bool>(v_);
    case Kind::Text: {
        const QString t = std::get<QString>(v_).trimmed();
        // Both languages are accepted whatever the case, which includes the words toString writes.
        // Other text must be a number, so "0,5" is true and an unknown word is a type mismatch.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!parseNumber(t, d)) throw Error::make(err::TypeMismatch);
        return d != 0;
    }
    default: return toDouble() != 0;
    }
}

QDateTime Value::toDateTime() const {
    switch (kind()) {
    case Kind::Null: throw Error::make(err::InvalidUseOfNull);
    case Kind::Date: return std::get<QDateTime>(v_);
    case Kind::Text: {
        QDateTime dt;
        const QString& t = std::get<QString>(v_);
        // The stored form is tried before the typed one. A text holding a bare day number, such as
        // "45000", matches neither and fails, though the same number held as an integer converts.
        if (parseCanonicalDate(t, dt) || parseFrenchDate(t, dt)) return dt;
        throw Error::make(err::TypeMismatch);
    }
    // Empty counts as day 0, 30 December 1899 at midnight.
    case Kind::Empty: return fromOleDate(0);
    default: return fromOleDate(toDouble());
    }
}

Currency Value::toCurrency() const {
    // Keeps the exact unit count instead of passing it through a double.
    if (kind() == Kind::Currency) return std::get<Currency>(v_);
    return Currency::fromDouble(toDouble());
}

QString Value::str() const {
    if (isNull() || isEmpty()) return QString();
    return toString();
}

double Value::num() const {
    if (isNull() || isEmpty()) return 0.0;
    return toDouble();
}

}  // namespace db
