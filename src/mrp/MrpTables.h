#pragma once
// Tables owned by requirements planning.

#include "platform/db/Schema.h"

#include <vector>

namespace mrp {

// TBESN.
std::vector<db::TableDef> productTables();

}  // namespace mrp
