#pragma once
// The three parts of a list's query text (selection, condition, order) and
// the query rebuilt from them. Every list operation works on these parts.

#include "platform/db/Database.h"

#include <QString>

namespace services {

// Splits a query text: the selection part, the text after the first WHERE
// and the text after the first "ORDER BY", all upper case and trimmed. A
// semicolon ending the text is dropped. The search is plain text (quoted
// values, brackets and sub-queries are not told apart). An empty text
// returns at once and leaves the three outputs as they were.
void Decouper_SQL(const QString& text, QString& select, QString& where, QString& order);

// The ? placeholders of a piece of query text, those inside quotes left out.
int countPlaceholders(const QString& sql);

// Shares the values bound to a whole query among its three parts, in the
// order of their placeholders; values left over go with the order part.
void splitParams(const db::Params& all, const QString& select, const QString& where, db::Params& selectParams,
                 db::Params& whereParams, db::Params& orderParams);

// The selection part, then "WHERE condition" when there is a condition, then
// "ORDER BY order" when there is an order; a semicolon at the end when asked.
QString buildQuery(const QString& select, const QString& where, const QString& order, bool semicolon);

db::Params joinParams(const db::Params& a, const db::Params& b, const db::Params& c = {});

}  // namespace services
