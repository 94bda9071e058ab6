/*
 * Compounds margin and overhead on a cost: 100 with 20 and 10 gives 132.
 */
#include "valuation/Prices.h"

#include "services/Numbers.h"

namespace valuation {

double Prix_Vente(double cost, double marginPercent, double overheadPercent) {
    return services::Arrondi(cost * (1 + marginPercent / 100) * (1 + overheadPercent / 100), 2);
}

}  // namespace valuation
