/*
 * Supplies the location and lot steps shared by exits and returns. The article's default place is
 * read once into an ArticlePlace, which the later steps use instead of the record set. Location
 * rows are searched in a list loaded beforehand, and a quantity is added to a matching row or
 * starts a new one. The movement itself comes from the global MvtParams, which must be filled
 * first.
 */
#include "stock/ExitPlaces.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"

namespace stock {

using shell::ParamG;

namespace {

constexpr int kHighestLotNumber = 32767;  // lot numbers are 16-bit

bool lotManaged(db::Recordset& arti) {
    // Lots need both the general parameter and the article's own flag; a null flag counts as no.
    if (!ParamG.Par_GestLots) return false;
    const db::Value v = arti[QStringLiteral("TARTI_GESTLOTS")].value();
    return !v.isNull() && v.toBool();
}

bool placeIs(const LocationRow& r, const QString& site, const QString& allee, const QString& poste, int lot) {
    return r.lot == lot && db::equalNoCase(r.site, site) && db::equalNoCase(r.allee, allee) &&
           db::equalNoCase(r.poste, poste);
}

}  // namespace

bool multiMode() { return ParamG.Par_MultiSite || ParamG.Par_MultiEmpl; }

ArticlePlace articlePlace() {
    db::Recordset& arti = *MvtParams.Mvt_RS_TARTI;
    ArticlePlace a;
    a.withLots = lotManaged(arti);
    const db::Value site = arti[QStringLiteral("TARTI_Site")].value();
    a.site = site.str();
    a.siteUnset = site.isNull() || a.site.isEmpty();
    a.allee = arti[QStringLiteral("TARTI_Allee")].str();
    a.poste = arti[QStringLiteral("TARTI_Poste")].str();
    return a;
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged.
const LocationRow* findRow(const std::vector<LocationRow>& rows, const QString& site, const QString& allee,
                           const QString& poste, int lot) {
    for (const LocationRow& r : rows)
        if (placeIs(r, site, allee, poste, lot)) return &r;
    return nullptr;
}

bool openLocations(const ArticlePlace& a, double stockBefore) {
    if (a.siteUnset || db::equalNoCase(a.site, MvtParams.Mvt_Site)) return false;
    // The earlier stock is entered under lot 0; a stock of 0 gets no row, yet the caller still
    // goes on to write its own.
    if (stockBefore != 0) addLocationRow(MvtParams.Mvt_Codart, a.site, a.allee, a.poste, 0, stockBefore);
    return true;
}

void moveAtPlace(const ArticlePlace& a, double stockBefore, const QString& site, const QString& allee,
                 const QString& poste, const QString& fallbackSite, int lot, double delta) {
    const QString& code = MvtParams.Mvt_Codart;
    const auto rows = locationRows(code);
    if (rows.empty()) {
        // With a stock of 10 at the default site and a movement of 3 at another, this leaves a row
        // of 10 there and a row of 3 at the fallback site. A movement at the default site, or an
        // unset one, writes neither.
        if (openLocations(a, stockBefore)) addLocationRow(code, fallbackSite, QString(), QString(), lot, delta);
        return;
    }
    if (const LocationRow* r = findRow(rows, site, allee, poste, lot)) return addToLocationRow(*r, delta, false, {}, {});
    // The fallback row is matched with empty aisle and position, the same form in which the last
    // line creates it, so a later movement finds that row instead of adding another.
    if (const LocationRow* r = findRow(rows, fallbackSite, QString(), QString(), lot))
        return addToLocationRow(*r, delta, false, {}, {});
    addLocationRow(code, fallbackSite, QString(), QString(), lot, delta);
}

void addLot(db::Recordset& lots, int lot, double qte) {
    // Checked before addNew, so that no pending row is left behind by the error.
    if (lot > kHighestLotNumber) throw db::Error::make(db::err::Overflow);
    lots.addNew();
    lots[QStringLiteral("TARTIS_CODART")] = MvtParams.Mvt_Codart;
    lots[QStringLiteral("TARTIS_LOT")] = lot;
    lots[QStringLiteral("TARTIS_QTE")] = qte;
    lots.update();
}

db::Recordset& lotSet() {
    // The movement's own record set goes before the shared RS_TARTIS.
    db::Recordset* lots = MvtParams.Mvt_RS_TARTIS ? MvtParams.Mvt_RS_TARTIS : RS_TARTIS.get();
    if (!lots) throw db::Error::make(db::err::ObjectNotSet);
    return *lots;
}

}  // namespace stock
