#pragma once
// Tables owned by lots and traceability: the templates of the two work tables
// of the traceability searches.

#include "platform/db/Schema.h"

#include <vector>

namespace lots {

// The templates TMP_OF and TMP_IMP_TRACE.
std::vector<db::TableDef> productTables();

}  // namespace lots
