#pragma once
// The print of the article list at a date, as each print button runs it:
// the list built (and carried back to the inventory date when one is typed),
// then the report request filled and the viewer shown with the ARTILST0
// template. A failure shows its message and nothing is printed.

#include "movements/InventoryRequest.h"

namespace movements {

// mode: 0 preview, 1 print, 2 print after the printer choice.
void Imprimer_Liste_Articles(const InventoryChoices& c, const InventoryPrintOptions& o, int mode);

}  // namespace movements
