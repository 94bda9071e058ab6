/*
 * Returns an empty list of table definitions to its caller.
 */
#include "stockops/StockOpsTables.h"

namespace stockops {

std::vector<db::TableDef> productTables() { return {}; }

}  // namespace stockops
