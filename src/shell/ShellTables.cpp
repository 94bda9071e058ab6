#include "shell/ShellTables.h"

namespace shell {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

namespace {

// The one row of general parameters. The program creates the row when the
// table is empty and writes only some fields; the defaults below let such a
// row load without error (a text read must not meet a Null).
TableDef tpara() {
    TableDef t{QStringLiteral("TPARA"), {}, {}};
    auto& f = t.fields;
    f.push_back(FieldDef::text("TPARA_Ver", 10));  // "9.5"; written outside the program, empty accepted
    f.push_back(FieldDef::text("TPARA_TitreSoc", 40).withDefault(""));
    f.push_back(FieldDef::integer("TPARA_NBRDEC").withDefault(3));
    f.push_back(FieldDef::integer("TPARA_NBRDEC_MONTANT").withDefault(2));
    f.push_back(FieldDef::text("TPARA_TYPDEF", 1).withDefault("A"));  // a new article is bought unless set otherwise
    f.push_back(FieldDef::boolean("TPARA_STNEG").withDefault(false));
    f.push_back(FieldDef::boolean("TPARA_GestLots").withDefault(false));
    f.push_back(FieldDef::boolean("TPARA_MultiEmpl").withDefault(false));
    f.push_back(FieldDef::text("TPARA_TYPVALO", 1).withDefault("P"));  // valuation at weighted average cost
    f.push_back(FieldDef::boolean("TPARA_VALOCDE").withDefault(false));
    f.push_back(FieldDef::boolean("TPARA_PVauDPA").withDefault(false));
    f.push_back(FieldDef::boolean("TPARA_EenDEPREC").withDefault(false));
    f.push_back(FieldDef::text("TPARA_PATH_IMAGE", 40).withDefault(""));
    for (int i = 1; i <= 8; ++i)
        f.push_back(FieldDef::text(QStringLiteral("TPARA_LABART%1").arg(i), 20).withDefault(""));
    f.push_back(FieldDef::text("TPARA_LABIMP1", 20).withDefault(""));
    f.push_back(FieldDef::text("TPARA_LABIMP2", 20).withDefault(""));
    f.push_back(FieldDef::text("TPARA_LIBIMPINV1", 15).withDefault(""));
    f.push_back(FieldDef::text("TPARA_LIBIMPINV2", 15).withDefault(""));
    // Reorder-suggestion defaults, each an option number kept as its digit.
    f.push_back(FieldDef::text("TPARA_Seuil", 1).withDefault("0"));
    f.push_back(FieldDef::text("TPARA_Result", 1).withDefault("0"));
    f.push_back(FieldDef::boolean("TPARA_PEC_CDES").withDefault(false));
    f.push_back(FieldDef::boolean("TPARA_PEC_DA").withDefault(false));
    return t;
}

// Template of the local translation table. It is copied into BDLOC.MDB
// without index; the look-up index NTX_ABREGE is made there at start.
TableDef tmpTrad() {
    return TableDef{QStringLiteral("TMP_TRAD"),
                    {
                        FieldDef::text("T_ABREGE", 20),  // first 20 characters of T_VALEUR
                        FieldDef::text("T_VALEUR", 255),
                        FieldDef::text("T_TRAD", 255),
                    },
                    {}};
}

}  // namespace

std::vector<db::TableDef> productTables() { return {tpara(), tmpTrad()}; }

std::vector<db::TableDef> pathTables() {
    // One row per product number of the suite; the program reaches the key
    // only through PrimaryKey, so the key column's name is ours.
    return {TableDef{QStringLiteral("TPATH"),
                     {
                         FieldDef::integer("TPATH_NUMAPPLI"),
                         FieldDef::text("TPATH_path", 255),  // folder, ending with a backslash; may be empty
                         FieldDef::text("TPATH_NOMMDB", 100),
                         FieldDef::text("TPATH_PROD", 50),  // present in the table, unused here
                     },
                     {IndexDef::primaryKey({{"TPATH_NUMAPPLI"}})}}};
}

std::vector<db::TableDef> translationTables() {
    // No key on T_VALEUR: two French texts may differ only in letter case.
    TableDef t{QStringLiteral("TTRAD"), {FieldDef::text("T_VALEUR", 255)}, {}};
    for (int i = 1; i <= kTranslationLanguages; ++i)
        t.fields.push_back(FieldDef::text(QStringLiteral("T_TRAD%1").arg(i), 255));
    return {t};
}

}  // namespace shell
