#pragma once
// Tables owned by the bills of materials: the link table of the product
// database and the template of the shared print buffer.

#include "platform/db/Schema.h"

#include <vector>

namespace bom {

// TLIEN, and the template TMP_NOM.
std::vector<db::TableDef> productTables();

}  // namespace bom
