#pragma once
// Tables owned by the shared services: the keystroke macros of the product
// database, the project table of the document-link database KORLANX.MDB,
// and what this program reads or writes of the sibling programs' databases
// (sales, production planning, purchasing). Those programs are outside this
// system: their tables are declared here only with the fields this program
// uses, so that folders and tests can be made without them.

#include "platform/db/Schema.h"

#include <vector>

namespace services {

// NOLURANK.MDB: TMACRO.
std::vector<db::TableDef> productTables();

// Sales database (product 2).
std::vector<db::TableDef> salesTables();

// Production-planning database (product 3).
std::vector<db::TableDef> productionTables();

// Purchasing database (product 5).
std::vector<db::TableDef> purchasingTables();

// KORLANX.MDB of the document-link program: TPROJ.
std::vector<db::TableDef> documentLinkTables();

}  // namespace services
