/*
 * Builds SQL conditions from what a user types about a list, rereads the list with a query, and
 * puts its grid on a given record. Field names go into the SQL text as given, while values travel
 * in a parameter list whose order must follow the question marks. The functions ending in Shown
 * first convert the typed text according to the field's kind, which fieldKind reads from the open
 * record set. Positions pass between the record set and the grid as bookmarks: firstMatch finds
 * one, showRecord goes to it.
 */
#include "services/ListHelpers.h"

#include "services/Decouper_SQL.h"
#include "services/Numbers.h"

#include "platform/db/Error.h"
#include "platform/ui/AdditionAside.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

namespace services {

namespace {

const char* const kStartParams = "nolu_listStartParams";

// An operator without a sign of its own here, BeginsWith among them, becomes "=".
QString symbol(Comparison op) {
    switch (op) {
    case Comparison::NotEqual: return QStringLiteral("<>");
    case Comparison::Greater: return QStringLiteral(">");
    case Comparison::Less: return QStringLiteral("<");
    default: return QStringLiteral("=");
    }
}

// The typed text as a LIKE pattern that matches it and nothing else.
QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped as well, since it is the escape character: 50%_a becomes
        // 50\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The ESCAPE character must stay the one escapeLike puts in, or typed % and _ would act as
// wildcards again.
Condition like(const QString& field, const QString& pattern) {
    return {field + QStringLiteral(" LIKE ? ESCAPE '\\'"), {db::Value(pattern)}};
}

}  // namespace

Condition compareWith(const QString& field, Comparison op, const db::Value& value) {
    return {field + QLatin1Char(' ') + symbol(op) + QStringLiteral(" ?"), {value}};
}

Condition compareNumber(const QString& field, Comparison op, double value, int decimals) {
    // A double carries about 15 significant digits, so rounding to more places would mean nothing.
    decimals = std::min(decimals, 15);
    const bool equality = op == Comparison::Equal || op == Comparison::NotEqual || op == Comparison::BeginsWith;
    const double scale = std::pow(10.0, std::max(decimals, 0));
    // Equality is tested on the rounded field, so typing 12.35 in a two-decimal column finds a
    // stored 12.3478. A value typed with more places than the column shows, such as 12.346, is
    // compared exactly, as are the ordering operators and a negative decimals.
    const bool asShown = equality && decimals >= 0 && std::round(value * scale) / scale == value;
    if (!asShown) return compareWith(field, op, db::Value(value));
    return {QStringLiteral("ROUND(%1, %2) %3 ?").arg(field).arg(decimals).arg(symbol(op)), {db::Value(value)}};
}

// The setting is read through the grid's current cell, so the row and column are saved first and
// put back afterwards.
int columnDecimals(ui::Grid& grid, int col) {
    const int row = grid.row(), previousCol = grid.col();
    grid.setRow(-1);
    grid.setCol(col);
    const int decimals = grid.decimals();
    grid.setRow(row);
    grid.setCol(previousCol);
    return decimals;
}

Condition beginsWith(const QString& field, const QString& text) {
    return like(field, escapeLike(text) + QLatin1Char('%'));
}

Condition contains(const QString& field, const QString& text) {
    return like(field, QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'));
}

Condition upToOrBeginning(const QString& field, const QString& text) {
    const Condition prefix = beginsWith(field, text);
    // The second half catches "Dupont" when "Dup" is typed, though it sorts after "Dup". The
    // brackets keep the OR together when joinConditions adds an AND, and the plain text comes
    // before the pattern in the parameters, as in the SQL.
    return {QStringLiteral("(%1 <= ? OR %2)").arg(field, prefix.sql), joinParams({db::Value(text)}, prefix.params)};
}

Condition isTrue(const QString& field, bool yes) {
    // Any non-zero value counts as yes, so 1 and -1 both match; a null field matches neither form.
    return {field + (yes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0")), {}};
}

Condition isNull(const QString& field, bool empty) {
    return {field + (empty ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL")), {}};
}

// When the word is not recognised the result is false and yes keeps its previous value.
bool readYesNo(const QString& text, bool& yes) {
    const QString word = text.trimmed().toUpper();
    if (word == QLatin1String("TRUE") || word == QLatin1String("VRAI") || word == QLatin1String("OUI")) {
        yes = true;
        return true;
    }
    if (word == QLatin1String("FALSE") || word == QLatin1String("FAUX") || word == QLatin1String("NON")) {
        yes = false;
        return true;
    }
    return false;
}

bool isEmptyDateWord(const QString& text) {
    const QString word = text.trimmed().toUpper();
    return word == QLatin1String("NULL") || word == QLatin1String("VIDE");
}

bool readDate(const QString& text, QDateTime& date) {
    if (text.trimmed().isEmpty()) return false;
    try {
        date = db::Value(text).toDateTime();
    } catch (const db::Error&) {
        return false;
    }
    // A conversion that yields an invalid date is refused too, but date has then been overwritten.
    return date.isValid();
}

bool readNumber(const QString& text, double& number) {
    try {
        number = Val_Num(text);
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

FieldKind fieldKind(const ui::DataControl& data, const QString& field) {
    const db::Recordset* rs = data.recordset();
    // Without a record set, or for an unknown field, the kind is Text, and the typed text is then
    // used unchanged.
    if (!rs) return FieldKind::Text;
    // A field named with its table ("TLISTE.L_QTE") or in brackets.
    QString name = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
    // "TLISTE.[L_QTE]" has lost its table by now, and loses its brackets here to give L_QTE.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
    const int i = rs->fieldIndex(name);
    if (i < 0) return FieldKind::Text;
    switch (rs->fieldType(i)) {
    case db::FieldType::Byte:
    case db::FieldType::Integer:
    case db::FieldType::Long:
    case db::FieldType::Counter:
    case db::FieldType::Single:
    case db::FieldType::Double:
    case db::FieldType::Currency: return FieldKind::Number;
    case db::FieldType::DateTime: return FieldKind::Date;
    default: return FieldKind::Text;
    }
}

namespace {

// The typed text read as what the field holds; nothing when it is not one.
std::optional<db::Value> shownValue(FieldKind kind, const QString& text) {
    if (kind == FieldKind::Number) {
        double number = 0;
        // Blank text is turned away before conversion, so it cannot become a number.
        if (text.trimmed().isEmpty() || !readNumber(text, number)) return std::nullopt;
        return db::Value(number);
    }
    if (kind == FieldKind::Date) {
        QDateTime date;
        if (!readDate(text, date)) return std::nullopt;
        return db::Value(date);
    }
    // Text fields end here, and callers fall back on the typed text itself.
    return std::nullopt;
}

// The typed text as the database writes the field's value in text: numbers
// with a point and no grouping, dates as year-month-day (and their time when
// one was typed).
QString storedText(FieldKind kind, const QString& text) {
    const std::optional<db::Value> value = shownValue(kind, text);
    if (!value) return text;
    if (kind == FieldKind::Date) {
        const QDateTime date = value->toDateTime();
        return date.time() == QTime(0, 0) ? date.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const double number = value->toDouble();
    // The limit keeps the cast within the range of qint64; a typed 12.0 gives "12", so the prefix
    // pattern is 12%.
    if (std::fabs(number) < 1e15 && number == std::floor(number)) return QString::number(qint64(number));
    // Fifteen digits leave out binary noise: 0.1 is written 0.1.
    return QString::number(number, 'g', 15);
}

}  // namespace

Condition compareShown(const QString& field, FieldKind kind, Comparison op, const QString& text) {
    // A readable number is bound as a number, so 9 comes before 10; unreadable text is bound as
    // typed.
    return compareWith(field, op, shownValue(kind, text).value_or(db::Value(text)));
}

Condition beginsWithShown(const QString& field, FieldKind kind, const QString& text) {
    return beginsWith(field, storedText(kind, text));
}

Condition containsShown(const QString& field, FieldKind kind, const QString& text) {
    return contains(field, storedText(kind, text));
}

Condition joinConditions(const Condition& a, const Condition& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    // No brackets are added, so a condition containing an OR must bring its own. The parameters of
    // a come first, matching the SQL.
    return {a.sql + QStringLiteral(" AND ") + b.sql, joinParams(a.params, b.params)};
}

void setStartCondition(QObject& holder, const QString& condition, const db::Params& params) {
    // The SQL goes in the tag and its parameters in a dynamic property; both are replaced together
    // so that they keep matching.
    ui::setTag(&holder, condition);
    holder.setProperty(kStartParams, QVariant::fromValue(params));
}

db::Params startParams(const QObject& holder) {
    // A holder that was never given parameters yields an empty list.
    return holder.property(kStartParams).value<db::Params>();
}

void rereadList(ui::Grid& grid, ui::DataControl& data, const QString& sql, const db::Params& params,
                 bool keepRedrawOff) {
    // The old query is saved before anything changes, because a failed refresh has to go back to
    // it.
    const QString previousSql = data.recordSource();
    const db::Params previousParams = data.recordSourceParams();
    grid.setRedraw(false);
    if (grid.virtualMode()) grid.setVirtualMaxRows(-1);
    else grid.setMaxRows(0);
    data.setRecordSource(sql, params);
    try {
        data.refresh();
    } catch (const db::Error&) {
        // The list stays readable: its previous query is read again.
        data.setRecordSource(previousSql, previousParams);
        // A second failure is dropped here, so the bare throw below still passes on the first
        // error.
        try {
            data.refresh();
        } catch (const db::Error&) {
        }
        // Redraw comes back on even with keepRedrawOff, since the exception cuts short the
        // caller's normal path.
        grid.setRedraw(true);
        throw;
    }
    // With keepRedrawOff the caller has to turn redraw on again itself.
    if (!keepRedrawOff) grid.setRedraw(true);
}

void showCurrentRecord(ui::Grid& grid, ui::DataControl& data, int col) {
    const db::Recordset* rs = data.recordset();
    if (!rs || !rs->hasCurrent()) return;
    showRecord(grid, rs->bookmark(), col);
}

void showRecord(ui::Grid& grid, const db::Bookmark& mark, int col) {
    if (!mark.valid) return;
    // Rows come in the order of the records, so the record's place in its
    // set is tried first; otherwise the rows read so far are looked through.
    int row = mark.id >= 0 && mark.id < grid.maxRows() ? int(mark.id) + 1 : 0;
    // A mark with id 4 suggests row 5, kept only if that row can be stored and bears the same
    // bookmark. Otherwise row returns to 0, which starts the search below.
    if (row > 0 && !(grid.model().ensureStored(row) && grid.rowBookmark(row) == mark)) row = 0;
    for (int r = 1; row == 0 && r <= grid.storedRows(); ++r)
        if (grid.rowBookmark(r) == mark) row = r;
    // A record not found among the stored rows leaves the active cell where it was.
    if (row > 0) grid.setActiveCell(col, row);
}

db::Bookmark firstMatch(ui::DataControl& data, const QString& criteria, const db::Params& params) {
    db::Recordset* rs = data.recordset();
    // An empty bookmark is returned when there is no current record to come back to or when one is
    // being edited; a search that finds nothing gives the same result.
    if (!rs || !rs->hasCurrent() || rs->editMode() == db::EditMode::Editing) return {};
    const ui::AdditionAside addition(*rs);  // made first, taken up once the set is back in place
    const db::Bookmark here = rs->bookmark();
    db::Bookmark found;
    try {
        rs->findFirst(criteria, params);
        if (!rs->noMatch() && rs->hasCurrent()) found = rs->bookmark();
    } catch (const db::Error&) {
        // The position is put back before the error goes on, so the caller's current record is
        // unchanged either way.
        rs->setBookmark(here);
        throw;
    }
    rs->setBookmark(here);
    return found;
}

QString cleanFileName(const QString& text) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = text;
    // Each character is replaced one for one, so the length stays the same: "a/b:c" becomes
    // "a_b_c".
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) c = QLatin1Char('_');
    return out;
}

}  // namespace services
