#pragma once
// Sales prices worked out from a cost price.

namespace valuation {

// The cost with the margin and then the overheads (both in percent) added,
// rounded half up to the cent.
double Prix_Vente(double cost, double marginPercent, double overheadPercent);

}  // namespace valuation
