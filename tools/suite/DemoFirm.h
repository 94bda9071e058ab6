#pragma once
// The demo firm: a small maker of machined assemblies, with families and code
// segments, bought and made articles, bills of materials three levels deep,
// sites and locations, lots, a year of movements, open purchase orders and
// tariffs, manufacturing orders and reservations.

#include "SuiteFolder.h"

namespace suite {

// Fills the databases of a freshly made suite folder, one transaction per
// database. Sibling data goes only into the siblings the folder holds.
void writeDemoFirm(const SuiteFolder& folder, const SuiteOptions& options);

}  // namespace suite
