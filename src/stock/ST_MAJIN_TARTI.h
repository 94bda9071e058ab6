#pragma once
// The article side of a stock entry: available quantity, negative-stock
// rule, weighted average cost (PMP) and the sales prices derived from it.
#include "platform/db/Value.h"

namespace stock {

// Applies MvtParams' entry to the article on Mvt_RS_TARTI and writes the
// row once; stockBefore, when given, receives the physical stock the entry
// was applied to. False after a message when refused or failed; the row is
// then unchanged. A row changed by another workstation since it was read
// (3197) is read again, by its code (the change may have been a new code:
// no row under the code any more refuses the entry as on an article that
// no longer exists), and written once more: the failed write has taken
// the database's write lock inside the entry's transaction, so nobody can
// change it again in between. A second conflict, and a database locked
// beyond the busy wait (3260), are thrown to the calling entry as db::Error,
// which tries its whole transaction again.
bool ST_MAJIN_TARTI(double* stockBefore = nullptr);

// The new weighted average cost of an entry of qte at pu into a stock of
// stockBefore valued at oldPmp, rounded to `decimals` amount decimals.
double newAverageCost(double oldPmp, double stockBefore, double qte, double pu, int decimals);

// A quantity rounded to n decimals, halves away from zero.
double roundQuantity(double x, int n);

}  // namespace stock
