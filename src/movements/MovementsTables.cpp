#include "movements/MovementsTables.h"

namespace movements {

namespace {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

// One row of the article list at a date, or one label: the article's own
// field names, plus the site of the row. Types and widths are our choice: those
// of the source columns in TARTI and TARTI_LOC, so that the set-oriented inserts
// always fit.
std::vector<FieldDef> articleListFields() {
    return {
        FieldDef::text("TARTI_CODART", 20),     // "" on a blank label
        FieldDef::text("TARTI_LIBART", 50),
        FieldDef::text("TARTI_UNST_LIB", 4),
        FieldDef::single("TARTI_PCPERTE"),
        FieldDef::dbl("TARTI_PMP"),              // the last price when valued that way
        FieldDef::dbl("TARTI_QTEDISP"),          // carried back to the inventory date
        FieldDef::dbl("TARTI_QTERES"),
        FieldDef::text("TARTI_FOURN", 12),
        // A location row brings its aisle and position as typed (as wide as in
        // TARTI_LOC); the build then pads or cuts them to 3 with ".".
        FieldDef::text("TARTI_ALLEE", 20),
        FieldDef::text("TARTI_POSTE", 20),
        FieldDef::text("TARTI_USER1", 15),
        FieldDef::text("TARTI_USER2", 15),
        FieldDef::text("TARTI_USER3", 10),
        FieldDef::text("TARTI_TYPE", 1),
        FieldDef::text("TARTI_SOUS_TYPE", 3),
        FieldDef::dbl("TARTI_STKTAMP"),
        FieldDef::text("TMP_Site", 10),          // the location's site, or the article's default site
        FieldDef::dateTime("TARTI_DatDernInv"),
        FieldDef::integer("TARTI_LOC_lot"),      // the lot of a location row; Null on an article row
    };
}

// The article list at a date and the labels. No key: the start-up adds the
// index NTX_ART (TARTI_CODART) to the local copy itself.
TableDef tmpInvent() {
    return {"TMP_INVENT", articleListFields(), {}};
}

// Staging table of the article rows of the list, same columns.
TableDef tmpInvent2() {
    return {"TMP_INVENT2", articleListFields(), {}};
}

// One line of the inventory counting sheet, as the sheet and the saved entry
// both hold it (the save copies the columns by name). Types and widths other
// than those of User1 to User8 are our choice, after the source columns.
std::vector<FieldDef> countingSheetFields() {
    std::vector<FieldDef> f{
        FieldDef::text("Codart", 20),
        FieldDef::text("libart", 50),
        FieldDef::text("codfourn", 12),
        FieldDef::text("UNITE", 4),
        FieldDef::text("Allee", 20),         // as wide as the aisle and position of TARTI_LOC
        FieldDef::text("Poste", 20),
        FieldDef::integer("LOT"),
        FieldDef::dbl("QTEOLD"),             // book quantity at the inventory date
        // Our choice: text, so that it holds the count as the grid shows it once
        // formatted ("1 234,500") as well as the number the import writes; Null
        // while not counted. Readers take it with Val_Num.
        FieldDef::text("QTENEW", 20),
        FieldDef::text("CQteOld", 20),       // the book quantity as text on lines already inventoried
        FieldDef::integer("MultiEmpl"),      // 0 article line, 1 location line, 2 lot line
    };
    // The eight free columns, all text: the sheet fills User1 and User2 from
    // the article's free fields and leaves the others empty.
    for (int n = 1; n <= 8; ++n)
        f.push_back(FieldDef::text(QStringLiteral("User%1").arg(n), 25).withDefault(""));
    return f;
}

// Template of the counting sheet. Nothing relies on a key of it.
TableDef tmpSaiInv() {
    return {"TMP_SAIINV", countingSheetFields(), {}};
}

// The one saved, unfinished inventory entry of the installation.
TableDef tSaveInv() {
    std::vector<FieldDef> f = countingSheetFields();
    f.push_back(FieldDef::dateTime("DATINV"));
    return {"TSAVEINV", std::move(f),
            {// Saved rows are looked up by date, then article, aisle and position
             // (index name and fields our choice).
             IndexDef::index("NTX_DATINV", {{"DATINV"}, {"Codart"}, {"Allee"}, {"Poste"}})}};
}

}  // namespace

std::vector<db::TableDef> productTables() {
    return {tSaveInv(), tmpInvent(), tmpInvent2(), tmpSaiInv()};
}

}  // namespace movements
