// Every table and field that the shell, the shared services and the article
// card read or write exists in the databases of a suite folder: the product
// database's own tables, and the sibling programs' tables in their database.

#include "SuiteFixture.h"

#include <gtest/gtest.h>

using suite::DatabaseKind;

namespace {

// One table the program relies on, with the database that must hold it. The list of these entries
// is the contract the first test compares with a freshly created suite.
struct Expected {
    DatabaseKind database;
    const char* table;
    // May be empty: then the test asks for the table alone and says nothing about its columns.
    // Otherwise it names the columns needed, not the full set; further columns in the table are
    // accepted.
    std::vector<const char*> fields;
};

using K = DatabaseKind;

// Names as the business code writes them (field names are matched without
// regard to case, as the engine does).
const std::vector<Expected> kExpected = {
    {K::Product, "TARTI", {"TARTI_ABC", "TARTI_Allee", "TARTI_Calcul_Datdeb", "TARTI_Calcul_Datfin", "TARTI_ClotOFAuto",
                           "TARTI_CLREM", "TARTI_CODART", "TARTI_CODINDQ", "TARTI_COEFFRG", "TARTI_COEFU1",
                           "TARTI_COEFU2", "TARTI_CONDI", "TARTI_COUT_LANC", "TARTI_DATCREA", "TARTI_DatDernInv",
                           "TARTI_DATMAJ", "TARTI_Desactive", "TARTI_DESCR", "TARTI_DestockManu", "TARTI_DL",
                           "TARTI_DURUP", "TARTI_FIC_IMAGE", "TARTI_FOURN", "TARTI_FOURN2", "TARTI_GESTLOTS",
                           "TARTI_Homolog", "TARTI_IMPUT", "TARTI_Infos", "TARTI_INITOPER", "TARTI_LIBART",
                           "TARTI_LIBART2", "TARTI_NonEditOF", "TARTI_NRU", "TARTI_NUMPLAN", "TARTI_PasdOF",
                           "TARTI_PCPERTE", "TARTI_PMP", "TARTI_POIDS", "TARTI_Poste", "TARTI_PVU1", "TARTI_PVU2",
                           "TARTI_PVUMIN", "TARTI_QTEDISP", "TARTI_QTEECO", "TARTI_QteEnt", "TARTI_QTERES",
                           "TARTI_QTE_LANC", "TARTI_REMPL", "TARTI_S", "TARTI_Site", "TARTI_SOUS_TYPE",
                           "TARTI_STKMAXI", "TARTI_STKMIN", "TARTI_STKNEG", "TARTI_STKTAMP", "TARTI_T",
                           "TARTI_TauxTvaDef", "TARTI_TYPE", "TARTI_U", "TARTI_UNACH_COEF", "TARTI_UNACH_LIB",
                           "TARTI_UNST_LIB", "TARTI_USER1", "TARTI_USER8", "TARTI_VALU"}},
    {K::Product, "TARTIS", {"TARTIS_CODART", "TARTIS_LOT", "TARTIS_QTE"}},
    {K::Product, "TARTI_LOC", {"TARTI_LOC_Allee", "TARTI_LOC_Codart", "TARTI_LOC_DatDernInv", "TARTI_LOC_lot",
                               "TARTI_LOC_Poste", "TARTI_LOC_QTE", "TARTI_LOC_Site"}},
    {K::Product, "TBESN", {"TBESN_CODART"}},
    {K::Product, "TFAM", {"TFAM_CODE", "TFAM_MODSAI"}},
    {K::Product, "TFAM_DETAIL", {"TFAM_DETAIL_CODE", "TFAM_DETAIL_LONG", "TFAM_DETAIL_NBRDEC", "TFAM_DETAIL_NUMSEQ",
                                 "TFAM_DETAIL_TITRE", "TFAM_DETAIL_TYPE"}},
    {K::Product, "THISTNP", {"THISTNP_ANCIEN", "THISTNP_CODART", "THISTNP_DATE", "THISTNP_NOUVEAU"}},
    {K::Product, "TINDQ", {"TINDQ_CODINDQ"}},
    {K::Product, "TLIEN", {"TLIEN_DebApplic", "TLIEN_FILS", "TLIEN_FinApplic", "TLIEN_NUMORD", "TLIEN_PERE",
                           "TLIEN_QTEUNI", "TLIEN_VARFILS", "TLIEN_VARPERE"}},
    {K::Product, "TMACRO", {"TMACRO_Detail", "TMACRO_Form", "TMACRO_NomMacro"}},
    {K::Product, "TMP_INVENT", {}},
    {K::Product, "TMP_LIEN", {}},
    {K::Product, "TMP_NOM", {}},
    {K::Product, "TMP_SAIINV", {}},
    {K::Product, "TMP_TRAD", {"T_ABREGE", "T_VALEUR", "T_TRAD"}},
    {K::Product, "TMVTS", {"TMVTS_CODART", "TMVTS_CODMVT", "TMVTS_DATE", "TMVTS_IMP1", "TMVTS_IMP2", "TMVTS_LOT",
                           "TMVTS_MAG1", "TMVTS_MAG2", "TMVTS_Nature", "TMVTS_NUM", "TMVTS_PU", "TMVTS_QTE",
                           "TMVTS_site1", "TMVTS_Site2"}},
    {K::Product, "TNAT", {}},
    {K::Product, "TPARA", {"TPARA_EenDEPREC", "TPARA_GestLots", "TPARA_LABART1", "TPARA_LABART8", "TPARA_LABIMP1",
                           "TPARA_LABIMP2", "TPARA_LIBIMPINV1", "TPARA_LIBIMPINV2", "TPARA_MultiEmpl", "TPARA_NBRDEC",
                           "TPARA_NBRDEC_MONTANT", "TPARA_PATH_IMAGE", "TPARA_PEC_CDES", "TPARA_PEC_DA",
                           "TPARA_PVauDPA", "TPARA_Result", "TPARA_Seuil", "TPARA_STNEG", "TPARA_TitreSoc",
                           "TPARA_TYPDEF", "TPARA_TYPVALO", "TPARA_VALOCDE", "TPARA_Ver"}},
    {K::Product, "TPASS", {"TPASS_A"}},
    {K::Product, "TSAVEINV", {}},
    {K::Product, "TSITE", {"TSITE_Code", "TSITE_Inactif"}},
    {K::Product, "TTPEN", {"TTPEN_I"}},
    {K::Product, "TZCH", {"TZCH_Acces", "TZCH_CHPNOM", "TZCH_CHPTAG", "TZCH_FRMNOM", "TZCH_PROFIL"}},
    {K::Product, "TZMN", {"TZMN_ACCES", "TZMN_NOM", "TZMN_PROFIL"}},
    {K::Product, "TZPR", {"TZPR_MDP", "TZPR_NOTE", "TZPR_PROFIL"}},
    {K::Paths, "TPATH", {"TPATH_NOMMDB", "TPATH_path", "TPATH_PROD"}},
    {K::Translation, "TTRAD", {"T_VALEUR", "T_TRAD1", "T_TRAD2"}},
    {K::DocumentLink, "TPROJ", {}},
    {K::Sales, "TAFF", {"TAFF_NUMAFF", "TAFF_SITE"}},
    {K::Sales, "TAFS", {"TAFS_SITE"}},
    {K::Sales, "TAFS_DETAIL", {"TAFS_DETAIL_CodArt", "TAFS_DETAIL_QTE", "TAFS_DETAIL_QTELIVR", "TAFS_DETAIL_QTERES"}},
    {K::Sales, "TBLI", {"TBLI_SITE"}},
    {K::Sales, "TBLI_DETAIL", {"TBLI_DETAIL_CodArt"}},
    {K::Sales, "TCLI", {}},
    {K::Sales, "TFAC", {"TFAC_SITE"}},
    {K::Sales, "TFAC_DETAIL", {"TFAC_DETAIL_CodArt"}},
    {K::Sales, "TNOM", {"TNOM_CodArt", "TNOM_Destocke", "TNOM_QTE"}},
    {K::Sales, "TPAR", {"TPAR_CODTVA"}},
    {K::Sales, "TPRIX", {"TPRIX_CodArt", "TPRIX_MAXTRANCHE", "TPRIX_PUV1", "TPRIX_PUV2"}},
    {K::Sales, "TTVA", {"TTVA_Code", "TTVA_Taux"}},
    {K::Production, "TGAM", {"TGAM_CODART", "TGAM_CODSEC", "TGAM_LIBOPE", "TGAM_TmpPie", "TGAM_TmpPrep", "TGAM_VARGAM"}},
    {K::Production, "TOFA", {"TOFA_CodArt", "TOFA_EtatCloture", "TOFA_NUMOF", "TOFA_QTE", "TOFA_QTEREEL", "TOFA_SITE"}},
    {K::Production, "TOFA_MAT", {"TOFA_MAT_CodArt", "TOFA_MAT_NUMOF"}},
    {K::Production, "TPLA", {"TPLA_CodArt"}},
    {K::Production, "TPLA_DETAIL", {"TPLA_DETAIL_CodArt"}},
    {K::Production, "TPLA_DISP", {"TDISP_CodArt"}},  // this table's columns carry the prefix TDISP
    {K::Production, "TSEC", {"TSEC_CoutHRevient"}},
    {K::Purchasing, "TARTI_IMPUT", {}},
    {K::Purchasing, "TCMD", {"TCMD_NumCmde", "TCMD_SITE"}},
    {K::Purchasing, "TCMD_DETAIL", {"TCMD_DETAIL_CodArt", "TCMD_DETAIL_NumCmde", "TCMD_DETAIL_PCRemise",
                                    "TCMD_DETAIL_PrixUnit", "TCMD_DETAIL_Qte", "TCMD_DETAIL_QteLivr",
                                    "TCMD_DETAIL_RefFourn", "TCMD_DETAIL_Solde", "TCMD_DETAIL_UNITE"}},
    {K::Purchasing, "TCMD_DETAIL_BL", {"TCMD_DETAIL_BL_Codart"}},
    {K::Purchasing, "TCMD_DETAIL_ECH", {"TCMD_DETAIL_ECH_Codart", "TCMD_DETAIL_ECH_NumCmde", "TCMD_DETAIL_ECH_QteCmde",
                                        "TCMD_DETAIL_ECH_RefFourn"}},
    {K::Purchasing, "TDEM", {"TDEM_CODART", "TDEM_ORI", "TDEM_PUn", "TDEM_QTE", "TDEM_SITE"}},
    {K::Purchasing, "TFOU", {"TFOU_CodFourn", "TFOU_RSfourn"}},
    {K::Purchasing, "TIMP", {}},
    {K::Purchasing, "TTRF", {"TTRF_CODART", "TTRF_CODFOURN", "TTRF_DatMaj", "TTRF_DELAI", "TTRF_maxtranche1",
                             "TTRF_maxtranche2", "TTRF_PUnit", "TTRF_Punit2", "TTRF_Punit3", "TTRF_Reffourn"}},
};

}  // namespace

// Goes through the expected entries one by one and gathers what is absent instead of stopping at
// the first gap, so a single run lists every table and field still to be declared.
TEST(SuiteTables, every_table_and_field_used_by_the_program_exists_in_its_database) {
    testsupport::TempSuite s;
    QStringList missing;
    for (const Expected& e : kExpected) {
        // Opened anew for each entry, since neighbouring entries may belong to different database
        // files.
        db::Database d = s.open(e.database);
        // A missing table is reported once and its fields are skipped; otherwise the definition of
        // a table that is not there would be asked for, and each of its fields would add a line of
        // noise.
        if (!d.hasTable(e.table)) {
            // Names the file rather than its whole path, because the folder is temporary:
            // section('/', -1) keeps what follows the last slash, so a path ending in
            // DONNEES/NOLURANK.MDB gives NOLURANK.MDB.
            missing << QStringLiteral("%1: table %2").arg(s.pathOf(e.database).section('/', -1), e.table);
            continue;
        }
        // Fetched once per table and then used for all its fields.
        const db::TableDef def = d.tableDef(e.table);
        for (const char* f : e.fields) {
            // The lookup yields nothing for an unknown field. The entry then reads like
            // TARTI.TARTI_ABC, table first, which still tells the table when the columns carry
            // another prefix, as in TPLA_DISP.TDISP_CodArt.
            if (!def.field(f)) missing << QStringLiteral("%1.%2").arg(e.table, f);
        }
    }
    // The collected names are the failure message, joined on one line.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

// An indexed seek names its index and compares values with the index fields from the first one on.
// So both the index name and its leading field must stay as they are; renaming the index or
// putting another field in front breaks the seek even though the table still holds the same data.
TEST(SuiteTables, keys_the_program_seeks_on_exist) {
    struct Key {
        DatabaseKind database;
        const char* table;
        // Looked up by this exact text, for instance NTX_CODART on the purchase order lines, where
        // the seek does not go through the primary key.
        const char* index;
        // Null when the leading field is not checked; then the index need only exist and have at
        // least one field, as for TCLI.
        const char* firstField;
    };
    const std::vector<Key> keys = {
        {K::Product, "TARTI", "PrimaryKey", "TARTI_CODART"},
        {K::Paths, "TPATH", "PrimaryKey", "TPATH_NUMAPPLI"},
        {K::Purchasing, "TTRF", "PrimaryKey", "TTRF_CODART"},
        {K::Purchasing, "TCMD_DETAIL", "NTX_CODART", "TCMD_DETAIL_CodArt"},
        {K::Purchasing, "TFOU", "PrimaryKey", "TFOU_CodFourn"},
        {K::Purchasing, "TDEM", "NDX_ARTAFF", "TDEM_CODART"},
        {K::Sales, "TCLI", "PrimaryKey", nullptr},
    };
    // One suite serves all the keys, as the test only reads definitions.
    testsupport::TempSuite s;
    for (const Key& k : keys) {
        // Adds table and index to any failure below, for example TTRF.PrimaryKey, since the checks
        // themselves are the same for each key.
        SCOPED_TRACE(std::string(k.table) + "." + k.index);
        db::Database d = s.open(k.database);
        // The assertions in this loop leave the whole test at the first failure, so the keys after
        // a broken one are not examined in that run.
        ASSERT_TRUE(d.hasTable(k.table));
        // Kept in a variable of its own because the index pointer taken next belongs to this
        // definition and is used until the end of the pass.
        const db::TableDef def = d.tableDef(k.table);
        const db::IndexDef* idx = def.index(k.index);
        ASSERT_NE(idx, nullptr);
        // Must come before front(), which is undefined on an empty list.
        ASSERT_FALSE(idx->fields.empty());
        if (k.firstField) {
            // Both sides are put in upper case, as the declared spelling may differ from the one
            // the business code writes: TCMD_DETAIL_CodArt and TCMD_DETAIL_CODART are the same
            // field.
            EXPECT_EQ(idx->fields.front().name.toUpper(), QString(k.firstField).toUpper());
        }
    }
}
