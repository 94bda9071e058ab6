#pragma once
// The upward search: from a supplier's delivery note (supplier, note number
// and article) or a serial or material lot number, forward through the
// exits of the lots received to the customer deliveries, written into the
// work tables. An exit whose first reference is a production order number
// (five characters once trimmed, the stored first character before "A") is
// a consumption: the order's product receipts are followed in turn. Every
// other exit is a delivery and gives one row.

#include "lots/TraceOutcome.h"

#include "platform/db/Database.h"

#include <QString>

namespace lots {

struct UpwardInput {
    QString fourn, bl, codart;  // delivery-note mode: supplier (optional), note, article
    QString idLot;              // lot mode when not empty
};

// Whether an exit's first reference is a production order number.
bool isOrderReference(const QString& imp1);

// Empties the work tables and fills them, as one transaction of the local
// work database. Stops at the first unexpected error, the work tables then
// left as they were.
TraceOutcome traceUpward(const UpwardInput& input, db::Database& product, db::Database& local);

}  // namespace lots
