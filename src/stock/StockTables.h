#pragma once
// Tables of the stock engine in the product database: the movement journal
// TMVTS, the lots TARTIS and the stock per storage location TARTI_LOC.

#include "platform/db/Schema.h"

#include <vector>

namespace stock {

std::vector<db::TableDef> productTables();

}  // namespace stock
