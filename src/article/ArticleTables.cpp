#include "article/ArticleTables.h"

namespace article {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

namespace {

// A number that starts at 0 on a new article.
FieldDef zero(const char* name) { return FieldDef::dbl(name).withDefault(0.0); }
// A yes/no field: never Null, No on a new row.
FieldDef flag(const char* name) { return FieldDef::boolean(name).withDefault(false); }

// The article file, one row per article, keyed by its code. Text sizes are
// those the card's boxes accept; where a box sets no limit the size is ours.
TableDef tarti() {
    TableDef t{QStringLiteral("TARTI"), {}, {IndexDef::primaryKey({{"TARTI_CODART"}})}};
    auto& f = t.fields;
    // Identity and description.
    f.push_back(FieldDef::text("TARTI_CODART", 20));
    f.push_back(FieldDef::text("TARTI_LIBART", 50));
    f.push_back(FieldDef::text("TARTI_LIBART2", 50));
    f.push_back(FieldDef::memo("TARTI_DESCR"));  // several lines of description
    f.push_back(FieldDef::text("TARTI_TYPE", 1));  // A bought, F made
    f.push_back(FieldDef::text("TARTI_SOUS_TYPE", 3).withDefault("   "));
    f.push_back(FieldDef::text("TARTI_REMPL", 20));
    f.push_back(flag("TARTI_Desactive"));
    f.push_back(FieldDef::dateTime("TARTI_DATCREA"));
    f.push_back(FieldDef::dateTime("TARTI_DATMAJ"));
    f.push_back(FieldDef::text("TARTI_USER1", 15));
    f.push_back(FieldDef::text("TARTI_USER2", 15));
    f.push_back(FieldDef::text("TARTI_USER3", 10));
    f.push_back(FieldDef::text("TARTI_USER4", 50));  // no limit on the card: 50 is ours
    f.push_back(FieldDef::text("TARTI_USER5", 15));
    f.push_back(FieldDef::text("TARTI_USER6", 15));
    f.push_back(FieldDef::text("TARTI_USER7", 15));
    f.push_back(FieldDef::text("TARTI_USER8", 50));  // no limit on the card: 50 is ours
    f.push_back(FieldDef::memo("TARTI_Infos"));
    f.push_back(FieldDef::text("TARTI_NUMPLAN", 20));
    f.push_back(FieldDef::text("TARTI_FIC_IMAGE", 12));
    f.push_back(zero("TARTI_POIDS"));  // kg per stock unit
    // Units and purchasing.
    f.push_back(FieldDef::text("TARTI_UNST_LIB", 4));
    f.push_back(FieldDef::text("TARTI_UNACH_LIB", 4));
    f.push_back(FieldDef::dbl("TARTI_UNACH_COEF").withDefault(1.0));  // stock units per purchase unit
    f.push_back(flag("TARTI_QteEnt"));
    f.push_back(zero("TARTI_CONDI"));  // packaging, in stock units
    f.push_back(FieldDef::text("TARTI_FOURN", 12));
    f.push_back(FieldDef::text("TARTI_FOURN2", 25));
    f.push_back(FieldDef::integer("TARTI_DL").withDefault(0));     // lead time, days
    f.push_back(FieldDef::integer("TARTI_DURUP").withDefault(0));  // stock-out duration, days
    f.push_back(FieldDef::text("TARTI_IMPUT", 6));  // purchase account, may be empty
    f.push_back(FieldDef::text("TARTI_CODINDQ", 10));  // one character per quality indicator
    f.push_back(FieldDef::text("TARTI_Homolog", 20));
    f.push_back(FieldDef::text("TARTI_INITOPER", 2));
    f.push_back(zero("TARTI_COEFFRG"));  // overhead %
    // Stock, kept up to date by the stock engine.
    f.push_back(zero("TARTI_QTEDISP"));
    f.push_back(zero("TARTI_QTERES"));
    f.push_back(zero("TARTI_PMP"));  // weighted average cost per stock unit
    f.push_back(zero("TARTI_STKMIN"));
    f.push_back(zero("TARTI_STKMAXI"));
    f.push_back(zero("TARTI_STKTAMP"));
    f.push_back(zero("TARTI_QTEECO"));
    f.push_back(flag("TARTI_STKNEG"));
    f.push_back(flag("TARTI_GestLots"));
    f.push_back(FieldDef::text("TARTI_Site", 10));  // a site code
    f.push_back(FieldDef::text("TARTI_ALLEE", 3));
    f.push_back(FieldDef::text("TARTI_POSTE", 3));
    f.push_back(FieldDef::dateTime("TARTI_DatDernInv"));
    // Production, sales and period economics.
    f.push_back(flag("TARTI_DestockManu"));
    f.push_back(flag("TARTI_PasdOF"));
    f.push_back(flag("TARTI_ClotOFAuto"));
    f.push_back(flag("TARTI_NonEditOF"));
    f.push_back(FieldDef::single("TARTI_PCPERTE").withDefault(0.0));  // loss / depreciation %
    f.push_back(zero("TARTI_COUT_LANC"));
    f.push_back(zero("TARTI_QTE_LANC"));
    f.push_back(zero("TARTI_PVU1"));
    f.push_back(zero("TARTI_PVU2"));
    f.push_back(zero("TARTI_PVUMIN"));
    f.push_back(zero("TARTI_COEFU1"));
    f.push_back(zero("TARTI_COEFU2"));
    f.push_back(FieldDef::text("TARTI_CLREM", 1));
    // Specific VAT rate typed as text; empty: the sales database's default rate.
    f.push_back(FieldDef::text("TARTI_TauxTvaDef", 5));
    f.push_back(FieldDef::text("TARTI_NRU", 5));  // coverage %, digits kept as text
    f.push_back(FieldDef::text("TARTI_ABC", 3));
    f.push_back(zero("TARTI_S"));
    f.push_back(zero("TARTI_T"));
    f.push_back(zero("TARTI_U"));
    f.push_back(zero("TARTI_VALU"));
    // Spelled with a lower-case d and f, as the structure upgrade adds them.
    f.push_back(FieldDef::dateTime("TARTI_Calcul_Datdeb"));
    f.push_back(FieldDef::dateTime("TARTI_Calcul_Datfin"));
    return t;
}

// One row per article and day of a plan-number change. Rows can also be
// typed in the card's history grid, so (article, date) is not made unique.
TableDef thistnp() {
    return TableDef{QStringLiteral("THISTNP"),
                    {
                        FieldDef::text("THISTNP_CODART", 20),
                        FieldDef::dateTime("THISTNP_DATE"),  // a date without time
                        FieldDef::text("THISTNP_ANCIEN", 20),
                        FieldDef::text("THISTNP_NOUVEAU", 20),
                    },
                    // An article's history, the newest date first (index name ours).
                    {IndexDef::index("NTX_CODART", {{"THISTNP_CODART"}, {"THISTNP_DATE", true}})}};
}

// Same columns as THISTNP, in the same order, so that a whole THISTNP row
// copies into it; no index (it is copied into BDLOC.MDB without one).
TableDef tmpHistnp() {
    TableDef t = thistnp();
    t.name = QStringLiteral("TMP_HISTNP");
    t.indexes.clear();
    return t;
}

// Exactly the columns of the bill-of-materials links TLIEN, in the same
// order, so that its rows append to TLIEN as they stand; no index.
TableDef tmpLien() {
    return TableDef{QStringLiteral("TMP_LIEN"),
                    {
                        FieldDef::text("TLIEN_PERE", 20),
                        FieldDef::text("TLIEN_VARPERE", 2).withDefault("00"),
                        FieldDef::text("TLIEN_FILS", 20),
                        FieldDef::text("TLIEN_VARFILS", 2).withDefault("00"),
                        FieldDef::dbl("TLIEN_QTEUNI"),
                        FieldDef::dateTime("TLIEN_DebApplic"),
                        FieldDef::dateTime("TLIEN_FinApplic"),
                        FieldDef::integer("TLIEN_NUMORD"),
                        FieldDef::text("TLIEN_POSTE", 3),
                        FieldDef::boolean("TLIEN_Oblig").withDefault(false),
                        FieldDef::boolean("TLIEN_Tout").withDefault(false),
                        FieldDef::integer("TLIEN_Repere"),
                    },
                    {}};
}

}  // namespace

std::vector<db::TableDef> productTables() { return {tarti(), thistnp(), tmpLien(), tmpHistnp()}; }

}  // namespace article
