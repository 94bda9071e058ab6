#include "lots/LotsTables.h"

namespace lots {

namespace {

using db::FieldDef;
using db::TableDef;

// Queue of production orders still to examine (width our choice, wider than
// the movement reference it copies). No key and no index: rows are read back
// in the order they were appended.
TableDef tmpOf() {
    return {"TMP_OF", {FieldDef::text("NUMOF", 50)}, {}};
}

// One line of the traceability report, columns in this order. Text widths are
// our choice, wide enough for the references, codes and labels the searches
// copy into them (movement references, receipt lines, partner names).
TableDef tmpImpTrace() {
    return {"TMP_IMP_TRACE",
            {
                FieldDef::text("Codart", 50),     // or the supplier's reference of a receipt line
                FieldDef::text("numbl", 50),      // delivery number, supplier's or customer's
                FieldDef::text("FOURCLI", 50),    // supplier or customer code
                FieldDef::text("RSFOURCLI", 100), // partner's name, filled after the search
                FieldDef::dateTime("datbl"),
                FieldDef::integer("NUMLOT"),      // as TMVTS_LOT
                FieldDef::dbl("QTEOF"),
                FieldDef::text("NUMOF", 50),      // production order, or job
                FieldDef::text("libart", 100),
            },
            {}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tmpOf(), tmpImpTrace()};
}

}  // namespace lots
