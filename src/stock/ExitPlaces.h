#pragma once
// What the writes of an exit or a return over lots and locations share:
// the article's default place, the location rows and the lot records.
#include "stock/LocationRows.h"
#include <QString>
#include <vector>

namespace db { class Recordset; }

namespace stock {

// Several sites or several storage locations: location rows are kept.
bool multiMode();

// What the writes need of the article on Mvt_RS_TARTI, read once.
struct ArticlePlace {
    bool withLots = false;
    QString site, allee, poste;
    bool siteUnset = true;
};
ArticlePlace articlePlace();

const LocationRow* findRow(const std::vector<LocationRow>& rows, const QString& site, const QString& allee,
                           const QString& poste, int lot);

// An article without location rows: its stock before the movement goes to
// its default place, unless the movement is made at its default site.
// Returns false when nothing is to be written.
bool openLocations(const ArticlePlace& a, double stockBefore);

// Adds delta to a place: the exact row, else the fallback site's row of
// that lot without a place, else a new row there.
void moveAtPlace(const ArticlePlace& a, double stockBefore, const QString& site, const QString& allee,
                 const QString& poste, const QString& fallbackSite, int lot, double delta);

// The lot record set of the movement, and a new lot of the article in it
// (error 6 past the 16-bit lot numbers).
db::Recordset& lotSet();
void addLot(db::Recordset& lots, int lot, double qte);

// The return of MvtParams: back into the lots and locations of the earlier
// exits with its first reference, or into a new lot. False, after its
// message (held until the caller's transaction is rolled back), when one of
// those lots holds less than nothing of them.
bool writeReturn(double stockBefore);

}  // namespace stock
