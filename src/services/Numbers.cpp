#include "services/Numbers.h"

#include "platform/db/Error.h"
#include "platform/os/Figures.h"
#include "platform/os/NumberSettings.h"

#include <cmath>
#include <optional>
#include <string>

namespace services {

namespace {

// A number written the way the user's settings write it or as the user
// may type it: the decimal separators a user may type only, the groups of the
// program's own formats, blanks around.
bool readSystemNumber(const QString& text, double& out) {
    const std::optional<double> x = os::readFigure(text, decimalSeparators());
    if (!x) return false;
    out = *x;
    return true;
}

bool numericValue(const db::Value& v, double& out) {
    switch (v.kind()) {
    case db::Value::Kind::Null: return false;
    case db::Value::Kind::Text: return readSystemNumber(v.toString(), out);
    default: out = v.toDouble(); return true;
    }
}

}  // namespace

bool Virgule_Decimale() { return os::userNumberSettings().decimalSymbol.left(1) == QLatin1String(","); }

QString decimalSeparators() {
    const QString& own = os::userNumberSettings().decimalSymbol;
    QString separators = Virgule_Decimale() ? QStringLiteral(",") : QStringLiteral(".");
    if (own.size() == 1 && own != QLatin1String(".") && own != QLatin1String(",") && !own.front().isSpace())
        separators += own;
    return separators;
}

db::Value Format_Qte(const db::Value& value, int n) {
    if (n < 0) throw db::Error::make(db::err::InvalidCall, QStringLiteral("Format_Qte"));
    if (value.isNull()) return value;
    double x = 0;
    if (!numericValue(value, x)) return value.str().trimmed();  // a text that is no number is shown as it is
    const os::RoundedDigits d = os::roundedDigits(std::fabs(x), n);
    // "# ##0.000": one literal blank before the last three integer digits,
    // the surplus digits kept together in front of it; a negative value
    // keeps the blank after its minus sign, a positive one loses it.
    const size_t len = d.integer.size();
    QString out;
    out.reserve(int(len + d.fraction.size()) + 4);
    if (x < 0) out += QLatin1Char('-');
    if (len > 3) out += QLatin1String(d.integer.data(), qsizetype(len - 3));
    if (x < 0 || len > 3) out += QLatin1Char(' ');
    out += QLatin1String(d.integer.data() + (len > 3 ? len - 3 : 0), qsizetype(len > 3 ? 3 : len));
    if (n > 0) {
        out += os::userNumberSettings().decimalSymbol;
        out += QLatin1String(d.fraction.data(), qsizetype(d.fraction.size()));
    }
    return out;
}

QString Format_Montant(db::Value& value) {
    double x = 0;
    if (value.isEmpty()) {
        x = 0;
    } else if (!numericValue(value, x)) {
        value = db::Value(0);
        x = 0;
    }
    db::Currency c;
    try {
        c = db::Currency::fromDouble(x);
    } catch (const db::Error&) {
        return QString();
    }
    // Cents, halves away from zero, from the exact four-decimal amount.
    const std::int64_t units = c.units < 0 ? -c.units : c.units;
    const std::int64_t cents = units / 100 + (units % 100 >= 50 ? 1 : 0);
    const os::NumberSettings s = os::userNumberSettings();
    QString digits = QString::number(cents / 100);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, s.thousandsSeparator);
    QString out = digits + s.decimalSymbol + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (c.units < 0) out.prepend(QLatin1Char('-'));
    return out.trimmed();
}

double Val_Num(const QString& text) {
    // A point and a comma both stand for the user's decimal symbol; the
    // figures the program writes (groups, a blank after the sign) read back.
    bool blank = true;
    for (const QChar c : text) blank = blank && c.isSpace();
    if (blank) return 0.0;
    const std::optional<double> x = os::readFigure(text, u".,");
    if (!x) throw db::Error::make(db::err::TypeMismatch);
    return *x;
}

db::Value Max_Var(const db::Value& a, const db::Value& b) {
    if (a.isNull() || b.isNull()) return a;
    bool aLessOrEqual;
    if ((a.isNumeric() || a.isEmpty()) && (b.isNumeric() || b.isEmpty())) {
        aLessOrEqual = a.num() <= b.num();
    } else if (a.kind() == db::Value::Kind::Date && b.kind() == db::Value::Kind::Date) {
        aLessOrEqual = a.toDateTime() <= b.toDateTime();
    } else {
        aLessOrEqual = a.str() <= b.str();
    }
    return aLessOrEqual ? b : a;
}

double Arrondi(double x, int n) {
    const double p = std::pow(10.0, n);
    double t = x * p;
    if (!std::isfinite(t)) throw db::Error::make(db::err::Overflow, QStringLiteral("Arrondi"));
    t = t + 0.5;
    t = std::floor(t);
    return t / std::pow(10.0, n);
}

QString Num_SQL(double x) {
    if (x == 0) return QStringLiteral("0");
    QString s = QString::number(x, 'g', 15);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) s[e] = QLatin1Char('E');
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s;
}

}  // namespace services
