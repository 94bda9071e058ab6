#pragma once
// Tables owned by valuation and prices.

#include "platform/db/Schema.h"

#include <vector>

namespace valuation {

// TPCDEPR, and the template TMP_PDR.
std::vector<db::TableDef> productTables();

}  // namespace valuation
