#include "services/ServicesTables.h"

namespace services {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// Sizes in the sibling databases are ours: article codes 20 characters as in
// the article file, supplier and customer codes 12, order, job, delivery-note
// and invoice numbers 10, supplier references 30, site codes 10, labels 50.
// Quantities and prices are doubles that start at 0; yes/no fields start at No.

namespace {

FieldDef code(const char* name) { return FieldDef::text(name, 20); }
FieldDef number(const char* name) { return FieldDef::text(name, 10); }
FieldDef site(const char* name) { return FieldDef::text(name, 10); }
FieldDef label(const char* name) { return FieldDef::text(name, 50); }
FieldDef zero(const char* name) { return FieldDef::dbl(name).withDefault(0.0); }
FieldDef flag(const char* name) { return FieldDef::boolean(name).withDefault(false); }

TableDef table(const char* name, std::vector<FieldDef> fields, std::vector<IndexDef> indexes = {}) {
    return TableDef{QString::fromLatin1(name), std::move(fields), std::move(indexes)};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    // One row per macro; names may repeat, so there is no key.
    return {table("TMACRO", {
                                FieldDef::text("TMACRO_NomMacro", 50),
                                FieldDef::text("TMACRO_Form", 50),  // a window name, or "*" for every window
                                FieldDef::text("TMACRO_Detail", 255),
                            })};
}

std::vector<db::TableDef> salesTables() {
    return {
        // Made-to-measure jobs.
        table("TAFF",
              {number("TAFF_NUMAFF"), FieldDef::text("TAFF_CodCli", 12), FieldDef::dateTime("TAFF_DatCrea"),
               label("TAFF_LibOpe"), label("TAFF_NomClient"), zero("TAFF_QTE"),
               FieldDef::dateTime("TAFF_DatDepotPrev"), FieldDef::dateTime("TAFF_DatDepot"), site("TAFF_SITE")},
              {IndexDef::primaryKey({{"TAFF_NUMAFF"}})}),
        // Product sales jobs and their lines.
        table("TAFS", {number("TAFS_NUMAFF"), label("TAFS_NomClient"), site("TAFS_SITE")},
              {IndexDef::primaryKey({{"TAFS_NUMAFF"}})}),
        table("TAFS_DETAIL", {number("TAFS_DETAIL_NUMAFF"), code("TAFS_DETAIL_CodArt"), zero("TAFS_DETAIL_QTE"),
                              zero("TAFS_DETAIL_QTELIVR"), zero("TAFS_DETAIL_QTERES"),
                              FieldDef::dateTime("TAFS_DETAIL_DATLIVR")},
              {IndexDef::index("NTX_CODART", {{"TAFS_DETAIL_CodArt"}})}),
        // Job bills of materials and reservations; quantities in stock units.
        table("TNOM", {number("TNOM_NUMAFF"), code("TNOM_CodArt"), zero("TNOM_QTE"), zero("TNOM_MULTR"),
                       FieldDef::text("TNOM_Destocke", 1),  // "R": reserved
                       flag("TNOM_Affecte")},
              {IndexDef::index("NTX_CODART", {{"TNOM_CodArt"}})}),
        // Delivery notes and invoices.
        table("TBLI", {number("TBLI_NUMBL"), site("TBLI_SITE")}, {IndexDef::primaryKey({{"TBLI_NUMBL"}})}),
        table("TBLI_DETAIL", {code("TBLI_DETAIL_CodArt")}),
        table("TFAC", {number("TFAC_NUMFACT"), site("TFAC_SITE")}, {IndexDef::primaryKey({{"TFAC_NUMFACT"}})}),
        table("TFAC_DETAIL", {code("TFAC_DETAIL_CodArt")}),
        // Sales price breaks: quantity bound in stock units, prices per stock unit.
        table("TPRIX", {code("TPRIX_CodArt"), zero("TPRIX_MAXTRANCHE"), zero("TPRIX_PUV1"), zero("TPRIX_PUV2")}),
        // Parameters: the first row gives the default VAT code.
        table("TPAR", {FieldDef::integer("TPAR_CODTVA")}),
        table("TTVA", {FieldDef::text("TTVA_Code", 5), zero("TTVA_Taux")}, {IndexDef::primaryKey({{"TTVA_Code"}})}),
        // Customers; the code column's name is ours.
        table("TCLI", {FieldDef::text("TCLI_CodCli", 12), label("TCLI_RS")}, {IndexDef::primaryKey({{"TCLI_CodCli"}})}),
    };
}

std::vector<db::TableDef> productionTables() {
    return {
        // Manufacturing orders; "T" in TOFA_EtatCloture marks a closed one.
        table("TOFA",
              {number("TOFA_NUMOF"), code("TOFA_CodArt"), zero("TOFA_QTE"), zero("TOFA_QTEREEL"),
               FieldDef::text("TOFA_EtatCloture", 1), number("TOFA_IMPUT"),  // the job charged
               FieldDef::dateTime("TOFA_DEBPREV"), FieldDef::dateTime("TOFA_FINPREV"), site("TOFA_SITE")},
              {IndexDef::primaryKey({{"TOFA_NUMOF"}}), IndexDef::index("NTX_CODART", {{"TOFA_CodArt"}})}),
        table("TOFA_MAT", {number("TOFA_MAT_NUMOF"), code("TOFA_MAT_CodArt"), zero("TOFA_MAT_QTERES")},
              {IndexDef::index("NTX_CODART", {{"TOFA_MAT_CodArt"}})}),
        // Routings: one row per operation, keyed by article, routing variant
        // and operation number (that column's name is ours).
        table("TGAM",
              {code("TGAM_CODART"), FieldDef::text("TGAM_VARGAM", 2), FieldDef::integer("TGAM_NUMOPE"),
               FieldDef::text("TGAM_CODSEC", 10), label("TGAM_LIBOPE"), zero("TGAM_TmpPrep"), zero("TGAM_TmpPie")},
              {IndexDef::primaryKey({{"TGAM_CODART"}, {"TGAM_VARGAM"}, {"TGAM_NUMOPE"}})}),
        // Sections (workstations) with their cost of one unit of time.
        table("TSEC", {FieldDef::text("TSEC_CodSec", 10), label("TSEC_LibSec"), zero("TSEC_CoutHRevient")},
              {IndexDef::primaryKey({{"TSEC_CodSec"}})}),
        // Plans: only their article columns are used (rewritten on a code change).
        table("TPLA", {code("TPLA_CodArt")}),
        table("TPLA_DETAIL", {code("TPLA_DETAIL_CodArt")}),
        table("TPLA_DISP", {code("TDISP_CodArt")}),  // its columns carry the prefix TDISP
    };
}

std::vector<db::TableDef> purchasingTables() {
    return {
        // Purchase orders.
        table("TCMD",
              {number("TCMD_NumCmde"), FieldDef::text("TCMD_CODFOURN", 12), FieldDef::dateTime("TCMD_DATLIVRSOUH"),
               number("TCMD_NUMAFF"),  // the job the order was placed for
               site("TCMD_SITE")},
              {IndexDef::primaryKey({{"TCMD_NumCmde"}})}),
        // Order lines, in purchase units. NTX_CODART: an article's lines
        // together, its latest (by creation date) last.
        table("TCMD_DETAIL",
              {number("TCMD_DETAIL_NumCmde"), code("TCMD_DETAIL_CodArt"), FieldDef::text("TCMD_DETAIL_RefFourn", 30),
               label("TCMD_DETAIL_LIBART"), zero("TCMD_DETAIL_QTE"), zero("TCMD_DETAIL_QTELIVR"),
               flag("TCMD_DETAIL_SOLDE"), zero("TCMD_DETAIL_PrixUnit"), zero("TCMD_DETAIL_PCRemise"),
               FieldDef::text("TCMD_DETAIL_UNITE", 4), FieldDef::dateTime("TCMD_DETAIL_DATCONFIRM"),
               FieldDef::dateTime("TCMD_DETAIL_datcre")},
              {IndexDef::index("NTX_CODART", {{"TCMD_DETAIL_CodArt"}, {"TCMD_DETAIL_datcre"}})}),
        // Delivery schedules of order lines.
        table("TCMD_DETAIL_ECH",
              {number("TCMD_DETAIL_ECH_NumCmde"), FieldDef::text("TCMD_DETAIL_ECH_RefFourn", 30),
               code("TCMD_DETAIL_ECH_Codart"), zero("TCMD_DETAIL_ECH_QteCmde"), zero("TCMD_DETAIL_ECH_QteLivr"),
               FieldDef::dateTime("TCMD_DETAIL_ECH_DATECH")},
              {IndexDef::index("NTX_CODART", {{"TCMD_DETAIL_ECH_Codart"}})}),
        // Receipts of order lines.
        table("TCMD_DETAIL_BL",
              {number("TCMD_DETAIL_BL_NumCmde"), FieldDef::text("TCMD_DETAIL_BL_RefFourn", 30),
               code("TCMD_DETAIL_BL_Codart"), FieldDef::text("TCMD_DETAIL_BL_NumBL", 20),
               FieldDef::dateTime("TCMD_DETAIL_BL_Date"), zero("TCMD_DETAIL_BL_QTE"),
               FieldDef::text("TCMD_DETAIL_BL_IDLOT", 30)}),
        // Supplier tariffs: prices per purchase unit, break bounds (0: no
        // break), delay in days. The key's third column, the supplier's
        // reference, is our choice.
        table("TTRF",
              {code("TTRF_CODART"), FieldDef::text("TTRF_CODFOURN", 12), FieldDef::text("TTRF_Reffourn", 30),
               zero("TTRF_PUnit"), zero("TTRF_maxtranche1"), zero("TTRF_Punit2"), zero("TTRF_maxtranche2"),
               zero("TTRF_Punit3"), FieldDef::integer("TTRF_DELAI"), FieldDef::dateTime("TTRF_DatMaj")},
              {IndexDef::primaryKey({{"TTRF_CODART"}, {"TTRF_CODFOURN"}, {"TTRF_Reffourn"}})}),
        table("TFOU",
              {FieldDef::text("TFOU_CodFourn", 12), label("TFOU_RSfourn"), label("TFOU_CmdeVille"),
               FieldDef::text("TFOU_CorrTel1", 20), FieldDef::text("TFOU_USER1", 30)},
              {IndexDef::primaryKey({{"TFOU_CodFourn"}})}),
        // Purchase accounts (6 characters); the column's name is ours.
        table("TIMP", {FieldDef::text("TIMP_Compte", 6)}, {IndexDef::primaryKey({{"TIMP_Compte"}})}),
        // Purchase account by article-code prefix.
        table("TARTI_IMPUT", {code("TARTI_IMPUT_CODART"), FieldDef::text("TARTI_IMPUT_COMPTE", 6)},
              {IndexDef::primaryKey({{"TARTI_IMPUT_CODART"}})}),
        // Purchase requests, in purchase units; "S" in TDEM_ORI marks a
        // request made from the reorder suggestions.
        table("TDEM",
              {code("TDEM_CODART"), zero("TDEM_QTE"), FieldDef::text("TDEM_ORI", 1),
               FieldDef::text("TDEM_codFour", 12), FieldDef::text("TDEM_Ref", 30), zero("TDEM_Pun"),
               zero("TDEM_Pcrem"), FieldDef::dateTime("TDEM_DatDem"), FieldDef::dateTime("TDEM_DatCmde"),
               FieldDef::dateTime("TDEM_DatLivrSouh"), FieldDef::text("TDEM_Imput", 6), label("TDEM_Emploi"),
               FieldDef::text("TDEM_Initoper", 2), site("TDEM_Site")},
              {IndexDef::index("NDX_ARTAFF", {{"TDEM_CODART"}})}),
    };
}

std::vector<db::TableDef> documentLinkTables() {
    // One row per project; the rows of a project are read in NUM order and
    // NUM is given by the database.
    return {table("TPROJ",
                  {FieldDef::counter("NUM"), FieldDef::text("PROJET", 50), FieldDef::text("PATHBASE", 255),
                   FieldDef::text("NOMBASE", 100), FieldDef::text("NomTable", 64), FieldDef::text("NOMCHAMP", 64),
                   FieldDef::text("NOMCHAMP2", 64), FieldDef::text("NOMCHAMP3", 64)},
                  {IndexDef::primaryKey({{"NUM"}})})};
}

}  // namespace services
