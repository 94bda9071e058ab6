#pragma once
// Upkeep of the stock per storage location (TARTI_LOC): once lot numbers
// have been reset to 0, rows of one article that differed only by their lot
// describe the same place twice; they are merged here.

#include "platform/db/Recordset.h"

#include <QString>

namespace services {

// Merges the article's rows of TARTI_LOC that have the same site, aisle,
// position and lot into the earliest of them, which receives the sum of
// their quantities; the others are deleted. `locations` is a table record
// set of TARTI_LOC with its index set to NDXART (article, site, ...); it is
// left open, wherever the walk ended.
//
// Comparisons are exact, case included. A later row's empty site, aisle or
// position counts as empty text; an earlier row's empty aisle too, but its
// empty site, position or lot matches nothing.
//
// The article's merges are one transaction: on any error the user sees the
// error's description and the article's rows stay exactly as they were.
void Maj_Emplacement(const QString& code, db::Recordset& locations);

// The same merges, for a caller that holds the transaction and speaks
// itself: an error is thrown to it (the layer's db::Error), nothing shown.
void mergeLocationRows(const QString& code, db::Recordset& locations);

// The same merge, silent: a failure undoes the article's merges and its
// description is handed back (false) for the caller to show once it may,
// e.g. after its own transaction has been rolled back.
bool Maj_Emplacement(const QString& code, db::Recordset& locations, QString& failure);

}  // namespace services
