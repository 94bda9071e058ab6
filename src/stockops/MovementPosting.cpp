/*
 * Runs the exits and entries already described in MvtParams, pairing an exit on reservation with
 * its release in one transaction.
 */
#include "stockops/MovementPosting.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "stock/G_ENTREE.h"
#include "stock/G_SORTIE.h"
#include "stock/G_STOCK.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"

namespace stockops {

bool postExit(bool onReservation) {
    if (!onReservation) return stock::ST_OUTO();
    stock::HeldMessages held;  // shown once the transaction is over
    bool ok = false;
    try {
        db::Transaction tx;
        ok = stock::ST_OUTO();
        if (ok) {
            // The sign is turned because ST_res0 adds what it is given: an exit of 5 passes -5 and
            // the reserved quantity falls by 5.
            db::Value released = -stock::MvtParams.Mvt_Qte;
            double available = 0, reserved = 0;
            if (!stock::MvtParams.Mvt_RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
            ok = stock::ST_res0(*stock::MvtParams.Mvt_RS_TARTI, stock::MvtParams.Mvt_Codart, released, available,
                                reserved);
        }
        // Reached with ok false when either call refused; tx then ends without a commit, so the
        // exit does not stand without its release.
        if (ok) tx.commit();
    } catch (const db::Error& e) {
        ok = false;
        stock::say(QStringLiteral("ST_res0, Err. ") + QString::number(e.number()) + QLatin1Char(' ') + e.description());
    }
    held.show();
    return ok;
}

bool postEntry() {
    stock::useSharedRecordsets(stock::MvtParams.Mvt_Codart);
    db::idleFreeLocks();
    return stock::ST_IN();
}

}  // namespace stockops
