#pragma once
// Security tables of the product database: profiles and passwords (TZPR),
// menu rights (TZMN) and field rights (TZCH).
// (The namespace is accessctl: "access" is taken by the POSIX function.)

#include "platform/db/Schema.h"

#include <vector>

namespace accessctl {

std::vector<db::TableDef> productTables();

}  // namespace accessctl
