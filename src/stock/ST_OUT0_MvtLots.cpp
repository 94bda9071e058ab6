// Exit over lots and locations: the candidates and the user's choice, then
// the exit rows, the lots and the location rows; a return puts the quantity
// back where the earlier exits with its reference took it.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/Emplacement.h"
#include "stock/EmptyLots.h"
#include "stock/ExitOverLots.h"
#include "stock/ExitRows.h"
#include "stock/FCHXLOTS.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/LocationRows.h"
#include "stock/Lots.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"
#include <algorithm>
#include <optional>

namespace stock {

using shell::ParamG;

namespace {

constexpr int kHighestLotNumber = 32767;  // lot numbers are 16-bit

const QString kTARTIS_QTE = QStringLiteral("TARTIS_QTE");

bool multiMode() { return ParamG.Par_MultiSite || ParamG.Par_MultiEmpl; }

bool lotManaged(db::Recordset& arti) {
    if (!ParamG.Par_GestLots) return false;
    const db::Value v = arti[QStringLiteral("TARTI_GESTLOTS")].value();
    return !v.isNull() && v.toBool();
}

void makeLoneCandidate(double qte) {
    LotChoix c;
    c.Lot_Num = 0;
    c.Lot_Qte = qte;
    c.Lot_Site = MvtParams.Mvt_Site;
    Lots_Choix.assign(1, LotChoix{});
    Lots_Choix.push_back(c);
    Lots_Choix.push_back(LotChoix{});
}

void askTheUser() {
    try {
        if (const auto& handler = lotChoiceHandler())
            handler();
        else
            ui::form<FCHXLOTS>().showModal();
    } catch (const ui::ScriptError&) {
        throw;  // a test with nobody to answer the window
    } catch (const std::exception&) {
        // A failing choice is an abandoned one.
        for (LotChoix& c : Lots_Choix)
            if (c.Lot_Num != -1) c.Lot_Qte = 0;
    }
}

// What the writes need of the article, read once.
struct ArticlePlace {
    bool withLots = false;
    QString site, allee, poste;
    bool siteUnset = true;
};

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

bool placeIs(const LocationRow& r, const QString& site, const QString& allee, const QString& poste, int lot) {
    return r.lot == lot && db::equalNoCase(r.site, site) && db::equalNoCase(r.allee, allee) &&
           db::equalNoCase(r.poste, poste);
}

const LocationRow* findRow(const std::vector<LocationRow>& rows, const QString& site, const QString& allee,
                           const QString& poste, int lot) {
    for (const LocationRow& r : rows)
        if (placeIs(r, site, allee, poste, lot)) return &r;
    return nullptr;
}

// An article without location rows: its stock before the movement goes to
// its default place, unless the movement is made at its default site.
// Returns false when nothing is to be written.
bool openLocations(const ArticlePlace& a, double stockBefore) {
    if (a.siteUnset || db::equalNoCase(a.site, MvtParams.Mvt_Site)) return false;
    if (stockBefore != 0) addLocationRow(MvtParams.Mvt_Codart, a.site, a.allee, a.poste, 0, stockBefore);
    return true;
}

// Adds delta to the candidate's place: the exact row, else the site's row
// of that lot without a place, else a new row at the site.
void moveAtPlace(const ArticlePlace& a, double stockBefore, const QString& site, const QString& allee,
                 const QString& poste, const QString& fallbackSite, int lot, double delta) {
    const QString& code = MvtParams.Mvt_Codart;
    const auto rows = locationRows(code);
    if (rows.empty()) {
        if (openLocations(a, stockBefore)) addLocationRow(code, fallbackSite, QString(), QString(), lot, delta);
        return;
    }
    if (const LocationRow* r = findRow(rows, site, allee, poste, lot)) return addToLocationRow(*r, delta, false, {}, {});
    if (const LocationRow* r = findRow(rows, fallbackSite, QString(), QString(), lot))
        return addToLocationRow(*r, delta, false, {}, {});
    addLocationRow(code, fallbackSite, QString(), QString(), lot, delta);
}

int highestLot(const QString& code) {
    const db::Value v =
        shell::DB_Stock.scalar(QStringLiteral("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?"), {code});
    return v.isNull() ? 0 : int(v.num());
}

void addLot(db::Recordset& lots, int lot, double qte) {
    if (lot > kHighestLotNumber) throw db::Error::make(db::err::Overflow);
    lots.addNew();
    lots[QStringLiteral("TARTIS_CODART")] = MvtParams.Mvt_Codart;
    lots[QStringLiteral("TARTIS_LOT")] = lot;
    lots[kTARTIS_QTE] = qte;
    lots.update();
}

db::Recordset& lotSet() {
    db::Recordset* lots = MvtParams.Mvt_RS_TARTIS ? MvtParams.Mvt_RS_TARTIS : RS_TARTIS.get();
    if (!lots) throw db::Error::make(db::err::ObjectNotSet);
    return *lots;
}

bool writeExit(double price, double stockBefore) {
    const MvtParamsBlock& m = MvtParams;
    const ArticlePlace a = articlePlace();
    const int n = lotCount();
    for (int i = 1; i <= n; ++i) {
        LotChoix& c = Lots_Choix[i];
        const double q = c.Lot_Qte;
        if (q == 0) continue;
        appendExitRow(q, price, c.Lot_Num, c.Lot_Site, Code_Emplacement(c.Lot_Allee, c.Lot_Poste));
        if (a.withLots) {
            db::Recordset& lots = lotSet();
            lots.seek(QStringLiteral("="), {m.Mvt_Codart, c.Lot_Num});
            if (!lots.noMatch()) {
                lots.edit();
                lots[kTARTIS_QTE] = services::Arrondi(lots[kTARTIS_QTE].num() - q, ParamG.Par_NBRDEC);
                lots.update();
            } else {
                const int lot = std::max(highestLot(m.Mvt_Codart), 0) + 1;
                addLot(lots, lot, -q);
                c.Lot_Num = lot;
            }
        }
        if (multiMode()) moveAtPlace(a, stockBefore, c.Lot_Site, c.Lot_Allee, c.Lot_Poste, c.Lot_Site, c.Lot_Num, -q);
    }
    if (ParamG.Par_GestLots) deleteEmptyLots(m.Mvt_Codart);
    return true;
}

struct EarlierExit {
    double qte, pu;
    int lot;
    QString site, mag1;
};

std::vector<EarlierExit> earlierExits() {
    const MvtParamsBlock& m = MvtParams;
    auto rs = shell::DB_Stock.openRecordset(
        QStringLiteral("SELECT TMVTS_QTE, TMVTS_LOT, TMVTS_PU, TMVTS_site1, TMVTS_MAG1 FROM TMVTS "
                       "WHERE TMVTS_CODART = ? AND TMVTS_CODMVT = 'S' AND coalesce(TMVTS_IMP1, '') = ? "
                       "ORDER BY TMVTS_LOT DESC, TMVTS_NUM"),
        db::RecordsetType::Snapshot, {m.Mvt_Codart, m.Mvt_Imp1});
    std::vector<EarlierExit> out;
    for (; !rs->eof(); rs->moveNext())
        out.push_back({rs->value(0).num(), rs->value(2).num(), int(rs->value(1).num()), rs->value(3).str(),
                       rs->value(4).str()});
    return out;
}

bool writeReturn(double stockBefore) {
    const MvtParamsBlock& m = MvtParams;
    const ArticlePlace a = articlePlace();
    double r = -m.Mvt_Qte;
    const auto exits = earlierExits();
    double w = 0;
    for (const EarlierExit& e : exits) w += e.qte;

    if (w >= r) {
        for (std::size_t i = 0; i < exits.size() && r > 0;) {
            const EarlierExit& first = exits[i];
            double v = 0;
            std::size_t j = i;
            for (; j < exits.size() && exits[j].lot == first.lot; ++j) v += exits[j].qte;
            i = j;
            if (v == 0) continue;
            if (v < 0) return false;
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
                    addLot(lots, first.lot, q);
                }
            }
            if (multiMode()) moveAtPlace(a, stockBefore, first.site, allee, poste, m.Mvt_Site, first.lot, q);
        }
        return true;
    }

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
            openLocations(a, stockBefore);
            addLocationRow(m.Mvt_Codart, m.Mvt_Site, QString(), QString(), lot, r);
        } else {
            const LocationRow* use = nullptr;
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
                allee = use->allee;
                poste = use->poste;
            } else {
                addLocationRow(m.Mvt_Codart, m.Mvt_Site, QString(), QString(), lot, r);
            }
        }
    }
    appendExitRow(-r, m.Mvt_PU, lot, m.Mvt_Site, Code_Emplacement(allee, poste));
    return true;
}

}  // namespace

bool chooseExitLots() {
    const MvtParamsBlock& m = MvtParams;
    std::vector<LocationRow> rows;
    const int n = Init_Liste_Lots(m.Mvt_Codart, rows);
    if (n < 0) return false;
    if (n >= 2)
        askTheUser();
    else if (n == 1)
        Lots_Choix[1].Lot_Qte = m.Mvt_Qte;
    else
        makeLoneCandidate(m.Mvt_Qte);
    double sum = 0;
    for (int i = 1, count = lotCount(); i <= count; ++i) sum += Lots_Choix[i].Lot_Qte;
    if (sum == 0) return false;
    // Only a choice that takes the whole exit is written: anything else
    // would lower the article by more or less than its lots and locations.
    return services::Arrondi(sum - m.Mvt_Qte, ParamG.Par_NBRDEC) == 0;
}

bool writeExitOverLots(double price, double stockBefore) {
    if (!MvtParams.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
    return MvtParams.Mvt_Qte > 0 ? writeExit(price, stockBefore) : writeReturn(stockBefore);
}

QString exitOverLotsError(const db::Error& e) {
    return QStringLiteral("Procedure ST_OUT0_MvtLots : err. ") + QString::number(e.number()) +
           QStringLiteral("     ") + e.description();
}

bool ST_OUT0_MvtLots(const double& price) {
    const MvtParamsBlock& m = MvtParams;
    if (m.Mvt_Qte > 0 && !chooseExitLots()) return false;
    std::optional<db::Transaction> tx(std::in_place);
    try {
        if (!m.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
        db::Recordset& arti = *m.Mvt_RS_TARTI;
        // The article's edit buffer already holds the lowered available quantity.
        const double stockBefore =
            arti[QStringLiteral("TARTI_QTEDISP")].num() + arti[QStringLiteral("TARTI_QTERES")].num() + m.Mvt_Qte;
        if (!writeExitOverLots(price, stockBefore)) return false;
    } catch (const db::Error& e) {
        tx.reset();  // nothing stays, and no lock while the message is shown
        ui::MsgBox(exitOverLotsError(e), ui::vbOKOnly);
        return false;
    }
    tx->commit();
    return true;
}

}  // namespace stock
