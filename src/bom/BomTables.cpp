#include "bom/BomTables.h"

namespace bom {

namespace {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// One bill-of-materials link: a component of a parent article in one variant.
TableDef tLien() {
    return {"TLIEN",
            {
                FieldDef::text("TLIEN_PERE", 20),
                FieldDef::text("TLIEN_VARPERE", 2).withDefault("00"),  // "00" is the default variant
                FieldDef::text("TLIEN_FILS", 20),
                FieldDef::text("TLIEN_VARFILS", 2).withDefault("00"),
                FieldDef::dbl("TLIEN_QTEUNI"),        // per unit of the parent, in the component's stock unit
                FieldDef::dateTime("TLIEN_DebApplic"),  // Null: no start
                FieldDef::dateTime("TLIEN_FinApplic"),  // Null: no end
                FieldDef::integer("TLIEN_NUMORD"),    // position in the bill
                FieldDef::text("TLIEN_POSTE", 3),     // workstation served, may be empty
                // Unticked unless the user ticks them (defaults our choice).
                FieldDef::boolean("TLIEN_Oblig").withDefault(false),
                FieldDef::boolean("TLIEN_Tout").withDefault(false),
                FieldDef::integer("TLIEN_Repere"),
            },
            {
                IndexDef::primaryKey({{"TLIEN_PERE"}, {"TLIEN_VARPERE"}, {"TLIEN_FILS"}, {"TLIEN_VARFILS"}}),
                // The links of a parent, bill by bill in position order (the fields
                // after the parent code are our choice).
                IndexDef::index("NTX_PERE", {{"TLIEN_PERE"}, {"TLIEN_VARPERE"}, {"TLIEN_NUMORD"}}),
                // The links that use a component (where-used, kit search).
                IndexDef::index("NTX_FILS", {{"TLIEN_FILS"}, {"TLIEN_VARFILS"}}),
            }};
}

// Print buffer of the bill, explosion, where-used, requirement and
// notable-value reports; every print empties and refills it. Types and widths
// are our choice, wide enough for every writer: some store a number in Qte,
// others an already formatted, right-aligned text, so Qte is a text column.
TableDef tmpNom() {
    return {"TMP_NOM",
            {
                FieldDef::text("Codart", 30),      // level, " : " and the indented code in the explosion print
                FieldDef::text("libart", 255),     // the where-used print puts level, code and label here
                FieldDef::text("Variante", 2),
                FieldDef::text("Qte", 30),
                FieldDef::text("UNITE", 5),        // right-aligned in 5 characters
                FieldDef::dbl("VALEUR"),
                FieldDef::dbl("POIDS"),
                FieldDef::dateTime("debappli"),
                FieldDef::dateTime("finappli"),
                FieldDef::text("Type", 1),
                FieldDef::text("Poste", 3),
                FieldDef::text("NUMPLAN", 20),
                FieldDef::dbl("POTENTIEL"),
                FieldDef::text("MANQUANTS", 30),   // a number written as text
                FieldDef::text("DELAI", 20),       // a lead time written as text
            },
            {}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tLien(), tmpNom()};
}

}  // namespace bom
