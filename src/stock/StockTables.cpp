#include "stock/StockTables.h"

namespace stock {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// Sizes shared with the article file: article codes hold 20 characters, a
// site code 10 (the sites window takes fewer), a location code 6 (aisle and
// position, 3 characters each).

namespace {

// One row per movement, appended and never changed by the engine.
TableDef tmvts() {
    return TableDef{
        QStringLiteral("TMVTS"),
        {
            FieldDef::counter("TMVTS_NUM"),
            FieldDef::text("TMVTS_CODART", 20),
            FieldDef::text("TMVTS_CODMVT", 1),  // E entry, S exit, T buffer refill, D transfer
            FieldDef::dateTime("TMVTS_DATE"),
            FieldDef::dbl("TMVTS_QTE"),
            FieldDef::dbl("TMVTS_PU"),
            FieldDef::text("TMVTS_IMP1", 30),  // free references: size ours
            FieldDef::text("TMVTS_IMP2", 30),
            // A plain exit leaves the lot to this default: 0, "no lot".
            FieldDef::integer("TMVTS_LOT").withDefault(0),
            FieldDef::text("TMVTS_Nature", 10),
            FieldDef::text("TMVTS_site1", 10),
            FieldDef::text("TMVTS_MAG1", 6),
            FieldDef::text("TMVTS_Site2", 10),
            FieldDef::text("TMVTS_MAG2", 6),
        },
        {
            IndexDef::primaryKey({{"TMVTS_NUM"}}),
            // An article's movements, the newest first; within one date the
            // last written comes first.
            IndexDef::index("NTX_CODART", {{"TMVTS_CODART"}, {"TMVTS_DATE", true}, {"TMVTS_NUM", true}}),
            IndexDef::index("NTX_LOT", {{"TMVTS_CODART"}, {"TMVTS_LOT"}}),
            IndexDef::index("NTX_IMP1", {{"TMVTS_IMP1"}}),
        }};
}

// One row per lot of a lot-managed article; a lot may be negative.
TableDef tartis() {
    return TableDef{QStringLiteral("TARTIS"),
                    {
                        FieldDef::text("TARTIS_CODART", 20),
                        FieldDef::integer("TARTIS_LOT"),
                        FieldDef::dbl("TARTIS_QTE").withDefault(0.0),
                    },
                    {IndexDef::primaryKey({{"TARTIS_CODART"}, {"TARTIS_LOT"}})}};
}

// Stock per site, aisle, position and lot. Two rows with the same place and
// lot are allowed (an entry can append one), so there is no unique key.
TableDef tartiLoc() {
    return TableDef{
        QStringLiteral("TARTI_LOC"),
        {
            FieldDef::text("TARTI_LOC_Codart", 20),
            FieldDef::text("TARTI_LOC_Site", 10),
            // A location row keeps aisle and position as typed (only the
            // 6-character location code cuts them to 3), hence 20.
            FieldDef::text("TARTI_LOC_Allee", 20),
            FieldDef::text("TARTI_LOC_Poste", 20),
            FieldDef::integer("TARTI_LOC_lot").withDefault(0),
            FieldDef::dbl("TARTI_LOC_QTE").withDefault(0.0),
            FieldDef::dateTime("TARTI_LOC_DatDernInv"),
        },
        // An article's rows together, those of one site following each other
        // in the order they were written.
        {IndexDef::index("NDXART", {{"TARTI_LOC_Codart"}, {"TARTI_LOC_Site"}})}};
}

}  // namespace

std::vector<db::TableDef> productTables() { return {tmvts(), tartis(), tartiLoc()}; }

}  // namespace stock
