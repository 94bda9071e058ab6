#pragma once
// The saved inventory entry TSAVEINV of the product database: the counted
// lines of one counting sheet and their inventory date, one entry for the
// whole installation, so that an entry can be taken up again later, on this
// workstation or another.

#include <QDate>

namespace movements {

// Replaces the saved entry by the counted lines of the sheet, dated `date`,
// in one transaction (a sheet with no count leaves no entry). Throws
// db::Error when it cannot be written; the entry saved before then stays.
void saveInventoryEntry(const QDate& date);

// Puts the counts saved for that inventory date into the sheet lines of the
// same article, aisle, position and lot, read as numbers and written with the
// number of decimals of quantities; the other lines keep their count. False,
// nothing changed, when nothing is saved for the date. Throws db::Error.
bool restoreInventoryEntry(const QDate& date);

}  // namespace movements
