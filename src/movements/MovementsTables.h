#pragma once
// Tables owned by the movement, inventory, list and label windows: the saved
// inventory entry of the product database and the templates of the work
// tables they fill (copied into the local work database at start).

#include "platform/db/Schema.h"

#include <vector>

namespace movements {

// TSAVEINV, and the templates TMP_INVENT, TMP_INVENT2 and TMP_SAIINV.
std::vector<db::TableDef> productTables();

}  // namespace movements
