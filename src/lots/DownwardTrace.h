#pragma once
// The downward search: from a customer delivery and an article (mode 0), a
// finished-product lot (mode 1) or a made-to-measure job (mode 2) down to the
// supplier receipts of the materials, written into the work tables.
//
// The movements are read as the firm enters them: a delivery is a set of
// exits carrying the delivery number as first reference; a production order
// consumes through exits carrying its number and brings its product in
// through an entry carrying its number and the finished-product lot; a
// receipt is an entry carrying the supplier's delivery number and the
// supplier's code; the origin of a lot is its first entry.

#include "lots/TraceOutcome.h"

#include "platform/db/Database.h"

#include <QString>

namespace lots {

struct DownwardInput {
    int mode = 0;
    QString bl, codart;  // mode 0
    QString lotpf;       // mode 1
    QString job;         // mode 2
};

struct DownwardSources {
    db::Database& product;
    db::Database& local;
    QString inventoryMark;            // first reference of inventory movements (job mode)
    db::Database* purchasing = nullptr;  // job mode: the purchasing database when reachable
};

// Empties the work tables and fills them, as one transaction of the local
// work database. Stops at the first unexpected error, the work tables then
// left as they were.
TraceOutcome traceDownward(const DownwardInput& input, const DownwardSources& sources);

}  // namespace lots
