#include "stock/OneTransaction.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"

namespace stock {

namespace {

void cancelPendingEdits() {
    for (db::Recordset* rs : {MvtParams.Mvt_RS_TARTI, MvtParams.Mvt_RS_TMVTS, MvtParams.Mvt_RS_TARTIS})
        if (rs && rs->isOpen() && rs->editMode() != db::EditMode::None) rs->cancelUpdate();
}

// One try: true or false as the body says, nullopt when the database was
// locked and another try is left.
std::optional<bool> tryOnce(const std::function<bool()>& body, bool lastTry) {
    try {
        db::Transaction tx;
        if (!body()) {
            cancelPendingEdits();
            return false;
        }
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        cancelPendingEdits();
        if (e.number() != db::err::Locked || lastTry) throw;
        return std::nullopt;
    }
}

}  // namespace

bool inOneTransaction(const std::function<bool()>& body) {
    HeldMessages held;  // shown here when the caller holds none
    for (int attempt = 1;; ++attempt) {
        if (const std::optional<bool> done = tryOnce(body, attempt == kLockedAttempts)) {
            held.show();
            return *done;
        }
        held.discard();
    }
}

}  // namespace stock
