#include "valuation/ValuationTables.h"

namespace valuation {

namespace {

using db::FieldDef;
using db::TableDef;

// Depreciation staircase: no movement since TPCDEPR_DATE gives TPCDEPR_PC
// percent. No key (our choice): the program relies on none, and the grid may
// hold duplicate or empty dates.
TableDef tPcDepr() {
    return {"TPCDEPR",
            {
                FieldDef::dateTime("TPCDEPR_DATE"),
                FieldDef::dbl("TPCDEPR_PC"),  // 25 for 25 %
            },
            {}};
}

// One article of the cost-price report. Widths as in TARTI, amounts as Doubles
// (our choice).
TableDef tmpPdr() {
    return {"TMP_PDR",
            {
                FieldDef::text("TPDR_CODART", 20),
                FieldDef::text("TPDR_LIBART", 50),
                FieldDef::dbl("TPDR_PrixMat"),
                FieldDef::dbl("TPDR_PrixMO"),
                FieldDef::dbl("TPDR_PVU1"),
                FieldDef::dbl("TPDR_PVU2"),
                FieldDef::dbl("TPDR_Poids"),
            },
            {}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tPcDepr(), tmpPdr()};
}

}  // namespace valuation
