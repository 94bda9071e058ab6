/*
 * Carries a new article code or a change of unit into the tables that store them, in the product
 * database and in the sibling files. SiblingFiles attaches the installed files under fixed
 * aliases, and propagateCode and rescaleUnits then write through the one product connection.
 * unitChangeRefusal works differently: it reads through the siblings' own connections and needs no
 * attachment. A caller therefore asks for the refusal first, attaches the files, and runs the
 * updates inside its own transaction, since nothing here begins or commits one.
 */
#include "article/ArticlePropagation.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

namespace article {

namespace {

// These aliases are also written out in the SQL of rescaleUnits (ACHAT.TDEM, COM.TNOM), so a
// renamed alias must be changed there too.
const QString kPurchasing = QStringLiteral("ACHAT");
const QString kSales = QStringLiteral("COM");
const QString kProduction = QStringLiteral("PROD");

// Whether the database has the table and, in it, every column named.
bool hasColumns(db::Database& database, const QString& table, const QStringList& columns) {
    if (!database.isOpen() || !database.hasTable(table)) return false;
    const db::TableDef def = database.tableDef(table);
    for (const QString& column : columns) {
        bool found = false;
        // Case is ignored because SQLite ignores it in column names; this code itself writes both
        // TDEM_CodArt and TDEM_CODART.
        for (const db::FieldDef& f : def.fields) found = found || db::equalNoCase(f.name, column);
        if (!found) return false;
    }
    return true;
}

// The column is spelled in full because it cannot always be derived from the table: TPLA_DISP
// holds its code in TDISP_CodArt.
struct Column {
    const char* table;
    const char* column;
};

// `alias` names the attached sibling file, empty for the product file. The
// table is looked up through the connection that writes it: once that
// connection's transaction holds the sibling file alone (as SQLite does when
// many rows no longer fit its page cache), the program's own connection to
// the sibling could not read it before the commit and would wait for itself.
void recode(db::Database& stock, const QString& alias, const Column& c, const QString& oldCode,
            const QString& newCode) {
    const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
    // With the alias ACHAT and the table TTRF this gives ACHAT.TTRF; the product file's tables
    // stay unqualified.
    const QString name = alias.isEmpty() ? table : alias + QLatin1Char('.') + table;
    if (!hasColumns(stock, name, {column})) return;  // an older database: it holds no code there
    stock.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(name, column), {newCode, oldCode},
                  db::Exec::FailOnError);
}

}  // namespace

// A sibling counts as installed only when its path is known and its database is open, so the later
// code can use its path and connection without testing again.
Siblings Siblings::installed() {
    return {.purchasing = !shell::Path_Achat.isEmpty() && shell::DB_Achat.isOpen(),
            .sales = !shell::Path_Com.isEmpty() && shell::DB_Com.isOpen(),
            .production = !shell::Path_Prod.isEmpty() && shell::DB_Prod.isOpen()};
}

// Attach and detach must lie outside the caller's transaction, because SQLite refuses to detach a
// file in the middle of one. Create this object before the transaction begins and let it outlive
// it.
SiblingFiles::SiblingFiles(db::Database& stock, const Siblings& present) : stock_(stock) {
    try {
        auto attach = [&](bool installed, db::Database& database, const QString& alias) {
            if (!installed) return;
            // The alias is recorded only after the attach has succeeded, so the list never names a
            // file that was not attached.
            stock_.attach(database.path(), alias);
            aliases_ << alias;
        };
        attach(present.purchasing, shell::DB_Achat, kPurchasing);
        attach(present.sales, shell::DB_Com, kSales);
        attach(present.production, shell::DB_Prod, kProduction);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the files
        // attached so far are released here. If the second attach fails, only the first is
        // detached.
        for (const QString& alias : aliases_) stock_.detach(alias);
        throw;
    }
}

SiblingFiles::~SiblingFiles() {
    for (const QString& alias : aliases_) {
        try {
            stock_.detach(alias);
        } catch (const std::exception&) {
            // A file left attached is detached with the database at the latest.
        }
    }
}

// The row in TARTI is not touched here; it is not among the tables below. The new code must not be
// in use already: once updated, recoded rows cannot be told from rows that carried it before.
void propagateCode(db::Database& stock, const Siblings& present, const QString& oldCode, const QString& newCode) {
    static const Column purchasing[] = {{"TCMD_DETAIL", "TCMD_DETAIL_CodArt"},
                                        {"TCMD_DETAIL_ECH", "TCMD_DETAIL_ECH_CodArt"},
                                        {"TDEM", "TDEM_CodArt"},
                                        {"TTRF", "TTRF_CodArt"}};
    static const Column sales[] = {{"TAFS_DETAIL", "TAFS_DETAIL_CodArt"},
                                   {"TBLI_DETAIL", "TBLI_DETAIL_CodArt"},
                                   {"TFAC_DETAIL", "TFAC_DETAIL_CodArt"},
                                   {"TNOM", "TNOM_CodArt"},
                                   {"TPRIX", "TPRIX_CodArt"}};
    static const Column production[] = {{"TGAM", "TGAM_CodArt"},         {"TOFA", "TOFA_CodArt"},
                                        {"TOFA_MAT", "TOFA_MAT_CodArt"}, {"TPLA", "TPLA_CodArt"},
                                        {"TPLA_DETAIL", "TPLA_DETAIL_CodArt"}, {"TPLA_DISP", "TDISP_CodArt"}};
    // TLIEN and TBESN appear twice because a row holds two article codes, and either or both may
    // be the old one.
    static const Column own[] = {{"TMVTS", "TMVTS_CODART"},      {"TARTIS", "TARTIS_CODART"},
                                 {"TARTI_LOC", "TARTI_LOC_Codart"}, {"TLIEN", "TLIEN_PERE"},
                                 {"TLIEN", "TLIEN_FILS"},       {"THISTNP", "THISTNP_CODART"},
                                 {"TBESN", "TBESN_CODART"},     {"TBESN", "TBESN_CODPERE"}};
    if (present.purchasing)
        for (const Column& c : purchasing) recode(stock, kPurchasing, c, oldCode, newCode);
    if (present.sales)
        for (const Column& c : sales) recode(stock, kSales, c, oldCode, newCode);
    if (present.production)
        for (const Column& c : production) recode(stock, kProduction, c, oldCode, newCode);
    for (const Column& c : own) recode(stock, QString(), c, oldCode, newCode);
}

// Each query selects the constant 1 with LIMIT 1, so a null scalar means that no document blocks
// the change and any other value means that one does. The first reason found is returned.
QString unitChangeRefusal(UnitChange kind, const Siblings& present, const QString& code) {
    auto lines = [](const char* first, const char* second) {
        return shell::TRAD(QString::fromUtf8(first)) + QLatin1Char('\r') + shell::TRAD(QString::fromUtf8(second));
    };
    if (kind == UnitChange::StockUnit) {
        // A job line for 10 of which 4 are delivered blocks the change; one delivered in full does
        // not.
        if (present.sales &&
            !shell::DB_Com
                 .scalar(QStringLiteral("SELECT 1 FROM TAFS_DETAIL WHERE TAFS_DETAIL_CodArt = ? "
                                        "AND TAFS_DETAIL_QTELIVR < TAFS_DETAIL_QTE LIMIT 1"),
                         {code})
                 .isNull())
            return lines("Cet article est utilisé dans une ou plusieurs affaires de ventes produits en cours, ",
                         "le changement d'unité est impossible actuellement");
        if (present.production &&
            !shell::DB_Prod
                 .scalar(QStringLiteral("SELECT 1 FROM TOFA_MAT INNER JOIN TOFA ON TOFA_MAT_NUMOF = TOFA_NUMOF "
                                        "WHERE TOFA_MAT_CodArt = ? AND TOFA_EtatCloture <> 'T' LIMIT 1"),
                         {code})
                 .isNull())
            return lines("Cet article est utilisé dans un ou plusieurs OF non clôturés, ",
                         "le changement d'unité est impossible actuellement");
        return {};
    }
    // Only partly delivered open lines block a purchase unit. Open lines with nothing delivered
    // pass, and those are the ones rescaleUnits converts.
    if (present.purchasing &&
        !shell::DB_Achat
             .scalar(QStringLiteral("SELECT 1 FROM TCMD_DETAIL WHERE TCMD_DETAIL_CodArt = ? "
                                    "AND IFNULL(TCMD_DETAIL_SOLDE, 0) = 0 AND IFNULL(TCMD_DETAIL_QTELIVR, 0) <> 0 LIMIT 1"),
                     {code})
             .isNull())
        return lines("Cet article est en reliquat de livraison fournisseur, ",
                     "le changement d'unité d'achat est impossible actuellement");
    return {};
}

// Quantities and unit prices move in opposite directions, so the value of a line is kept. For a
// stock unit with r = 12, 5 at 24 becomes 60 at 2; for a purchase unit, 60 at 2 becomes 5 at 24. r
// must not be 0, because SQLite yields NULL for a division by zero. Unlike recode, these
// statements do not look for the table or column first, so a missing one throws.
void rescaleUnits(db::Database& stock, const Siblings& present, UnitChange kind, const QString& code, double r,
                  const QString& purchaseUnit, int& step) {
    auto run = [&](int at, const QString& sql, const db::Params& params) {
        // Set before the statement runs, so that after a throw the caller still reads the number
        // of the step that failed.
        step = at;
        stock.execute(sql, params, db::Exec::FailOnError);
    };
    if (kind == UnitChange::StockUnit) {
        if (present.sales) {
            run(1, QStringLiteral("UPDATE COM.TNOM SET TNOM_QTE = TNOM_QTE * ? WHERE TNOM_CodArt = ?"), {r, code});
            run(1,
                QStringLiteral("UPDATE COM.TPRIX SET TPRIX_MAXTRANCHE = TPRIX_MAXTRANCHE * ?, "
                               "TPRIX_PUV1 = TPRIX_PUV1 / ?, TPRIX_PUV2 = TPRIX_PUV2 / ? WHERE TPRIX_CodArt = ?"),
                {r, r, r, code});
        }
        run(2, QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE * ? WHERE TARTIS_CODART = ?"), {r, code});
        run(3,
            QStringLiteral("UPDATE TMVTS SET TMVTS_QTE = TMVTS_QTE * ?, TMVTS_PU = TMVTS_PU / ? WHERE TMVTS_CODART = ?"),
            {r, r, code});
        // The quantity of a link is counted in the component's unit, so only rows with the article
        // as TLIEN_FILS change; rows where it is the parent keep theirs.
        run(4, QStringLiteral("UPDATE TLIEN SET TLIEN_QTEUNI = TLIEN_QTEUNI * ? WHERE TLIEN_FILS = ?"), {r, code});
        // The locations add up to the physical stock, which is rescaled too.
        run(4, QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE * ? WHERE TARTI_LOC_Codart = ?"),
            {r, code});
        return;
    }
    // Without the purchasing file a purchase-unit change has nothing to rescale, and step keeps
    // the caller's value.
    if (!present.purchasing) return;
    // The schedules first: their order line is still open and undelivered.
    run(8,
        QStringLiteral("UPDATE ACHAT.TCMD_DETAIL_ECH SET TCMD_DETAIL_ECH_QteCmde = TCMD_DETAIL_ECH_QteCmde / ? "
                       "WHERE TCMD_DETAIL_ECH_Codart = ? AND EXISTS (SELECT 1 FROM ACHAT.TCMD_DETAIL d "
                       "WHERE d.TCMD_DETAIL_CodArt = TCMD_DETAIL_ECH_Codart "
                       "AND d.TCMD_DETAIL_RefFourn = TCMD_DETAIL_ECH_RefFourn "
                       "AND d.TCMD_DETAIL_NumCmde = TCMD_DETAIL_ECH_NumCmde "
                       "AND IFNULL(d.TCMD_DETAIL_SOLDE, 0) = 0 AND IFNULL(d.TCMD_DETAIL_QTELIVR, 0) = 0)"),
        {r, code});
    // Quantity, price and unit label change in one statement, so no line is left with the new
    // label and an old figure. The step numbers identify statements, not their order: 8 runs
    // before 7.
    run(7,
        QStringLiteral("UPDATE ACHAT.TCMD_DETAIL SET TCMD_DETAIL_QTE = TCMD_DETAIL_QTE / ?, "
                       "TCMD_DETAIL_PrixUnit = TCMD_DETAIL_PrixUnit * ?, TCMD_DETAIL_UNITE = ? "
                       "WHERE TCMD_DETAIL_CodArt = ? AND IFNULL(TCMD_DETAIL_SOLDE, 0) = 0 AND IFNULL(TCMD_DETAIL_QTELIVR, 0) = 0"),
        {r, r, purchaseUnit, code});
    run(9, QStringLiteral("UPDATE ACHAT.TDEM SET TDEM_QTE = TDEM_QTE / ?, TDEM_PUn = TDEM_PUn * ? WHERE TDEM_CODART = ?"),
        {r, r, code});
    // The MaxTranche bounds are quantities and are divided, the prices multiplied: with r = 12 a
    // bound of 120 becomes 10 and a price of 2 becomes 24.
    run(10,
        QStringLiteral("UPDATE ACHAT.TTRF SET TTRF_MaxTranche1 = TTRF_MaxTranche1 / ?, "
                       "TTRF_MaxTranche2 = TTRF_MaxTranche2 / ?, TTRF_PUnit = TTRF_PUnit * ?, "
                       "TTRF_PUnit2 = TTRF_PUnit2 * ?, TTRF_PUnit3 = TTRF_PUnit3 * ? WHERE TTRF_CODART = ?"),
        {r, r, r, r, r, code});
}

}  // namespace article
