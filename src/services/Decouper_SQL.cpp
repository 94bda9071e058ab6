/*
 * Takes a query text apart into selection, condition and order, and puts it together again with
 * its bound values. The parts are held without their WHERE and ORDER BY words, which buildQuery
 * adds back. Values are matched to placeholders by position alone, so splitParams and joinParams
 * must follow the same order as the text: selection, condition, order.
 */
#include "services/Decouper_SQL.h"

#include <algorithm>

namespace services {

void Decouper_SQL(const QString& text, QString& select, QString& where, QString& order) {
    if (text.isEmpty()) return;
    QString rest = text;
    if (rest.endsWith(QLatin1Char(';'))) rest.chop(1);
    rest = rest.toUpper();

    const QString orderBy = QStringLiteral("ORDER BY");
    // The order is cut off before WHERE is looked for, so that the condition ends where the order
    // began: "select * from T where A=1 order by B;" gives "SELECT * FROM T", "A=1" and "B".
    const qsizetype orderAt = rest.indexOf(orderBy);
    if (orderAt >= 0) {
        order = rest.mid(orderAt + orderBy.size()).trimmed();
        rest.truncate(orderAt);
    } else {
        order.clear();
    }
    const QString whereWord = QStringLiteral("WHERE");
    const qsizetype whereAt = rest.indexOf(whereWord);
    if (whereAt >= 0) {
        where = rest.mid(whereAt + whereWord.size()).trimmed();
        rest.truncate(whereAt);
    } else {
        where.clear();
    }
    select = rest.trimmed();
}

int countPlaceholders(const QString& sql) {
    int count = 0;
    // Holds the character that ends the quoted stretch being read, or null outside one. A doubled
    // quote closes and reopens the stretch, so 'it''s ?' counts nothing, and "[A?]=? AND B='?'"
    // counts 1.
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('?')) {
            ++count;
        }
    }
    return count;
}

void splitParams(const db::Params& all, const QString& select, const QString& where, db::Params& selectParams,
                 db::Params& whereParams, db::Params& orderParams) {
    selectParams.clear();
    whereParams.clear();
    orderParams.clear();
    // Each count is limited to the values still left, which keeps the iterators below inside the
    // list when there are fewer values than placeholders. With 3 values and one placeholder each
    // in selection and condition, the order gets the third.
    const size_t inSelect = std::min<size_t>(countPlaceholders(select), all.size());
    const size_t inWhere = std::min<size_t>(countPlaceholders(where), all.size() - inSelect);
    selectParams.assign(all.begin(), all.begin() + inSelect);
    whereParams.assign(all.begin() + inSelect, all.begin() + inSelect + inWhere);
    orderParams.assign(all.begin() + inSelect + inWhere, all.end());
}

QString buildQuery(const QString& select, const QString& where, const QString& order, bool semicolon) {
    QString sql = select;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    if (semicolon) sql += QLatin1Char(';');
    return sql;
}

db::Params joinParams(const db::Params& a, const db::Params& b, const db::Params& c) {
    db::Params out(a);
    out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

}  // namespace services
