#include "mrp/MrpTables.h"

namespace mrp {

namespace {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// Requirement lines of the last gross or net requirements run; one table for
// both requirement windows and every workstation, emptied by each run.
TableDef tBesn() {
    return {"TBESN",
            {
                FieldDef::text("TBESN_CODART", 20),
                FieldDef::dbl("TBESN_QTE"),          // in the article's stock unit
                FieldDef::text("TBESN_TYPE", 1),     // net run: "*" to launch, " " material
                FieldDef::text("TBESN_CODPERE", 20), // net run: the kit holding the article, or the article
                FieldDef::dbl("TBESN_QTEPERE"),      // net run: the requirement counted in kits
            },
            {
                // Duplicates allowed: the gross run writes one row per leaf occurrence.
                IndexDef::index("NDX_CODART", {{"TBESN_CODART"}}),
            }};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tBesn()};
}

}  // namespace mrp
