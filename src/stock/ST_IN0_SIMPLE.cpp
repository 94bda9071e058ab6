// Entry for an article without lots.
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "shell/ParamG.h"
#include "stock/Emplacement.h"
#include "stock/EntryRows.h"
#include "stock/G_ENTREE.h"
#include "stock/HeldMessages.h"
#include "stock/LocationRows.h"
#include "stock/MvtParams.h"
#include "stock/OneTransaction.h"

namespace stock {

using shell::ParamG;

namespace {

// Compares aisle and position only, ignoring case; callers must have matched the site already.
bool samePlace(const QString& allee, const QString& poste) {
    return db::equalNoCase(allee, MvtParams.Mvt_Allee) && db::equalNoCase(poste, MvtParams.Mvt_Poste);
}

// Puts the entry's quantity at its place among the article's location rows.
// Called once the article row is written: the entry then holds the
// database's write lock, so the rows read here stay as read until it
// commits, and two workstations never both find the article without rows.
void placeEntry(double stockBefore) {
    const MvtParamsBlock& m = MvtParams;
    db::Recordset& arti = *m.Mvt_RS_TARTI;  // on the article just written
    const auto rows = locationRows(m.Mvt_Codart);
    auto addAtMovement = [&] { addLocationRow(m.Mvt_Codart, m.Mvt_Site, m.Mvt_Allee, m.Mvt_Poste, 0, m.Mvt_Qte); };

    // Without location rows the whole stock counts as being at the article's default place. An
    // entry there needs no row. An entry of 4 elsewhere, with 10 in stock, writes a row of 10 for
    // the default place and one of 4, so that the rows add up to 14.
    if (rows.empty()) {
        const QString site = arti[QStringLiteral("TARTI_Site")].str();
        const QString allee = arti[QStringLiteral("TARTI_Allee")].str();
        const QString poste = arti[QStringLiteral("TARTI_Poste")].str();
        if (db::equalNoCase(site, m.Mvt_Site) && samePlace(allee, poste)) return;  // all at the default place
        // The article row already includes the entry, so the earlier stock has to come from the
        // caller.
        if (stockBefore != 0) addLocationRow(m.Mvt_Codart, site, allee, poste, 0, stockBefore);
        addAtMovement();
        return;
    }

    // The row count stands for "not found". A row whose site is NULL never matches, even for a
    // movement with an empty site.
    std::size_t first = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].siteNull && db::equalNoCase(rows[i].site, m.Mvt_Site)) {
            first = i;
            break;
        }
    if (first == rows.size()) return addAtMovement();

    const LocationRow* use = nullptr;
    if (!ParamG.Par_MultiEmpl) {
        use = &rows[first];
    } else {
        // Walks the rows that directly follow the first one, so it counts on locationRows giving
        // the rows of one site together.
        std::size_t end = first + 1;
        while (end < rows.size() && !rows[end].siteNull && db::equalNoCase(rows[end].site, rows[first].site)) ++end;
        if (end - first == 1) {
            // The site's only row also serves when it has no place and holds nothing: it is filled
            // rather than left beside a second row.
            const LocationRow& r = rows[first];
            if (samePlace(r.allee, r.poste) || (r.allee.isEmpty() && r.poste.isEmpty() && r.qte == 0)) use = &r;
        } else {
            // There is no break, so the last matching row is used if several share the place.
            for (std::size_t i = first; i < end; ++i)
                if (samePlace(rows[i].allee, rows[i].poste)) use = &rows[i];
        }
    }
    if (!use) return addAtMovement();
    addToLocationRow(*use, m.Mvt_Qte, true, m.Mvt_Allee, m.Mvt_Poste);
}

// Adds the journal row of the entry, with lot 0 since the article has none. An invalid date is
// stored as NULL.
void writeMovement(double pu) {
    const MvtParamsBlock& m = MvtParams;
    db::Recordset& rs = *m.Mvt_RS_TMVTS;
    try {
        rs.addNew();
        rs[QStringLiteral("TMVTS_CODART")] = m.Mvt_Codart;
        rs[QStringLiteral("TMVTS_CODMVT")] = QStringLiteral("E");
        rs[QStringLiteral("TMVTS_PU")] = pu;
        rs[QStringLiteral("TMVTS_DATE")] = m.Mvt_Date.isValid() ? db::Value(m.Mvt_Date) : db::Value::null();
        rs[QStringLiteral("TMVTS_QTE")] = m.Mvt_Qte;
        rs[QStringLiteral("TMVTS_IMP1")] = m.Mvt_Imp1;
        rs[QStringLiteral("TMVTS_IMP2")] = m.Mvt_Imp2;
        rs[QStringLiteral("TMVTS_Nature")] = m.Mvt_Nature;
        rs[QStringLiteral("TMVTS_site1")] = m.Mvt_Site;
        rs[QStringLiteral("TMVTS_MAG1")] = Code_Emplacement(m.Mvt_Allee, m.Mvt_Poste);
        rs[QStringLiteral("TMVTS_LOT")] = 0;
        rs.update();
    } catch (const db::Error&) {
        // The record set is shared through MvtParams, so a half-filled row must not stay pending.
        // The failure may also come before any edit has begun, hence the test.
        if (rs.editMode() != db::EditMode::None) rs.cancelUpdate();
        throw;
    }
}

}  // namespace

// writeEntry calls this after ST_MAJIN_TARTI has written the article row. Location rows are kept
// only with several places or sites; the journal row is written in every case.
void writePlainEntryRows(double stockBefore, double pu) {
    if (ParamG.Par_MultiEmpl || ParamG.Par_MultiSite) placeEntry(stockBefore);
    writeMovement(pu);
}

// Runs the entry in one transaction and returns true only once it is committed. Messages are held
// from before the transaction and shown after it, so no window keeps the database locked while the
// user reads.
bool ST_IN0_SIMPLE() {
    const double pu = MvtParams.Mvt_PU;
    HeldMessages held;
    bool posted = false;
    try {
        if (!MvtParams.Mvt_RS_TARTI || !MvtParams.Mvt_RS_TMVTS) throw db::Error::make(db::err::ObjectNotSet);
        // writeEntry tests the lot flag again after writing the article, so an article switched to
        // lots in the meantime still gets its lot rows.
        posted = inOneTransaction([&] { return writeEntry(pu); });
    } catch (const db::Error& e) {
        say(QStringLiteral("ST_IN0_SIMPLE, Err. n° ") + QString::number(e.number()) +
            QStringLiteral(" lors de l'enregistrement du mouvement") + QStringLiteral("\r\n") + e.description());
    }
    held.show();
    return posted;
}

}  // namespace stock
