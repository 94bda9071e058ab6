#pragma once
// Tables owned by the replenishment economics and the reorder suggestions.

#include "platform/db/Schema.h"

#include <vector>

namespace replenishment {

// TPASS, TTPEN, TGAUSS, and the template TMP_REAPP0.
std::vector<db::TableDef> productTables();

}  // namespace replenishment
