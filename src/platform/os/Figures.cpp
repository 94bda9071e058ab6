#include "platform/os/Figures.h"

#include "platform/os/NumberSettings.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace os {

RoundedDigits roundedDigits(double ax, int n) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::fixed);  // shortest reading
    const std::string_view text(buf, r.ptr - buf);
    const size_t dot = text.find('.');
    std::string digits(text.substr(0, dot));
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    for (int i = 0; i < n; ++i) digits += i < int(frac.size()) ? frac[i] : '0';
    if (int(frac.size()) > n && frac[n] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[i];
    }
    const size_t split = digits.size() - n;
    RoundedDigits d{digits.substr(0, split), digits.substr(split)};
    const size_t firstSignificant = d.integer.find_first_not_of('0');
    d.integer = firstSignificant == std::string::npos ? "0" : d.integer.substr(firstSignificant);
    return d;
}

QString fixedFigure(double x, int n) {
    if (!std::isfinite(x)) return QString::number(x);
    const RoundedDigits d = roundedDigits(std::fabs(x), n);
    const bool zero = d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    QString out;
    out.reserve(qsizetype(d.integer.size() + d.fraction.size()) + 2);
    if (x < 0 && !zero) out += QLatin1Char('-');
    out += QLatin1String(d.integer.data(), qsizetype(d.integer.size()));
    if (n > 0) {
        out += QLatin1Char('.');
        out += QLatin1String(d.fraction.data(), qsizetype(d.fraction.size()));
    }
    return out;
}

namespace {

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A blank of a figure: the plain blank the quantity pattern writes, the
// no-break spaces that thousands separators often are, or the user's own
// thousands separator when it is a blank of another kind.
bool isBlank(QChar c, const NumberSettings& s) {
    const char16_t u = c.unicode();
    if (u == ' ' || u == 0x00A0 || u == 0x202F) return true;
    return s.thousandsSeparator.size() == 1 && s.thousandsSeparator.front() == c && c.isSpace();
}

// A separator between groups of three digits: a blank, or the user's own
// thousands separator whatever it is (the apostrophe of Swiss settings, the
// Arabic one), except a point or a comma, which are read only as amounts
// (markGrouping) since "1,234" is a decimal number.
bool isGroupSeparator(QChar c, const NumberSettings& s) {
    if (isBlank(c, s)) return true;
    if (s.thousandsSeparator.size() != 1 || s.thousandsSeparator.front() != c) return false;
    return c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('+') && c != QLatin1Char('-') &&
           !isDigit(c) && !s.decimalSymbol.startsWith(c);
}

// The code point of the setting's digit zero; '0' when it has none of its own.
char32_t zeroOf(const NumberSettings& s) {
    const QString& z = s.zeroDigit;
    if (z.size() == 1 && !z.front().isSurrogate()) return z.front().unicode();
    if (z.size() == 2 && z.front().isHighSurrogate() && z.back().isLowSurrogate())
        return QChar::surrogateToUcs4(z.front(), z.back());
    return U'0';
}

// The text with the setting's own digits ("١٢٣", "१२३", even beyond the
// basic plane) written as 0 to 9; the text itself when the setting has none.
QString withPlainDigits(const QString& text, const NumberSettings& s) {
    const char32_t zero = zeroOf(s);
    if (zero == U'0') return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (c >= zero && c < zero + 10) out += QChar(char16_t(u'0' + (c - zero)));
        else out += QStringView(text).mid(i, length);
        i += length - 1;
    }
    return out;
}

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

std::optional<double> readFigure(const QString& typed, QStringView decimalMarks) {
    const NumberSettings& s = userNumberSettings();
    const QString text = withPlainDigits(typed, s);
    // The user's own decimal symbol is always one (the Arabic "٫" too).
    const QChar ownMark =
        s.decimalSymbol.isEmpty() || s.decimalSymbol.front().isSpace() ? QChar() : s.decimalSymbol.front();
    const auto isDecimalMark = [&](QChar c) {
        return decimalMarks.contains(c) || (!ownMark.isNull() && c == ownMark);
    };
    const QChar* p = text.constData();
    int b = 0, e = int(text.size());
    while (b < e && p[b].isSpace()) ++b;
    while (e > b && p[e - 1].isSpace()) --e;
    std::string ascii;
    ascii.reserve(size_t(e - b) + 1);
    if (b < e && (p[b] == QLatin1Char('+') || p[b] == QLatin1Char('-'))) {
        if (p[b] == QLatin1Char('-')) ascii += '-';
        ++b;
        while (b < e && isBlank(p[b], s)) ++b;
    }
    const size_t signLength = ascii.size();
    const QChar group = markGrouping(s);
    if (group.isNull() || !readMarkGrouped(p, b, e, group, s.decimalSymbol.front(), ascii)) {
        ascii.resize(signLength);
        int i = b, digits = 0;
        for (; i < e && isDigit(p[i]); ++i, ++digits) ascii += char(p[i].unicode());
        while (digits > 0 && i + 3 < e && isGroupSeparator(p[i], s) && isDigit(p[i + 1]) && isDigit(p[i + 2]) &&
               isDigit(p[i + 3]) && !(i + 4 < e && isDigit(p[i + 4]))) {
            for (int k = 1; k <= 3; ++k) ascii += char(p[i + k].unicode());
            i += 4;
        }
        if (i < e && isDecimalMark(p[i])) {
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
