#pragma once
// Tables owned by the application shell: the general parameters and the
// translation work table of the product database, the paths table of
// DBPATH.MDB and the translation table of BDTRAD.MDB.

#include "platform/db/Schema.h"

#include <vector>

namespace shell {

// NOLURANK.MDB: TPARA and the TMP_TRAD template copied into BDLOC.MDB.
std::vector<db::TableDef> productTables();

// DBPATH.MDB: TPATH, the folder and file of each product's database.
std::vector<db::TableDef> pathTables();

// BDTRAD.MDB: TTRAD, one row per French text, one column per language.
std::vector<db::TableDef> translationTables();

// Number of language columns T_TRAD1 .. T_TRADn declared in TTRAD.
inline constexpr int kTranslationLanguages = 5;

}  // namespace shell
