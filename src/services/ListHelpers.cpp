#include "services/ListHelpers.h"

#include "services/Decouper_SQL.h"
#include "services/Numbers.h"

#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"

#include <QVariant>

namespace services {

namespace {

const char* const kStartParams = "nolu_listStartParams";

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
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

Condition like(const QString& field, const QString& pattern) {
    return {field + QStringLiteral(" LIKE ? ESCAPE '\\'"), {db::Value(pattern)}};
}

}  // namespace

Condition compareWith(const QString& field, Comparison op, const db::Value& value) {
    return {field + QLatin1Char(' ') + symbol(op) + QStringLiteral(" ?"), {value}};
}

Condition beginsWith(const QString& field, const QString& text) {
    return like(field, escapeLike(text) + QLatin1Char('%'));
}

Condition contains(const QString& field, const QString& text) {
    return like(field, QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'));
}

Condition isTrue(const QString& field, bool yes) {
    return {field + (yes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0")), {}};
}

Condition isNull(const QString& field, bool empty) {
    return {field + (empty ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL")), {}};
}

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

Condition joinConditions(const Condition& a, const Condition& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {a.sql + QStringLiteral(" AND ") + b.sql, joinParams(a.params, b.params)};
}

void setStartCondition(QObject& holder, const QString& condition, const db::Params& params) {
    ui::setTag(&holder, condition);
    holder.setProperty(kStartParams, QVariant::fromValue(params));
}

db::Params startParams(const QObject& holder) {
    return holder.property(kStartParams).value<db::Params>();
}

void rereadList(ui::Grid& grid, ui::DataControl& data, const QString& sql, const db::Params& params,
                 bool keepRedrawOff) {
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
        try {
            data.refresh();
        } catch (const db::Error&) {
        }
        grid.setRedraw(true);
        throw;
    }
    if (!keepRedrawOff) grid.setRedraw(true);
}

void showCurrentRecord(ui::Grid& grid, ui::DataControl& data, int col) {
    const db::Recordset* rs = data.recordset();
    if (!rs || !rs->hasCurrent()) return;
    const db::Bookmark mark = rs->bookmark();
    // Rows come in the order of the records, so the record's place in its
    // set is tried first; otherwise the rows read so far are looked through.
    int row = mark.id >= 0 && mark.id < grid.maxRows() ? int(mark.id) + 1 : 0;
    if (row > 0 && !(grid.model().ensureStored(row) && grid.rowBookmark(row) == mark)) row = 0;
    for (int r = 1; row == 0 && r <= grid.storedRows(); ++r)
        if (grid.rowBookmark(r) == mark) row = r;
    if (row > 0) grid.setActiveCell(col, row);
}

QString cleanFileName(const QString& text) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) c = QLatin1Char('_');
    return out;
}

}  // namespace services
