#include "platform/os/Figures.h"

#include "platform/os/NumberSettings.h"

#include <charconv>
#include <cmath>
#include <string>

namespace os {

namespace {

// A blank between digit groups: the plain blank the quantity pattern
// writes, the no-break spaces that thousands separators often are, or the
// user's own thousands separator when it is a blank of another kind.
bool isGroupBlank(QChar c, const NumberSettings& s) {
    const char16_t u = c.unicode();
    if (u == ' ' || u == 0x00A0 || u == 0x202F) return true;
    return s.thousandsSeparator.size() == 1 && s.thousandsSeparator.front() == c && c.isSpace();
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The user's thousands separator when it is a point or a comma other than
// the decimal symbol ("1,234,567.00", "1.234.567,00"); a null character otherwise.
QChar markGrouping(const NumberSettings& s) {
    if (s.thousandsSeparator.size() != 1 || s.decimalSymbol.isEmpty()) return {};
    const QChar t = s.thousandsSeparator.front();
    if ((t != QLatin1Char('.') && t != QLatin1Char(',')) || t == s.decimalSymbol.front()) return {};
    return t;
}

// An amount grouped by that separator, "1,234,567.00": one to three digits,
// groups of three, the decimal symbol and at least two decimals. Only this
// exact form is read so: "1,234" stays a decimal number and "1.234,5" stays
// no number at all. The digits go to `ascii` with a point.
bool readMarkGrouped(const QChar* p, int b, int e, QChar group, QChar decimal, std::string& ascii) {
    int i = b;
    while (i < e && i - b < 3 && isDigit(p[i])) ++i;
    if (i == b || (i < e && isDigit(p[i]))) return false;
    int groups = 0;
    while (i + 3 < e && p[i] == group && isDigit(p[i + 1]) && isDigit(p[i + 2]) && isDigit(p[i + 3]) &&
           !(i + 4 < e && isDigit(p[i + 4]))) {
        i += 4;
        ++groups;
    }
    if (groups == 0 || i >= e || p[i] != decimal || e - i - 1 < 2) return false;
    for (int k = i + 1; k < e; ++k)
        if (!isDigit(p[k])) return false;
    for (int k = b; k < e; ++k) {
        if (isDigit(p[k])) ascii += char(p[k].unicode());
        else if (k == i) ascii += '.';
    }
    return true;
}

}  // namespace

std::optional<double> readFigure(const QString& text, QStringView decimalMarks) {
    const NumberSettings& s = userNumberSettings();
    const QChar* p = text.constData();
    int b = 0, e = int(text.size());
    while (b < e && p[b].isSpace()) ++b;
    while (e > b && p[e - 1].isSpace()) --e;
    std::string ascii;
    ascii.reserve(size_t(e - b) + 1);
    if (b < e && (p[b] == QLatin1Char('+') || p[b] == QLatin1Char('-'))) {
        if (p[b] == QLatin1Char('-')) ascii += '-';
        ++b;
        while (b < e && isGroupBlank(p[b], s)) ++b;
    }
    const size_t signLength = ascii.size();
    const QChar group = markGrouping(s);
    if (group.isNull() || !readMarkGrouped(p, b, e, group, s.decimalSymbol.front(), ascii)) {
        ascii.resize(signLength);
        int i = b, digits = 0;
        for (; i < e && isDigit(p[i]); ++i, ++digits) ascii += char(p[i].unicode());
        while (digits > 0 && i + 3 < e && isGroupBlank(p[i], s) && isDigit(p[i + 1]) && isDigit(p[i + 2]) &&
               isDigit(p[i + 3]) && !(i + 4 < e && isDigit(p[i + 4]))) {
            for (int k = 1; k <= 3; ++k) ascii += char(p[i + k].unicode());
            i += 4;
        }
        if (i < e && decimalMarks.contains(p[i])) {
            ascii += '.';
            for (++i; i < e && isDigit(p[i]); ++i, ++digits) ascii += char(p[i].unicode());
        }
        if (digits == 0) return std::nullopt;
        if (i < e && (p[i] == QLatin1Char('e') || p[i] == QLatin1Char('E'))) {
            ascii += 'e';
            if (++i < e && (p[i] == QLatin1Char('+') || p[i] == QLatin1Char('-'))) ascii += char(p[i++].unicode());
            int exponentDigits = 0;
            for (; i < e && isDigit(p[i]); ++i, ++exponentDigits) ascii += char(p[i].unicode());
            if (exponentDigits == 0) return std::nullopt;
        }
        if (i != e) return std::nullopt;
    }
    double x = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

}  // namespace os
