// Entry dispatch and the entry for a lot-managed article.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/ArticleAgain.h"
#include "stock/EntryRows.h"
#include "stock/G_ENTREE.h"
#include "stock/G_STOCK.h"
#include "stock/HeldMessages.h"
#include "stock/LocationRows.h"
#include "stock/Lots.h"
#include "stock/MvtParams.h"
#include "stock/OneTransaction.h"
#include "stock/ST_MAJIN_TARTI.h"
#include "stock/SoundValues.h"

namespace stock {

using shell::ParamG;
using shell::TRAD;

bool ST_IN() {
    if (!movementValuesSound(MovementKind::Entry)) return false;
    if (ParamG.Par_GestLots && !MvtParams.Mvt_RS_TARTIS) {
        say(TRAD(QStringLiteral("La gestion par lots doit être initialisée !")));
        return false;
    }
    db::Recordset* arti = MvtParams.Mvt_RS_TARTI;
    if (!arti) throw db::Error::make(db::err::ObjectNotSet);
    // The caller stood on the article; another workstation may have renamed
    // or deleted it since.
    const bool standing = arti->hasCurrent() &&
                          db::equalNoCase(arti->value(QStringLiteral("TARTI_CODART")).str(), MvtParams.Mvt_Codart);
    if (!standing) {
        arti->seek(QStringLiteral("="), {MvtParams.Mvt_Codart});
        db::idleFreeLocks();
        if (arti->noMatch()) {
            say(articleGoneText(MvtParams.Mvt_Codart));
            return false;
        }
    }
    return entryManagesLots() ? ST_IN0() : ST_IN0_SIMPLE();
}

bool entryManagesLots() {
    const MvtParamsBlock& m = MvtParams;
    if (!ParamG.Par_GestLots || !m.Mvt_RS_TARTIS || !m.Mvt_RS_TARTI) return false;
    const db::Value gestLots = m.Mvt_RS_TARTI->value(QStringLiteral("TARTI_GESTLOTS"));
    return !gestLots.isNull() && gestLots.toBool();
}

bool writeEntry(double pu) {
    // The article row first: its write takes the database's write lock, so
    // the rows read next (and the article's lot flag) stay as read. Inside
    // the transaction the order of the writes is not seen.
    double stockBefore = 0;
    if (!ST_MAJIN_TARTI(&stockBefore)) return false;
    if (entryManagesLots()) return writeLotEntryRows(pu);
    writePlainEntryRows(stockBefore, pu);
    return true;
}

namespace {

// Why an entry stops without a database error; its message has been shown.
struct Refused {};

const QString kTARTIS_QTE = QStringLiteral("TARTIS_QTE");
const QString kTARTIS_LOT = QStringLiteral("TARTIS_LOT");

// The lot of an earlier receipt with the same two references, or -1.
int earlierReceiptLot() {
    const MvtParamsBlock& m = MvtParams;
    // Without references no receipt can match: no need to search the journal
    // (whose rows mostly have empty references).
    if ((m.Mvt_Imp1 + m.Mvt_Imp2).trimmed().isEmpty()) return -1;
    const db::Value lot = shell::DB_Stock.scalar(
        QStringLiteral("SELECT TMVTS_LOT FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_CODMVT = 'E' AND TMVTS_QTE > 0 "
                       "AND trim(coalesce(TMVTS_IMP1, '') || coalesce(TMVTS_IMP2, '')) <> '' "
                       "AND TMVTS_IMP1 = ? AND TMVTS_IMP2 = ? ORDER BY TMVTS_NUM LIMIT 1"),
        {m.Mvt_Codart, m.Mvt_Imp1, m.Mvt_Imp2});
    return lot.isNull() ? -1 : int(lot.num());
}

// The article's last lot, with the lot record set standing on it; refuses
// when there is none (Dernier_Lot's message, then `followUp` when given).
int lastLot(db::Recordset& lots, const QString& followUp) {
    const int l = Dernier_Lot(MvtParams.Mvt_Codart, lots);
    if (l < 0 || lots.recordCount() == 0) {  // no lot at all: no number to follow
        // An empty lot table gets no message from Dernier_Lot: the refusal still says why.
        if (l >= 0 && followUp.isEmpty()) say(noLotText(MvtParams.Mvt_Codart));
        if (!followUp.isEmpty()) say(TRAD(followUp));
        throw Refused{};
    }
    return l;
}

// Adds lot `lot` holding qte and stands on it; refuses a lot number beyond
// the article's sequence.
void addLot(db::Recordset& lots, int lot, double qte) {
    if (lot >= kLotLimit) {
        say(TRAD(QStringLiteral("Plus aucun n° de lot n'est disponible pour l'article ")) +
                       MvtParams.Mvt_Codart);
        throw Refused{};
    }
    lots.addNew();
    lots[QStringLiteral("TARTIS_CODART")] = MvtParams.Mvt_Codart;
    lots[kTARTIS_LOT] = lot;
    lots[kTARTIS_QTE] = qte;
    lots.update();
    lots.setBookmark(lots.lastModified());
}

void setLotQte(db::Recordset& lots, double qte) {
    lots.edit();
    lots[kTARTIS_QTE] = qte;
    lots.update();
}

void movement(double qte, int lot, double pu) {
    const MvtParamsBlock& m = MvtParams;
    if (!CREA_MVT(*m.Mvt_RS_TMVTS, m.Mvt_Codart, QStringLiteral("E"), qte, pu, m.Mvt_Date, m.Mvt_Imp1, m.Mvt_Imp2, lot,
                  m.Mvt_Nature))
        throw Refused{};
}

void placeEntryWithLot(int b) {
    const MvtParamsBlock& m = MvtParams;
    const auto rows = locationRows(m.Mvt_Codart);
    if (!rows.empty()) {
        if (m.Mvt_Qte > 0) return addLocationRow(m.Mvt_Codart, m.Mvt_Site, m.Mvt_Allee, m.Mvt_Poste, b, m.Mvt_Qte);
        for (const LocationRow& r : rows) {
            if (r.lot == b && db::equalNoCase(r.site, m.Mvt_Site) && db::equalNoCase(r.allee, m.Mvt_Allee) &&
                db::equalNoCase(r.poste, m.Mvt_Poste)) {
                if (r.qte + m.Mvt_Qte == 0)
                    deleteLocationRow(r);
                else
                    addToLocationRow(r, m.Mvt_Qte, false, {}, {});
                return;
            }
        }
        return addLocationRow(m.Mvt_Codart, m.Mvt_Site, m.Mvt_Allee, m.Mvt_Poste, b, m.Mvt_Qte);
    }
    db::Recordset& arti = *m.Mvt_RS_TARTI;
    const double stock = arti[QStringLiteral("TARTI_QTEDISP")].num() + arti[QStringLiteral("TARTI_QTERES")].num();
    if (stock == 0) return;
    const QString site = arti[QStringLiteral("TARTI_Site")].str();
    const QString allee = arti[QStringLiteral("TARTI_Allee")].str();
    const QString poste = arti[QStringLiteral("TARTI_Poste")].str();
    for (const HeldLot& l : lotsOf(m.Mvt_Codart)) {
        if (l.lot == b)
            addLocationRow(m.Mvt_Codart, m.Mvt_Site, m.Mvt_Allee, m.Mvt_Poste, l.lot, l.qte);
        else
            addLocationRow(m.Mvt_Codart, site, allee, poste, l.lot, l.qte);
    }
}

// The rows of a lot-managed entry once its article row is written; throws
// Refused after its message.
void postLotRows(double pu) {
    const MvtParamsBlock& m = MvtParams;
    db::Recordset& lots = *m.Mvt_RS_TARTIS;
    const int receiptLot = earlierReceiptLot();
    bool receiptLotExists = false;
    if (receiptLot >= 0) {
        lots.seek(QStringLiteral("="), {m.Mvt_Codart, receiptLot});
        receiptLotExists = !lots.noMatch();
    }

    bool removeEmpty = false;
    int b = 0;
    if (m.Mvt_Qte > 0) {
        const double q = m.Mvt_Qte;
        if (receiptLotExists) {
            lots.seek(QStringLiteral("="), {m.Mvt_Codart, receiptLot});
        } else if (receiptLot >= 0) {
            addLot(lots, receiptLot, 0);
        } else {
            const int l = lastLot(lots, QStringLiteral("Erreur interne dans l'affectation des n° de lot"));
            const double last = lots[kTARTIS_QTE].num();
            if (last == 0) removeEmpty = true;
            if (last >= 0) addLot(lots, l + 1, 0);
        }
        setLotQte(lots, lots[kTARTIS_QTE].num() + q);
        b = lots[kTARTIS_LOT].toInt();
        movement(q, b, pu);
    } else {
        double q = -m.Mvt_Qte;
        if (receiptLotExists) {
            lots.seek(QStringLiteral("="), {m.Mvt_Codart, receiptLot});
            b = receiptLot;
            const double held = lots[kTARTIS_QTE].num();
            if (held > 0) {
                if (held <= q) removeEmpty = true;
                if (held >= q) {
                    movement(-q, b, pu);
                    setLotQte(lots, held - q);
                    q = 0;
                } else {
                    movement(-held, b, pu);
                    setLotQte(lots, 0);
                    q -= held;
                }
            }
        }
        if (q > 0) {
            const int u = lastLot(lots, QString());
            const double last = lots[kTARTIS_QTE].num();
            if (last == 0) removeEmpty = true;
            if (last < 0)
                setLotQte(lots, last - q);
            else
                addLot(lots, u + 1, -q);
            b = lots[kTARTIS_LOT].toInt();
            movement(-q, b, pu);
        }
    }

    if (removeEmpty) DELETE_LOT0(m.Mvt_Codart);
    if (ParamG.Par_MultiEmpl || ParamG.Par_MultiSite) placeEntryWithLot(b);
}

}  // namespace

bool writeLotEntryRows(double pu) {
    try {
        postLotRows(pu);
        return true;
    } catch (const Refused&) {
        return false;
    }
}

bool ST_IN0() {
    const MvtParamsBlock& m = MvtParams;
    const double pu = m.Mvt_PU;
    HeldMessages held;
    bool posted = false;
    try {
        if (!m.Mvt_RS_TARTI || !m.Mvt_RS_TMVTS || !m.Mvt_RS_TARTIS) throw db::Error::make(db::err::ObjectNotSet);
        posted = inOneTransaction([&] { return writeEntry(pu); });
    } catch (const db::Error& e) {
        say(QStringLiteral("ST_IN0, Err. n° ") + QString::number(e.number()) +
            QStringLiteral(" lors de l'actualisation des lots") + QStringLiteral("\r\n") + e.description());
    }
    held.show();
    return posted;
}

}  // namespace stock
