#pragma once
// The article side of a stock entry: available quantity, negative-stock
// rule, weighted average cost (PMP) and the sales prices derived from it.
#include "platform/db/Value.h"

namespace stock {

// Applies MvtParams' entry to the article on Mvt_RS_TARTI and writes the
// row once. False after a message when refused or failed; the row is then
// unchanged. A second conflict with another workstation (3197) is thrown to
// the calling entry as db::Error.
bool ST_MAJIN_TARTI();

// The new weighted average cost of an entry of qte at pu into a stock of
// stockBefore valued at oldPmp, rounded to `decimals` amount decimals.
double newAverageCost(double oldPmp, double stockBefore, double qte, double pu, int decimals);

// A quantity rounded to n decimals, halves away from zero.
double roundQuantity(double x, int n);

}  // namespace stock
