// Exit over lots and locations: the candidates and the user's choice, then
// the exit rows, the lots and the location rows.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/Emplacement.h"
#include "stock/EmptyLots.h"
#include "stock/ExitOverLots.h"
#include "stock/ExitPlaces.h"
#include "stock/ExitRows.h"
#include "stock/FCHXLOTS.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/HeldMessages.h"
#include "stock/LocationRows.h"
#include "stock/Lots.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"
#include <algorithm>
#include <optional>

namespace stock {

using shell::ParamG;

namespace {

const QString kTARTIS_QTE = QStringLiteral("TARTIS_QTE");

// Makes a single candidate without lot or place for the whole exit. It sits at index 1 between two
// blank elements, as the loops here run from 1 to lotCount().
void makeLoneCandidate(double qte) {
    LotChoix c;
    c.Lot_Num = 0;
    c.Lot_Qte = qte;
    c.Lot_Site = MvtParams.Mvt_Site;
    Lots_Choix.assign(1, LotChoix{});
    Lots_Choix.push_back(c);
    Lots_Choix.push_back(LotChoix{});
}

// The answer comes back only through the quantities in Lots_Choix. After a failure they are set to
// 0, which chooseExitLots takes as no choice. A registered handler replaces the window.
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

// MAX over no rows gives NULL, returned as 0, so the first lot created is number 1.
int highestLot(const QString& code) {
    const db::Value v =
        shell::DB_Stock.scalar(QStringLiteral("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?"), {code});
    return v.isNull() ? 0 : int(v.num());
}

// Writes the chosen quantities: for each candidate its journal row, then its lot, then its
// location. Failures arrive as exceptions, so it returns true whenever it reaches the end.
bool writeExit(double price, double stockBefore) {
    const MvtParamsBlock& m = MvtParams;
    const ArticlePlace a = articlePlace();
    const int n = lotCount();
    for (int i = 1; i <= n; ++i) {
        LotChoix& c = Lots_Choix[i];
        const double q = c.Lot_Qte;
        // Candidates the user took nothing from leave no trace.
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
                // With no such lot, the exit is recorded as a negative quantity on a new lot: if
                // the highest is 4, an exit of 3 makes lot 5 holding -3.
                const int lot = std::max(highestLot(m.Mvt_Codart), 0) + 1;
                addLot(lots, lot, -q);
                // The location move below must use the number just created.
                c.Lot_Num = lot;
            }
        }
        if (multiMode()) moveAtPlace(a, stockBefore, c.Lot_Site, c.Lot_Allee, c.Lot_Poste, c.Lot_Site, c.Lot_Num, -q);
    }
    // Done after the loop, since the loop still seeks lots by number and one emptied early may be
    // needed by a later candidate.
    if (ParamG.Par_GestLots) deleteEmptyLots(m.Mvt_Codart);
    return true;
}

}  // namespace

// Fills Lots_Choix for writeExit and must run before it. Two or more candidates are put to the
// user, a single one takes the whole exit unasked, and none gives a lone candidate at the
// movement's site. False means nothing may be written.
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
    // The comparison is rounded because quantities are doubles: 0.1 + 0.2 against an exit of 0.3
    // leaves a tiny difference that must count as zero.
    double sum = 0;
    for (int i = 1, count = lotCount(); i <= count; ++i) sum += Lots_Choix[i].Lot_Qte;
    if (sum == 0) return false;
    // Only a choice that takes the whole exit is written: anything else
    // would lower the article by more or less than its lots and locations.
    return services::Arrondi(sum - m.Mvt_Qte, ParamG.Par_NBRDEC) == 0;
}

// A positive quantity needs the choice made beforehand by chooseExitLots. Anything else is a
// return, which ignores the given price and takes that of the earlier exits or of the movement.
bool writeExitOverLots(double price, double stockBefore) {
    if (!MvtParams.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
    return MvtParams.Mvt_Qte > 0 ? writeExit(price, stockBefore) : writeReturn(stockBefore);
}

QString exitOverLotsError(const db::Error& e) {
    return QStringLiteral("Procedure ST_OUT0_MvtLots : err. ") + QString::number(e.number()) +
           QStringLiteral("     ") + e.description();
}

// The choice comes before the transaction, so the database is not held while the user decides; a
// return asks nothing. True means the rows were committed.
bool ST_OUT0_MvtLots(const double& price) {
    const MvtParamsBlock& m = MvtParams;
    if (m.Mvt_Qte > 0 && !chooseExitLots()) return false;
    HeldMessages held;  // shown once the transaction is over
    bool written = false;
    {
        // Being optional, the transaction can be ended inside the catch, before the error message
        // is made.
        std::optional<db::Transaction> tx(std::in_place);
        try {
            if (!m.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
            // Adding the movement back gives the stock before it: an exit of 4 from 10 leaves 6,
            // and 6 + 4 = 10; a return of 4 gives 14 - 4 = 10.
            db::Recordset& arti = *m.Mvt_RS_TARTI;
            // The article's edit buffer already holds the lowered available quantity.
            const double stockBefore =
                arti[QStringLiteral("TARTI_QTEDISP")].num() + arti[QStringLiteral("TARTI_QTERES")].num() + m.Mvt_Qte;
            written = writeExitOverLots(price, stockBefore);
            // Without the commit, a refused return is undone when the block ends, rows already
            // written included.
            if (written) tx->commit();
        } catch (const db::Error& e) {
            tx.reset();  // nothing stays
            say(exitOverLotsError(e));
        }
    }
    held.show();
    return written;
}

}  // namespace stock
