#pragma once
// Tables of the article card: the article file TARTI, the plan-number
// history THISTNP, and the work-table templates TMP_LIEN (links of an article
// being duplicated) and TMP_HISTNP (plan-number history print) that are
// copied into BDLOC.MDB at start.

#include "platform/db/Schema.h"

#include <vector>

namespace article {

std::vector<db::TableDef> productTables();

}  // namespace article
