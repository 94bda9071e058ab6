/*
 * Builds and reads the list of places an exit can take stock from. Init_Liste_Lots fills
 * Lots_Choix from the location rows, failing these from the lots, and failing both with a single
 * line, and it dates the lots by their first receipt in the journal. lotCount and firstInFirstOut
 * then work on that list, so it must be filled first; the proposal is returned apart and leaves
 * the list as it is. The listing relies on Mvt_RS_TARTI standing on the article and on the
 * parameters read when the tables were opened.
 */
#include "stock/LotsChoix.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"
#include "stock/Lots.h"
#include "stock/MvtParams.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace stock {

using shell::ParamG;

std::vector<LotChoix> Lots_Choix;

namespace {
std::function<void()> g_choiceHandler;

const QString kNTX_LOT = QStringLiteral("NTX_LOT");

void append(LotChoix c) {
    // Keeps index 0 as the unused slot even when the list was emptied, so that candidates start at
    // 1.
    if (Lots_Choix.empty()) Lots_Choix.resize(1);
    Lots_Choix.push_back(std::move(c));
}

bool lotManaged(db::Recordset& arti) {
    // Both the general parameter and the article's own flag must be on; a Null flag counts as off.
    if (!ParamG.Par_GestLots) return false;
    const db::Value v = arti[QStringLiteral("TARTI_GESTLOTS")].value();
    return !v.isNull() && v.toBool();
}

// The first receipt of a lot: in the order of the journal's lot index, the
// first entry ("E", exactly) of a quantity not below 0 (an empty quantity
// counts as 0).
struct Receipt {
    QString imp1, imp2;
    QDateTime date;
};

// The first receipts of the given lots of the article, in one statement.
QHash<int, Receipt> receiptsOf(const QString& codart, const QList<int>& lots) {
    QHash<int, Receipt> found;
    // An article without lots comes here with an empty list; it then costs no query and needs no
    // movement set.
    if (lots.isEmpty()) return found;
    db::Recordset* mv = MvtParams.Mvt_RS_TMVTS ? MvtParams.Mvt_RS_TMVTS : RS_TMVTS.get();
    if (!mv) throw db::Error::make(db::err::ObjectNotSet);
    if (mv->index().compare(kNTX_LOT, Qt::CaseInsensitive) != 0) mv->setIndex(kNTX_LOT);
    QStringList numbers;
    for (int lot : lots) numbers << QString::number(lot);
    // Lots 3 and 7 are bound as the text [3,7], which json_each unfolds into rows, so one
    // parameter serves however many lots there are. COLLATE BINARY keeps a lower-case e from
    // matching.
    const auto rows = shell::DB_Stock.rows(
        QStringLiteral("SELECT TMVTS_LOT, TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS WHERE TMVTS_CODART = ? "
                       "AND TMVTS_LOT IN (SELECT value FROM json_each(?)) AND TMVTS_CODMVT = 'E' COLLATE BINARY "
                       "AND coalesce(TMVTS_QTE, 0) >= 0 ORDER BY TMVTS_LOT, TMVTS_NUM"),
        {codart, QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']')});
    // The rows come by lot, then by TMVTS_NUM, so the first one met for a lot is its first
    // receipt.
    for (const auto& r : rows) {
        const int lot = r[0].toInt();
        if (found.contains(lot)) continue;  // a later receipt of the same lot
        found.insert(lot, {r[1].str(), r[2].str(), r[3].isNull() ? zeroDate() : r[3].toDateTime()});
    }
    return found;
}

// Fills the candidate's references and date from the receipts read.
void setOrigin(LotChoix& c, const QHash<int, Receipt>& receipts) {
    c.Lot_Imp1.clear();
    c.Lot_Imp2.clear();
    c.Lot_Date = zeroDate();
    const auto it = receipts.constFind(c.Lot_Num);
    // Lot 0 and a lot without a receipt keep the blank references and the zero date set above.
    if (c.Lot_Num == 0 || it == receipts.constEnd()) return;
    c.Lot_Imp1 = it->imp1;
    c.Lot_Imp2 = it->imp2;
    c.Lot_Date = it->date;
}
}  // namespace

QDateTime zeroDate() {
    // Made once: a local date before 1970 costs a slow time-zone conversion.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

void Origine_Lot(const QString& codart, int lot, QString& imp1, QString& imp2, QDateTime& date) {
    imp1.clear();
    imp2.clear();
    date = zeroDate();
    if (lot == 0) return;  // lot 0 has no receipt of its own
    const auto found = receiptsOf(codart, {lot});
    const auto it = found.constFind(lot);
    if (it == found.constEnd()) return;
    imp1 = it->imp1;
    imp2 = it->imp2;
    date = it->date;
}

int Init_Liste_Lots(const QString& codart, std::vector<LocationRow>& locations) {
    // Starts again from the unused slot alone, so that nothing of an earlier article's list
    // survives, even if an error follows.
    Lots_Choix.assign(1, LotChoix{});
    const MvtParamsBlock& m = MvtParams;
    try {
        if (!m.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
        db::ReadScope burst(shell::DB_Stock);
        db::Recordset& arti = *m.Mvt_RS_TARTI;
        const bool withLots = lotManaged(arti);
        const QString allee = arti[QStringLiteral("TARTI_Allee")].str();
        const QString poste = arti[QStringLiteral("TARTI_Poste")].str();
        int n = 0;
        if (ParamG.Par_MultiSite || ParamG.Par_MultiEmpl) {
            locations = locationRows(codart);
            // An article that has location rows is listed by them alone: the lot table is not
            // consulted, even when the site filter below leaves no candidate and 0 is returned.
            if (!locations.empty()) {
                QList<int> lots;
                if (withLots)
                    for (const LocationRow& r : locations)
                        if (r.lot != 0) lots << r.lot;
                const QHash<int, Receipt> receipts = receiptsOf(codart, lots);
                for (const LocationRow& r : locations) {
                    // Narrows the list but not locations. An empty Mvt_Site lets all sites
                    // through.
                    if (!m.Mvt_Site.isEmpty() && !db::equalNoCase(r.site, m.Mvt_Site)) continue;
                    LotChoix c;
                    c.Lot_Num = r.lot;
                    c.Lot_Qte = r.qte;
                    c.Lot_Site = r.site;
                    c.Lot_Allee = r.allee;
                    c.Lot_Poste = r.poste;
                    // Without lot management Lot_Date stays invalid, which tells such a line from
                    // a lot whose receipt was not found.
                    if (withLots) setOrigin(c, receipts);
                    append(std::move(c));
                    ++n;
                }
                // A default LotChoix has Lot_Num -1, the end marker at which lotCount stops.
                append(LotChoix{});
                return n;
            }
        }
        if (withLots) {
            // Nothing is read through these sets here; one of them must merely be present, as the
            // lots themselves come from the query in lotsOf.
            if (!m.Mvt_RS_TARTIS && !RS_TARTIS) throw db::Error::make(db::err::ObjectNotSet);
            const std::vector<HeldLot> held = lotsOf(codart);
            QList<int> lots;
            for (const HeldLot& h : held)
                if (h.lot != 0) lots << h.lot;
            const QHash<int, Receipt> receipts = receiptsOf(codart, lots);
            for (const HeldLot& h : held) {
                LotChoix c;
                c.Lot_Num = h.lot;
                c.Lot_Qte = h.qte;
                // lotsOf brings no place, so each lot takes the site of the movement and the
                // article's own aisle and position.
                c.Lot_Site = m.Mvt_Site;
                c.Lot_Allee = allee;
                c.Lot_Poste = poste;
                setOrigin(c, receipts);
                append(std::move(c));
                ++n;
            }
        }
        // Still 0 when no location row was listed and the article is either not managed by lots or
        // has none.
        if (n == 0) {
            // One line stands for the whole stock.
            LotChoix c;
            c.Lot_Num = 0;
            c.Lot_Site = m.Mvt_Site;
            c.Lot_Allee = allee;
            c.Lot_Poste = poste;
            c.Lot_Date = zeroDate();
            append(std::move(c));
            n = 1;
        }
        append(LotChoix{});
        return n;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Procedure Init_Liste_Lots    err. ") + QString::number(e.number()) +
                       QStringLiteral("    ") + e.description(),
                   ui::vbOKOnly);
        // The list may be half filled at this point and lack its end marker, so the caller must
        // test for -1 before using it.
        return -1;  // no list: the exit cannot go on
    }
}

int lotCount() {
    // Counts from index 1 and stops at the marker or at the end of the vector, whichever comes
    // first; an empty vector gives 0.
    int n = 0;
    while (n + 1 < int(Lots_Choix.size()) && Lots_Choix[n + 1].Lot_Num != -1) ++n;
    return n;
}

// With candidates holding 3, 5 and 4 and a total of 6, the first gives 3, the second the remaining
// 3 and the third 0. A candidate holding -2 raises the rest by 2 for those after it. A total of 0
// or less gives only zeros, and a total above the whole stock leaves the excess unassigned, so the
// sum can fall short of it.
std::vector<double> firstInFirstOut(double total) {
    const int n = lotCount();
    std::vector<double> take(n + 1, 0.0);
    double left = total;
    for (int i = 1; i <= n && left > 0; ++i) {
        const double held = Lots_Choix[i].Lot_Qte;
        if (held < left) {
            take[i] = held;
            left -= held;
        } else {
            take[i] = left;
            left = 0;
        }
    }
    return take;
}

void setLotChoiceHandler(std::function<void()> handler) { g_choiceHandler = std::move(handler); }
const std::function<void()>& lotChoiceHandler() { return g_choiceHandler; }

}  // namespace stock
