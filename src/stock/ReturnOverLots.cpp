// A return into stock over lots and locations: the quantity goes back
// where the earlier exits with the same first reference took it, highest
// lot first; what they do not cover makes a new lot.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/Emplacement.h"
#include "stock/ExitPlaces.h"
#include "stock/ExitRows.h"
#include "stock/HeldMessages.h"
#include "stock/Lots.h"
#include "stock/MvtParams.h"
#include <algorithm>

namespace stock {

using shell::ParamG;
using shell::TRAD;

namespace {

const QString kTARTIS_QTE = QStringLiteral("TARTIS_QTE");

// One earlier exit row of the journal. The quantity keeps its sign, so a negative row lowers the
// total of its lot.
struct EarlierExit {
    double qte, pu;
    int lot;
    QString site, mag1;
};

// The order by descending lot puts the rows of one lot side by side, which writeReturn relies on
// to total them in one pass. A NULL first reference in the journal compares as an empty one.
std::vector<EarlierExit> earlierExits() {
    const MvtParamsBlock& m = MvtParams;
    auto rs = shell::DB_Stock.openRecordset(
        QStringLiteral("SELECT TMVTS_QTE, TMVTS_LOT, TMVTS_PU, TMVTS_site1, TMVTS_MAG1 FROM TMVTS "
                       "WHERE TMVTS_CODART = ? AND TMVTS_CODMVT = 'S' AND coalesce(TMVTS_IMP1, '') = ? "
                       "ORDER BY TMVTS_LOT DESC, TMVTS_NUM"),
        db::RecordsetType::Snapshot, {m.Mvt_Codart, m.Mvt_Imp1});
    std::vector<EarlierExit> out;
    // The indexes follow the SELECT list, where the lot comes before the price; the struct has the
    // price first.
    for (; !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).num(), rs->value(2).num(), int(rs->value(1).num()), rs->value(3).str(),
                       rs->value(4).str()});
    return out;
}

}  // namespace

// The return goes one of two ways as a whole. If the earlier exits total at least the returned
// quantity, it is spread over their lots; otherwise all of it, not just the excess, goes to one
// new lot or to the movement's site. False means a lot with a negative total was met, possibly
// after rows were written, so the caller must roll back.
bool writeReturn(double stockBefore) {
    const MvtParamsBlock& m = MvtParams;
    const ArticlePlace a = articlePlace();
    double r = -m.Mvt_Qte;
    const auto exits = earlierExits();
    double w = 0;
    for (const EarlierExit& e : exits) w += e.qte;

    // With exits of 3 from lot 7 and 4 from lot 5, a return of 5 puts 3 back into lot 7 and 2 into
    // lot 5. A return of 8 exceeds the total of 7 and takes the other way.
    if (w >= r) {
        for (std::size_t i = 0; i < exits.size() && r > 0;) {
            const EarlierExit& first = exits[i];
            double v = 0;
            std::size_t j = i;
            // Totals the run of rows of this lot. i moves past the run before the tests below, so
            // that skipping a lot still advances the loop.
            for (; j < exits.size() && exits[j].lot == first.lot; ++j) v += exits[j].qte;
            i = j;
            // A lot whose exits were already fully returned, such as 4 and -4, has nothing left to
            // take back.
            if (v == 0) continue;
            if (v < 0) {
                // Nothing of the return stays: the caller rolls back its
                // transaction, then shows why.
                say(TRAD(QStringLiteral("Retour impossible pour l'article ")) + m.Mvt_Codart +
                    TRAD(QStringLiteral(" : les sorties du lot ")) + QString::number(first.lot) +
                    TRAD(QStringLiteral(" portant la référence ")) + m.Mvt_Imp1 +
                    TRAD(QStringLiteral(" font un total négatif. Rien n'a été enregistré.")));
                return false;
            }
            // A lot takes back at most its net exits. One journal row covers it, with the price,
            // site and place of the first row of the run.
            const double q = std::min(v, r);
            r -= q;
            QString allee, poste;
            Decode_Emplacement(first.mag1, allee, poste);
            appendExitRow(-q, first.pu, first.lot, first.site, Code_Emplacement(allee, poste));
            if (a.withLots) {
                db::Recordset& lots = lotSet();
                lots.seek(QStringLiteral("="), {m.Mvt_Codart, first.lot});
                db::idleFreeLocks();
                if (!lots.noMatch()) {
                    lots.edit();
                    lots[kTARTIS_QTE] = lots[kTARTIS_QTE].num() + q;
                    lots.update();
                } else {
                    // The lot is no longer in the table: it comes back under its old number,
                    // holding only what is returned.
                    addLot(lots, first.lot, q);
                }
            }
            if (multiMode()) moveAtPlace(a, stockBefore, first.site, allee, poste, m.Mvt_Site, first.lot, q);
        }
        return true;
    }

    // The lot stays 0 for an article without lots; otherwise the return opens the number after the
    // last one.
    int lot = 0;
    if (a.withLots) {
        db::Recordset& lots = lotSet();
        lot = Dernier_Lot(m.Mvt_Codart, lots) + 1;
        addLot(lots, lot, r);
    }
    QString allee, poste;
    if (multiMode()) {
        const auto rows = locationRows(m.Mvt_Codart);
        if (rows.empty()) {
            // Unlike an exit, the return writes its row even at the default
            // site: the stock held so far at the default place (an unset
            // default site being the return's) gets its row too, so that
            // the rows add up to the physical stock.
            const QString home = a.siteUnset ? m.Mvt_Site : a.site;
            // When the held stock and the return share the same place and no lot is involved, one
            // row holds both: 10 held and 3 returned give a single row of 13, not two rows for the
            // same place.
            if (lot == 0 && db::equalNoCase(home, m.Mvt_Site) && a.allee.isEmpty() && a.poste.isEmpty()) {
                addLocationRow(m.Mvt_Codart, m.Mvt_Site, QString(), QString(), 0, stockBefore + r);
            } else {
                if (stockBefore != 0) addLocationRow(m.Mvt_Codart, home, a.allee, a.poste, 0, stockBefore);
                addLocationRow(m.Mvt_Codart, m.Mvt_Site, QString(), QString(), lot, r);
            }
        } else {
            const LocationRow* use = nullptr;
            // With several places per site, only the row without aisle or position and with this
            // very lot will do. Otherwise the first row of the site takes the quantity, whatever
            // its place or lot.
            if (ParamG.Par_MultiEmpl) {
                use = findRow(rows, m.Mvt_Site, QString(), QString(), lot);
            } else {
                for (const LocationRow& row : rows)
                    if (db::equalNoCase(row.site, m.Mvt_Site)) {
                        use = &row;
                        break;
                    }
            }
            if (use) {
                addToLocationRow(*use, r, false, {}, {});
                // The journal row below must name the place that received the quantity.
                allee = use->allee;
                poste = use->poste;
            } else {
                addLocationRow(m.Mvt_Codart, m.Mvt_Site, QString(), QString(), lot, r);
            }
        }
    }
    // A return is journalled as an exit of negative quantity, here at the movement's own price
    // since no earlier exit gives one.
    appendExitRow(-r, m.Mvt_PU, lot, m.Mvt_Site, Code_Emplacement(allee, poste));
    return true;
}

}  // namespace stock
