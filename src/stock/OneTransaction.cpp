/*
 * Runs a piece of work in one transaction and runs it again when the database is locked.
 * inOneTransaction repeats tryOnce until it yields a result or throws, while LockedWait limits
 * both the tries and the total time. The body may thus run several times: it must redo its work
 * from the start and raise its messages through say(), whose texts are dropped between tries.
 */
#include "stock/OneTransaction.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"
#include <algorithm>

namespace stock {

namespace {

void cancelPendingEdits() {
    for (db::Recordset* rs : {MvtParams.Mvt_RS_TARTI, MvtParams.Mvt_RS_TMVTS, MvtParams.Mvt_RS_TARTIS})
        if (rs && rs->isOpen() && rs->editMode() != db::EditMode::None) rs->cancelUpdate();
}

// One try: true or false as the body says, nullopt when the database was
// locked and the wait allows another try.
std::optional<bool> tryOnce(const std::function<bool()>& body, LockedWait& wait) {
    try {
        db::Transaction tx;
        if (!body()) {
            // A body that gives up may leave a row half edited on a shared set, which would
            // outlast the transaction.
            cancelPendingEdits();
            return false;
        }
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        cancelPendingEdits();
        // Only a lock is tried again; other errors, and a lock once the wait is used up, go to the
        // caller.
        if (e.number() != db::err::Locked || !wait.tryAgain()) throw;
        return std::nullopt;
    }
}

}  // namespace

namespace {
db::detail::Connection* stockConnection() {
    return shell::DB_Stock.isOpen() ? shell::DB_Stock.connection().get() : nullptr;
}
}  // namespace

LockedWait::LockedWait() : busyWaitMs_(stockConnection() ? stockConnection()->busyTimeout() : 0) { clock_.start(); }

LockedWait::~LockedWait() {
    if (db::detail::Connection* c = stockConnection()) c->setBusyTimeout(busyWaitMs_);
}

bool LockedWait::tryAgain() {
    const qint64 remaining = kLockedWaitMs - clock_.elapsed();
    db::detail::Connection* c = stockConnection();
    if (tries_ >= kLockedAttempts || remaining <= 0 || !c) return false;
    ++tries_;
    // Cuts the connection's own wait to the time left: with 300 ms remaining and a usual wait of
    // 1000 ms, the next try is given 300. The destructor restores the usual wait.
    c->setBusyTimeout(int(std::min<qint64>(busyWaitMs_, remaining)));
    return true;
}

bool inOneTransaction(const std::function<bool()>& body) {
    HeldMessages held;  // shown here when the caller holds none
    LockedWait wait;
    for (;;) {
        if (const std::optional<bool> done = tryOnce(body, wait)) {
            held.show();
            return *done;
        }
        held.discard();
    }
}

}  // namespace stock
