#include "stock/LotsChoix.h"
#include "stock/Lots.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"

namespace stock {

using shell::ParamG;

std::vector<LotChoix> Lots_Choix;

namespace {
std::function<void()> g_choiceHandler;

const QString kNTX_LOT = QStringLiteral("NTX_LOT");

void append(LotChoix c) {
    if (Lots_Choix.empty()) Lots_Choix.resize(1);
    Lots_Choix.push_back(std::move(c));
}

bool lotManaged(db::Recordset& arti) {
    if (!ParamG.Par_GestLots) return false;
    const db::Value v = arti[QStringLiteral("TARTI_GESTLOTS")].value();
    return !v.isNull() && v.toBool();
}
}  // namespace

QDateTime zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

void Origine_Lot(const QString& codart, int lot, QString& imp1, QString& imp2, QDateTime& date) {
    imp1.clear();
    imp2.clear();
    date = zeroDate();
    if (lot == 0) return;  // lot 0 has no receipt of its own
    db::Recordset* mv = MvtParams.Mvt_RS_TMVTS ? MvtParams.Mvt_RS_TMVTS : RS_TMVTS.get();
    if (!mv) throw db::Error::make(db::err::ObjectNotSet);
    if (mv->index().compare(kNTX_LOT, Qt::CaseInsensitive) != 0) mv->setIndex(kNTX_LOT);
    // The lot's first receipt in the order of that index: an entry ("E",
    // exactly) of a quantity not below 0 (an empty quantity counts as 0).
    const auto receipt = shell::DB_Stock.rows(
        QStringLiteral("SELECT TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? "
                       "AND TMVTS_CODMVT = 'E' COLLATE BINARY AND coalesce(TMVTS_QTE, 0) >= 0 "
                       "ORDER BY TMVTS_NUM LIMIT 1"),
        {codart, lot});
    if (receipt.empty()) return;
    imp1 = receipt[0][0].str();
    imp2 = receipt[0][1].str();
    if (!receipt[0][2].isNull()) date = receipt[0][2].toDateTime();
}

int Init_Liste_Lots(const QString& codart, std::vector<LocationRow>& locations) {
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
            if (!locations.empty()) {
                for (const LocationRow& r : locations) {
                    if (!m.Mvt_Site.isEmpty() && !db::equalNoCase(r.site, m.Mvt_Site)) continue;
                    LotChoix c;
                    c.Lot_Num = r.lot;
                    c.Lot_Qte = r.qte;
                    c.Lot_Site = r.site;
                    c.Lot_Allee = r.allee;
                    c.Lot_Poste = r.poste;
                    if (withLots) Origine_Lot(codart, r.lot, c.Lot_Imp1, c.Lot_Imp2, c.Lot_Date);
                    append(std::move(c));
                    ++n;
                }
                append(LotChoix{});
                return n;
            }
        }
        if (withLots) {
            if (!m.Mvt_RS_TARTIS && !RS_TARTIS) throw db::Error::make(db::err::ObjectNotSet);
            for (const HeldLot& h : lotsOf(codart)) {
                LotChoix c;
                c.Lot_Num = h.lot;
                c.Lot_Qte = h.qte;
                c.Lot_Site = m.Mvt_Site;
                c.Lot_Allee = allee;
                c.Lot_Poste = poste;
                Origine_Lot(codart, h.lot, c.Lot_Imp1, c.Lot_Imp2, c.Lot_Date);
                append(std::move(c));
                ++n;
            }
        }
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
        return -1;  // no list: the exit cannot go on
    }
}

int lotCount() {
    int n = 0;
    while (n + 1 < int(Lots_Choix.size()) && Lots_Choix[n + 1].Lot_Num != -1) ++n;
    return n;
}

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
