#pragma once
// The inventory counting sheet in the local work table TMP_SAIINV: one line
// per location row of an article, else per lot (lot management on), else per
// article, each with its book quantity at the inventory date (the current
// quantity less the later movements that reached it) and room for the
// counted quantity (QTENEW, Null while not counted).

#include "platform/db/Value.h"

#include <QDate>
#include <QString>

namespace movements {

// Line kinds (MultiEmpl).
enum SheetLineKind : int { ArticleLine = 0, LocationLine = 1, LotLine = 2 };

struct SheetChoices {
    QDate date;          // the inventory date
    QString type;        // "", "A" or "F"
    QString siteCode;    // empty: no site chosen
    bool force = false;  // lines already inventoried on or after the date listed too
};

// Empties TMP_SAIINV and fills it for the choices, in one transaction of the
// local work database; returns the number of articles examined (those of the
// type asked for, or of no type). Throws db::Error when a table cannot be
// read or written; the sheet is then as it was.
long long buildCountingSheet(const SheetChoices& choices);

// The book quantity at the inventory date of one line's row as it stands
// now in the product database, worked out as the build does: the article,
// its location row (by its row number) or its lot. Throws db::Error 3167
// when the row is gone.
double bookQuantityAt(const QDate& date, const QString& siteCode, SheetLineKind kind, const QString& codart, int lot,
                      const db::Value& locationRow);

// Whether the saved entry holds lines of that inventory date.
bool savedEntryExists(const QDate& date);

}  // namespace movements
