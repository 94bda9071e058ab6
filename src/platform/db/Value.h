#pragma once
// A field or expression value as the business code sees it: Null, Empty, or a
// typed value, with the conversions the business code relies on (a Null read
// as a typed value fails with error 94, a "& \"\"" style read gives "").

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace db {

struct NullTag { bool operator==(const NullTag&) const = default; };
struct EmptyTag { bool operator==(const EmptyTag&) const = default; };

// Currency: a fixed-point amount with 4 decimals, kept as an integer count of
// ten-thousandths so that sums of amounts stay exact.
struct Currency {
    std::int64_t units = 0;  // value * 10000
    static Currency fromDouble(double v);  // rounds half to even, error 6 when out of range
    double toDouble() const { return static_cast<double>(units) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

class Value {
public:
    enum class Kind { Null, Empty, Integer, Double, Currency, Text, Date, Boolean };

    Value() : v_(EmptyTag{}) {}
    Value(NullTag) : v_(NullTag{}) {}
    Value(int i) : v_(std::int64_t(i)) {}
    Value(long i) : v_(std::int64_t(i)) {}
    Value(long long i) : v_(std::int64_t(i)) {}
    Value(double d) : v_(d) {}
    Value(Currency c) : v_(c) {}
    Value(const QString& s) : v_(s) {}
    Value(const char* s) : v_(QString::fromUtf8(s)) {}
    Value(bool b) : v_(b) {}
    Value(const QDate& d);
    Value(const QDateTime& dt);

    static Value null() { return Value(NullTag{}); }
    static Value empty() { return Value(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNumeric() const;  // integer, double, currency or boolean

    // Strict conversions: Null fails with error 94, a text that is not a
    // number or a date fails with error 13, a value out of range with error 6.
    QString toString() const;           // Empty gives ""
    double toDouble() const;            // Empty gives 0; True is -1
    std::int16_t toInt() const;         // 16-bit, rounded half to even
    std::int32_t toLong() const;        // 32-bit, rounded half to even
    std::int64_t toInt64() const;
    bool toBool() const;
    QDateTime toDateTime() const;       // a date without time has 00:00:00
    QDate toDate() const { return toDateTime().date(); }
    Currency toCurrency() const;

    // Lenient reads: Null and Empty give "" (text) or 0 (number).
    QString str() const;
    double num() const;

    // Same kind and same value (Null equals Null); used by tests and caches.
    bool operator==(const Value& o) const { return v_ == o.v_; }

    // Raw access for the layer itself.
    const std::variant<NullTag, EmptyTag, std::int64_t, double, Currency, QString, QDateTime, bool>& raw() const { return v_; }

private:
    std::variant<NullTag, EmptyTag, std::int64_t, double, Currency, QString, QDateTime, bool> v_;
};

inline const Value Null = Value::null();

// The one canonical text form of a date stored in a database file:
// "YYYY-MM-DD HH:MM:SS". Produced and parsed only here.
QString canonicalDateText(const QDateTime& dt);
bool parseCanonicalDate(const QString& text, QDateTime& out);

// A naive date-time (no time zone, no daylight-saving gaps).
QDateTime makeDateTime(const QDate& d, const QTime& t = QTime(0, 0));

}  // namespace db
