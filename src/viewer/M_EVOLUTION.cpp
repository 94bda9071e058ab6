/*
 * Holds a product number that stays empty until productNumber first fills in the default.
 */
#include "M_EVOLUTION.h"

#include "settings/evolution/ReleaseNotesTables.h"

namespace viewer {

QVariant Num_Appli_Evolution;

int productNumber() {
    if (!Num_Appli_Evolution.isValid()) Num_Appli_Evolution = settings::kAllProducts;
    return Num_Appli_Evolution.toInt();
}

}  // namespace viewer
