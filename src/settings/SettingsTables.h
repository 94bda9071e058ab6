#pragma once
// Tables owned by the settings and reference windows, the archive of movements
// and the release-notes viewer.

#include "platform/db/Schema.h"
#include "settings/evolution/ReleaseNotesTables.h"  // the release-notes database

#include <vector>

namespace settings {

// TFAM, TFAM_DETAIL, TSITE, TNAT and TINDQ of the product database.
std::vector<db::TableDef> productTables();

// The archive database: one table TMVTS, made by a make-table copy of the
// product database's movements (same columns, no key, no index, no default).
std::vector<db::TableDef> archiveTables();

}  // namespace settings
