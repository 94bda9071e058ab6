#include "settings/SettingsTables.h"

#include "stock/StockTables.h"

namespace settings {

namespace {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

// Article families; a family code typed as an article code calls up the
// article-code composer. Widths follow the window's limits (our choice).
TableDef tFam() {
    return {"TFAM",
            {
                FieldDef::text("TFAM_CODE", 8),
                FieldDef::text("TFAM_LIBELLE", 100),
                // Width of the automatic counter after a composed code; a family
                // saved with the box left empty has none (default 0, our choice).
                FieldDef::integer("TFAM_MODSAI").withDefault(0),
            },
            {IndexDef::primaryKey({{"TFAM_CODE"}})}};
}

// The code segments of a family, in order. Widths follow the window's limits;
// the grid accepts numbers up to 99999999, hence Long for the three numbers
// (our choice).
TableDef tFamDetail() {
    return {"TFAM_DETAIL",
            {
                FieldDef::text("TFAM_DETAIL_CODE", 8),
                FieldDef::longInt("TFAM_DETAIL_NUMSEQ"),
                FieldDef::text("TFAM_DETAIL_TITRE", 80),  // caption, or the constant of a "K" segment
                FieldDef::text("TFAM_DETAIL_TYPE", 1),    // "C", "N" or "K"
                FieldDef::longInt("TFAM_DETAIL_LONG"),
                FieldDef::longInt("TFAM_DETAIL_NBRDEC"),
            },
            {IndexDef::primaryKey({{"TFAM_DETAIL_CODE"}, {"TFAM_DETAIL_NUMSEQ"}})}};
}

// Sites; the installation is multi-site exactly when this table has rows.
TableDef tSite() {
    return {"TSITE",
            {
                // Widths our choice: the code as wide as the site columns that
                // hold it elsewhere (the window takes 2 characters), the label 30.
                FieldDef::text("TSITE_Code", 10),
                FieldDef::text("TSITE_Libelle", 30),
                FieldDef::boolean("TSITE_Inactif").withDefault(false),  // a new site is active
            },
            {IndexDef::primaryKey({{"TSITE_Code"}})}};  // our choice: the database keeps codes unique
}

// Natures of stock movements (TMVTS_Nature holds one of these codes).
TableDef tNat() {
    return {"TNAT",
            {
                // Widths our choice: the code as wide as TMVTS_Nature (the grid
                // takes 2 characters), the label 30.
                FieldDef::text("TNAT_Code", 10),
                FieldDef::text("TNAT_Libelle", 30),
            },
            {IndexDef::primaryKey({{"TNAT_Code"}})}};  // our choice: a nature code names one nature
}

// Quality indicators; an article carries a string of one-character codes, hence
// a code of one character (width our choice). The key refuses a code used twice.
TableDef tIndq() {
    return {"TINDQ",
            {
                FieldDef::text("TINDQ_CodIndq", 1),
                FieldDef::memo("TINDQ_Texte"),
            },
            {IndexDef::primaryKey({{"TINDQ_CodIndq"}})}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tFam(), tFamDetail(), tSite(), tNat(), tIndq()};
}

std::vector<db::TableDef> archiveTables() {
    for (const TableDef& t : stock::productTables()) {
        if (t.name.compare(QLatin1String("TMVTS"), Qt::CaseInsensitive) != 0) continue;
        // A make-table copy keeps names, types and sizes, and turns the counter
        // into a plain Long; it carries no key, index, default or requirement.
        TableDef copy{t.name, {}, {}};
        for (const FieldDef& f : t.fields) {
            FieldDef c{f.name, f.type == FieldType::Counter ? FieldType::Long : f.type, f.size};
            copy.fields.push_back(std::move(c));
        }
        return {copy};
    }
    return {};
}

}  // namespace settings
