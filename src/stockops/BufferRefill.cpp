/*
 * Moves part of an article's physical stock into its buffer, or back, by changing the buffer
 * figure alone: the available and reserved quantities are read but not written. One try reads the
 * article, compares, writes the row and journals the movement inside a single transaction on the
 * engine's shared record sets. The outer function repeats that try after a conflict or a lock and
 * turns database errors into a result for the caller.
 */
#include "stockops/BufferRefill.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"

namespace stockops {

namespace {

// Tries of a refill that met another workstation's change or lock.
constexpr int kAttempts = 5;

const QString kSTKTAMP = QStringLiteral("TARTI_STKTAMP");

// One try; throws the database's errors after rolling back.
RefillResult refillOnce(const QString& code, double quantity, const QDateTime& date) {
    db::Recordset& arti = *stock::RS_TARTI;
    db::Recordset& mvts = *stock::RS_TMVTS;
    db::Transaction tx;
    try {
        arti.seek(QStringLiteral("="), {code});
        db::idleFreeLocks();
        if (arti.noMatch()) return {RefillResult::Deleted};
        const double buffer = arti[kSTKTAMP].toDouble();
        const double physical =
            arti[QStringLiteral("TARTI_QTEDISP")].toDouble() + arti[QStringLiteral("TARTI_QTERES")].toDouble();
        // With 100 physical and 30 in the buffer, adding 80 would give 110, so it is refused with
        // 70 proposed; adding exactly 70 passes.
        if (buffer + quantity > physical) {
            RefillResult refused{RefillResult::TooMuch};
            refused.proposed = services::Arrondi(physical - buffer, shell::ParamG.Par_NBRDEC);
            return refused;
        }
        arti.edit();
        arti[kSTKTAMP] = services::Arrondi(buffer + quantity, shell::ParamG.Par_NBRDEC);
        arti.update();

        mvts.addNew();
        mvts[QStringLiteral("TMVTS_CODART")] = code;
        mvts[QStringLiteral("TMVTS_CODMVT")] = QStringLiteral("T");
        mvts[QStringLiteral("TMVTS_DATE")] = date;
        mvts[QStringLiteral("TMVTS_PU")] = 0.0;
        mvts[QStringLiteral("TMVTS_IMP1")] = QString();
        mvts[QStringLiteral("TMVTS_IMP2")] = QString();
        mvts[QStringLiteral("TMVTS_QTE")] = quantity;
        mvts[QStringLiteral("TMVTS_LOT")] = 0;
        mvts.update();
        tx.commit();
        return {RefillResult::Done};
    } catch (const db::Error&) {
        // The record sets are shared and outlive this try, so an edit or new row left pending is
        // cancelled before the error goes on.
        for (db::Recordset* rs : {&arti, &mvts})
            if (rs->editMode() != db::EditMode::None) rs->cancelUpdate();
        throw;
    }
}

}  // namespace

RefillResult Remise_En_Tampon(const QString& code, double quantity, const QDateTime& date) {
    for (int attempt = 1;; ++attempt) {
        try {
            if (!stock::RS_TARTI || !stock::RS_TMVTS) throw db::Error::make(db::err::ObjectNotSet);
            return refillOnce(code, quantity, date);
        } catch (const db::Error& e) {
            if (e.number() == db::err::RecordDeleted) return {RefillResult::Deleted};
            const bool again = e.number() == db::err::ChangedByOther || e.number() == db::err::Locked;
            // The fifth conflict or lock in a row is reported as Failed; an error of another kind
            // that gets here is reported at once.
            if (!again || attempt == kAttempts) {
                RefillResult failed{RefillResult::Failed};
                failed.errorNumber = e.number();
                failed.errorText = e.description();
                return failed;
            }
        }
    }
}

}  // namespace stockops
