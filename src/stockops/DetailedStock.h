#pragma once
// The detailed stock of an article: its lots with the newest entry into
// each, and the writes of its panel (available stock set from the
// locations, places renamed with their movements, empty places deleted).
#include "platform/db/Database.h"
#include "stock/LocationRows.h"

#include <QDate>
#include <QString>
#include <vector>

namespace stockops {

struct LotLine {
    int lot = 0;
    double qte = 0;
    QString imp1, imp2;  // of the newest entry into the lot; empty without one
    QDate date;
};

// The article's lots in ascending number; its entries are read once.
std::vector<LotLine> lotLines(const QString& codart);

enum class Adjustment { Written, AlreadyEqual, ArticleGone };

// Sets the available stock so that physical stock (available + reserved)
// equals the total of the location rows, both read again under the write
// lock; writes nothing when, rounded to `decimals`, they now agree.
Adjustment adjustAvailable(const QString& codart, int decimals);

struct PlaceRename {
    stock::LocationRow place;  // the row as loaded
    QString oldCode;           // the location code as loaded
    QString allee, poste;
};

// Rewrites the source location of the article's movements of each renamed
// row (same site, lot and old code) and the rows' aisle and position, as one
// whole, under the write lock. Each row is found again by its site, aisle,
// position and lot as loaded; one that no longer exists refuses the whole
// (db::Error 3167 naming it, nothing written). When nothing but these writes
// changed a row of the file since
// `rowsMark` (the change mark the rows were read with), moves it to the
// commit and returns true: the rows as stored are then those read, renamed.
bool renamePlaces(const QString& codart, const std::vector<PlaceRename>& renames, db::ChangeMark& rowsMark);

// Deletes the article's places, as one whole, under the write lock: each is
// found again by its site, aisle, position and lot as loaded; one that no
// longer exists or no longer holds 0 refuses the whole (db::Error 3167
// naming it, nothing deleted).
void deleteEmptyPlaces(const QString& codart, const std::vector<stock::LocationRow>& places);

}  // namespace stockops
