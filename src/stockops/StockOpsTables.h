#pragma once
// Tables owned by the stock panels, the stock situation and the reservations
// list. They write the stock engine's tables and read the sibling programs'
// databases; none of the product database's tables is theirs yet.

#include "platform/db/Schema.h"

#include <vector>

namespace stockops {

std::vector<db::TableDef> productTables();

}  // namespace stockops
