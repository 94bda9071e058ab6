/*
 * Turns cell contents into text and back, and settles which format a cell ends up with. Each
 * setting carries a number from one counter, so merging the scopes of a cell comes down to
 * comparing numbers. A content comes from a record through fromField or from typed text through
 * parse, is shown by display, handed on unformatted by plainValue, and goes back to a record
 * through toField. Nothing here holds a cell: the counter is the one thing that changes between
 * calls.
 */
#include "GridCells.h"

#include "platform/os/Figures.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ui {

bool isNumeric(CellType type) {
    return type == CellType::Float || type == CellType::Integer || type == CellType::Number;
}

// The first number given is 1, as 0 marks an attribute that is not set. The counter has no lock,
// so settings are to be made on one thread.
std::uint64_t nextSettingSeq() {
    static std::uint64_t seq = 0;
    return ++seq;
}

namespace {

// Strictly greater, so an unset attribute (0) replaces nothing. The number is copied with the
// value, which lets a merged format be overlaid again.
template <class T>
void newer(Setting<T>& mine, const Setting<T>& theirs) {
    if (theirs.seq > mine.seq) mine = theirs;
}

}  // namespace

// The numbers decide, not the order of the calls. An attribute added to CellFormat needs a line
// here and one in EffectiveFormat::from, or its settings have no effect.
void CellFormat::overlay(const CellFormat& o) {
    newer(type, o.type);
    newer(maxLength, o.maxLength);
    newer(decimals, o.decimals);
    newer(min, o.min);
    newer(max, o.max);
    newer(decimalChar, o.decimalChar);
    newer(dateFormat, o.dateFormat);
    newer(lock, o.lock);
    newer(backColor, o.backColor);
    newer(foreColor, o.foreColor);
    newer(fontName, o.fontName);
    newer(fontSize, o.fontSize);
    newer(fontBold, o.fontBold);
    newer(fontItalic, o.fontItalic);
    newer(fontUnderline, o.fontUnderline);
}

EffectiveFormat EffectiveFormat::from(const CellFormat& merged) {
    const CellFormat* scope = &merged;
    return from(std::span(&scope, 1));
}

EffectiveFormat EffectiveFormat::from(std::span<const CellFormat* const> scopes) {
    EffectiveFormat f;
    // As overlaying the scopes in turn: a later scope wins only with a more
    // recent setting; an attribute no scope set keeps its default.
    auto take = [scopes](auto& into, auto CellFormat::*attr) {
        // Reads the first scope before the loop, so there must be at least one. With decimals set
        // on the sheet at 3, on the cell at 5 and on the column at 8, newest ends on the column's,
        // although the cell is narrower.
        const auto* newest = &(scopes.front()->*attr);
        for (const CellFormat* scope : scopes.subspan(1))
            if ((scope->*attr).seq > newest->seq) newest = &(scope->*attr);
        // When no scope set the attribute, newest holds a bare default, such as 0 decimals, which
        // must not replace the 2 that f starts with.
        if (newest->isSet()) into = newest->value;
    };
    take(f.type, &CellFormat::type);
    take(f.maxLength, &CellFormat::maxLength);
    take(f.decimals, &CellFormat::decimals);
    take(f.min, &CellFormat::min);
    take(f.max, &CellFormat::max);
    take(f.decimalChar, &CellFormat::decimalChar);
    take(f.dateFormat, &CellFormat::dateFormat);
    take(f.lock, &CellFormat::lock);
    take(f.backColor, &CellFormat::backColor);
    take(f.foreColor, &CellFormat::foreColor);
    take(f.fontName, &CellFormat::fontName);
    take(f.fontSize, &CellFormat::fontSize);
    take(f.fontBold, &CellFormat::fontBold);
    take(f.fontItalic, &CellFormat::fontItalic);
    take(f.fontUnderline, &CellFormat::fontUnderline);
    // Comes after the decimals were taken, so that it overrules a number of decimals set at
    // whatever scope.
    if (f.type == CellType::Integer) f.decimals = 0;
    return f;
}

// Family and size stay those of the base font when not set. Bold, italic and underline are written
// in every case: a bold base comes out plain unless the format asks for bold.
QFont EffectiveFormat::font(const QFont& base) const {
    QFont font = base;
    if (!fontName.isEmpty()) font.setFamily(fontName);
    if (fontSize > 0) font.setPointSizeF(fontSize);
    font.setBold(fontBold);
    font.setItalic(fontItalic);
    font.setUnderline(fontUnderline);
    return font;
}

namespace cells {

namespace {

// A number typed or written as text: a comma or a point is the decimal
// separator, and every figure the program writes under the user's number
// settings ("4 800,00", "4,800.00", "4.800,00") reads back.
std::optional<double> parseNumber(const QString& text) { return os::readFigure(text, u".,"); }

// A two-digit year falls between 1930 and 2029.
int fullYear(int year, int digits) {
    // Goes by the digits typed, not by the value: "29" gives 2029 and "30" gives 1930, while
    // "0029" stays year 29.
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// dd/mm/yy, dd/mm/yyyy (also with "-" or "."), yyyy-mm-dd, ddmmyy, ddmmyyyy.
std::optional<QDate> parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression sep(QStringLiteral("[/.\\-]"));
    const QStringList parts = t.split(sep);
    int d = 0, m = 0, y = 0;
    bool ok[3] = {false, false, false};
    if (parts.size() == 3) {
        // Four characters in front mean the year comes first; otherwise the day does, so 03/04/25
        // is 3 April 2025.
        if (parts[0].size() == 4) {
            y = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), d = parts[2].toInt(&ok[2]);
        } else {
            d = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), y = parts[2].toInt(&ok[2]);
            // toInt alone would accept 1/2/123 as the year 123.
            if (parts[2].size() != 2 && parts[2].size() != 4) return std::nullopt;
            y = fullYear(y, int(parts[2].size()));
        }
    } else if (parts.size() == 1 && (t.size() == 6 || t.size() == 8)) {
        // Without separators the places decide: 010299 is day 01, month 02, year 99, hence 1
        // February 1999. A text of another length leaves ok false and is refused below.
        d = t.left(2).toInt(&ok[0]), m = t.mid(2, 2).toInt(&ok[1]), y = t.mid(4).toInt(&ok[2]);
        y = fullYear(y, int(t.size()) - 4);
    }
    if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
    // Three good numbers are not yet a date: 31/02/2024 gets this far and is refused by isValid.
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString withDecimalChar(QString text, QChar decimalChar) {
    if (decimalChar != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimalChar);
    return text;
}

// A number with no fixed decimals, as a text cell shows it.
QString plainNumber(double v, QChar decimalChar) {
    // Below 1e15 a whole value fits a qint64, which also turns -0.0 into 0. Other values get 15
    // significant digits, which hides the binary remainder: 0.1 + 0.2 shows as 0.3.
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(qint64(v));
    return withDecimalChar(QString::number(v, 'g', 15), decimalChar);
}

QString dateText(const QVariant& data, const QString& format) {
    if (data.typeId() == QMetaType::QDate) return data.toDate().toString(format);
    const QDateTime dt = data.toDateTime();
    // Midnight counts as "no time", as in fromField. The format applies to the date part; a time
    // is added in its own fixed form.
    if (dt.time() == QTime(0, 0)) return dt.date().toString(format);
    return dt.date().toString(format) + dt.time().toString(QStringLiteral(" hh:mm:ss"));
}

bool isDate(const QVariant& data) {
    return data.typeId() == QMetaType::QDate || data.typeId() == QMetaType::QDateTime;
}

// Text is read as a figure too, so a cell holding "12,5" has a number. Dates and empty contents
// give nullopt, which callers must tell from 0.
std::optional<double> numberOf(const QVariant& data) {
    switch (data.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float: return data.toDouble();
    case QMetaType::Bool: return data.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: return parseNumber(data.toString());
    default: return std::nullopt;
    }
}

bool yes(const QString& text) {
    static const QStringList words = {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("TRUE"),
                                      QStringLiteral("VRAI"), QStringLiteral("OUI")};
    return words.contains(text.trimmed().toUpper());
}

}  // namespace

bool isChecked(const QVariant& data) {
    if (!data.isValid()) return false;
    // Text is tested before numberOf, which reads figures and would not know "VRAI" or "OUI".
    if (data.typeId() == QMetaType::QString) return yes(data.toString());
    if (const auto n = numberOf(data)) return *n != 0;
    return false;
}

QString display(const QVariant& data, const EffectiveFormat& f) {
    // Comes before the test for empty contents: an empty check box cell shows 0, not an empty
    // text.
    if (f.type == CellType::CheckBox) return isChecked(data) ? QStringLiteral("1") : QStringLiteral("0");
    if (!data.isValid() || data.isNull()) return {};
    switch (f.type) {
    case CellType::Float:
    case CellType::Number:
    case CellType::Integer: {
        const auto n = numberOf(data);
        // A content that is no number stays visible as it stands instead of leaving the cell
        // blank.
        if (!n) return data.toString();
        // Rounded as every figure of the program, from the shortest decimal
        // reading; no "-0.00".
        return withDecimalChar(os::fixedFigure(*n, std::max(0, f.decimals)), f.decimalChar);
    }
    case CellType::Date:
        if (isDate(data)) return dateText(data, f.dateFormat);
        return data.toString();
    default:
        break;
    }
    // Cells of the other types: the content's own type picks the form. Dates take dd/MM/yyyy here,
    // as dateFormat applies to Date cells.
    switch (data.typeId()) {
    case QMetaType::Bool: return data.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return dateText(data, QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QString: return data.toString();
    default:
        if (const auto n = numberOf(data)) return plainNumber(*n, f.decimalChar);
        return data.toString();
    }
}

std::optional<QVariant> parse(const QString& text, const EffectiveFormat& f) {
    if (f.type == CellType::CheckBox) return QVariant(yes(text));
    // An invalid QVariant inside the optional means "accepted, the cell becomes empty"; nullopt
    // means "refused". Callers must keep the two apart.
    if (text.trimmed().isEmpty()) return QVariant();
    switch (f.type) {
    case CellType::Float:
    case CellType::Number:
    case CellType::Integer: {
        const auto n = parseNumber(text);
        if (!n) return std::nullopt;
        // An Integer cell rounds a fraction instead of refusing it, halves away from zero: 2.5
        // gives 3, -2.5 gives -3. Bounds are not looked at here; that is left to withinBounds.
        return QVariant(f.type == CellType::Integer ? std::round(*n) : *n);
    }
    case CellType::Date: {
        const auto d = parseDate(text);
        if (!d) return std::nullopt;
        return QVariant(*d);
    }
    default: return QVariant(text);
    }
}

QVariant plainValue(const QVariant& data, const EffectiveFormat& f) {
    switch (f.type) {
    case CellType::CheckBox: return isChecked(data) ? 1 : 0;
    case CellType::Float:
    case CellType::Number:
    case CellType::Integer: {
        const auto n = numberOf(data);
        // No readable number gives an invalid value and not 0, so that an empty cell and a zero
        // stay apart.
        return n ? QVariant(*n) : QVariant();
    }
    case CellType::Date:
        // The time of a QDateTime is dropped, although display shows it.
        if (isDate(data)) return data.typeId() == QMetaType::QDate ? data : QVariant(data.toDateTime().date());
        if (data.typeId() == QMetaType::QString) {
            if (const auto d = parseDate(data.toString())) return *d;
        }
        return {};
    default: return display(data, f);
    }
}

// True when the content may stand. A number cell without a readable number passes, since refusing
// letters is up to parse. Both bounds belong to the range: with a max of 100, 100 passes. Length
// is measured on the text shown, so the number 12.5 in an Edit cell counts as 4 characters.
bool withinBounds(const QVariant& data, const EffectiveFormat& f) {
    if (isNumeric(f.type)) {
        const auto n = numberOf(data);
        return !n || (*n >= f.min && *n <= f.max);
    }
    if (f.type == CellType::Edit && f.maxLength > 0) return display(data, f).size() <= f.maxLength;
    return true;
}

QVariant fromField(const db::Value& v) {
    const auto& raw = v.raw();
    switch (v.kind()) {
    case db::Value::Kind::Null:
    case db::Value::Kind::Empty: return {};
    // Whole numbers become doubles, exact up to 2^53, so that the cells have one type of number to
    // handle.
    case db::Value::Kind::Integer: return double(std::get<std::int64_t>(raw));
    case db::Value::Kind::Double: return std::get<double>(raw);
    case db::Value::Kind::Currency: return std::get<db::Currency>(raw).toDouble();
    case db::Value::Kind::Text: return std::get<QString>(raw);
    case db::Value::Kind::Date: {
        const QDateTime dt = std::get<QDateTime>(raw);
        if (dt.time() == QTime(0, 0)) return dt.date();
        return dt;
    }
    case db::Value::Kind::Boolean: return std::get<bool>(raw);
    }
    return {};
}

db::Value toField(const QVariant& data, db::FieldType type) {
    using db::FieldType;
    // Text and Memo fields get an empty string, as they do from a cell holding an empty text;
    // other fields get Null.
    if (!data.isValid() || data.isNull()) return type == FieldType::Text || type == FieldType::Memo ? db::Value(QString()) : db::Null;
    const bool numericField = type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long ||
                              type == FieldType::Counter || type == FieldType::Single || type == FieldType::Double ||
                              type == FieldType::Currency;
    switch (data.typeId()) {
    case QMetaType::Bool: return db::Value(data.toBool());
    case QMetaType::QDate: return db::Value(data.toDate());
    case QMetaType::QDateTime: return db::Value(data.toDateTime());
    case QMetaType::QString: {
        const QString text = data.toString();
        if (type == FieldType::Text || type == FieldType::Memo) return db::Value(text);
        if (text.trimmed().isEmpty()) return db::Null;
        // Text bound for another type of field is read by the rules that parse uses. What cannot
        // be read falls through to the last return, unchanged.
        if (numericField) {
            if (const auto n = parseNumber(text)) return db::Value(*n);
        } else if (type == FieldType::DateTime) {
            if (const auto d = parseDate(text)) return db::Value(*d);
            // parseDate refuses a text with a time, its last part being longer than four
            // characters. This is the form dateText gives under the default format, so such a text
            // reads back.
            const QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (dt.isValid()) return db::Value(dt);
        } else if (type == FieldType::Boolean) {
            return db::Value(yes(text));
        }
        return db::Value(text);  // the field's own conversion reports what is wrong
    }
    default:
        if (const auto n = numberOf(data)) {
            // A point whatever decimal character the cell shows: the text stored does not depend
            // on a format.
            if (type == FieldType::Text || type == FieldType::Memo) return db::Value(plainNumber(*n, QLatin1Char('.')));
            if (type == FieldType::Boolean) return db::Value(*n != 0);
            return db::Value(*n);
        }
        return db::Value(data.toString());
    }
}

}  // namespace cells

}  // namespace ui
