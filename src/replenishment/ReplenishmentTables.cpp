#include "replenishment/ReplenishmentTables.h"

namespace replenishment {

namespace {

using db::FieldDef;
using db::TableDef;

// A worksheet table: one row of numbers, every field a Double (our choice:
// counts may hold decimals). No defaults: a row added to an empty table starts
// with every box empty, as the worksheets expect.
TableDef worksheet(const char* table, std::initializer_list<const char*> fields) {
    TableDef t{table, {}, {}};
    for (const char* f : fields) t.fields.push_back(FieldDef::dbl(f));
    return t;
}

// Ordering-cost worksheet; TPASS_A is the cost of placing one order.
TableDef tPass() {
    return worksheet("TPASS", {
        "TPASS_SRV_NbResp", "TPASS_SRV_SalResp", "TPASS_SRV_NbAch", "TPASS_SRV_SalAch",
        "TPASS_SRV_NbSecr", "TPASS_SRV_SalSecr",
        "TPASS_LOY_SurfOcc", "TPASS_LOY_PrixM2", "TPASS_LOY_FactEnerg",
        "TPASS_FRD_PcSalaires",
        "TPASS_DPL_NbDeplHebd", "TPASS_DPL_NbSemaine", "TPASS_DPL_CoutMoyen",
        "TPASS_CDA_NbrCDA", "TPASS_CDA_CoutUnitCDA",
        "TPASS_MAN_NbCarst_PTps", "TPASS_MAN_NbCarst_MTps", "TPASS_MAN_SalCarst",
        "TPASS_CTL_NbCmdeAn", "TPASS_CTL_NbControleur", "TPASS_CTL_SalControleur",
        "TPASS_CTL_CoutMaintMoy",
        "TPASS_TOT_DepenseAn", "TPASS_A",
    });
}

// Holding-rate worksheet; TTPEN_I is the yearly holding rate, a fraction.
TableDef tTpen() {
    return worksheet("TTPEN", {
        "TTPEN_FRI_NbInvent", "TTPEN_FRI_SalInvent", "TTPEN_FRI_Effectif", "TTPEN_FRI_NbHeures",
        "TTPEN_FRI_TxHor",
        "TTPEN_LOY_SurfCF", "TTPEN_LOY_PrixM2CF", "TTPEN_LOY_SurfC", "TTPEN_LOY_PrixM2C",
        "TTPEN_LOY_SurfP", "TTPEN_LOY_PrixM2P", "TTPEN_LOY_FactElectr", "TTPEN_LOY_FactChauf",
        "TTPEN_ENT_NbAgent", "TTPEN_ENT_SalAgent", "TTPEN_ENT_CoutRech", "TTPEN_ENT_FactElectr",
        "TTPEN_ENT_FactFuel",
        "TTPEN_MAN_NbCarstPT", "TTPEN_MAN_NbCarstMT", "TTPEN_MAN_SalCarst",
        "TTPEN_FRF_StokMoyAn", "TTPEN_FRF_TauxInt",
        "TTPEN_DPA_PcDepr", "TTPEN_DPA_PcPerte", "TTPEN_DPA_MtAssuAn",
        "TTPEN_TOT_DepenseAn", "TTPEN_I",
    });
}

// Protection factor per coverage level, read in stored order (ascending
// coverage); its rows come with the delivered database. Doubles, no key (our
// choice).
TableDef tGauss() {
    return {"TGAUSS",
            {
                FieldDef::dbl("TGAUSS_COUVERT"),  // coverage in percent, the scale of TARTI_NRU
                FieldDef::dbl("TGAUSS_FACPRO"),   // protection factor k
            },
            {}};
}

// The articles to reorder, before the economic-quantity step. No key: two rows
// may hold the same code (a kit reached twice).
TableDef tmpReapp0() {
    return {"TMP_REAPP0",
            {
                FieldDef::text("TARTI_CODART", 20),
                FieldDef::dbl("QTESUG"),   // quantity to order, in stock units
                FieldDef::dbl("QTECDE"),   // still to be received on open orders, in stock units
            },
            {}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tPass(), tTpen(), tGauss(), tmpReapp0()};
}

}  // namespace replenishment
