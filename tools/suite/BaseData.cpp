/*
 * Writes the starting rows of a suite folder's databases and builds the text of its settings file.
 * The functions are independent of each other and keep no state: each takes a database that the
 * caller has opened, or just the options, and opens no transaction of its own. The settings text
 * is returned, not saved, so putting it on disk is left to the caller. A fixed table of products
 * decides which path rows can exist, and the folder's contents decide which of them are written.
 */
#include "BaseData.h"

#include "replenishment/ProtectionFactors.h"

namespace suite {

namespace {

struct ProductRow {
    DatabaseKind kind;
    int number;
    const char* program;
};

// Product numbers and program names of the suite's databases.
const ProductRow kProducts[] = {
    {DatabaseKind::Product, kProductStock, "NOLURANK"},
    {DatabaseKind::Sales, kProductSales, "NOLULAX"},
    {DatabaseKind::Production, kProductProduction, "NOLUBERG"},
    {DatabaseKind::Purchasing, kProductPurchasing, "NOLUSELD"},
};

}  // namespace

void writePaths(db::Database& paths, const SuiteFolder& folder) {
    // A product whose database is not in the folder gets no row. Those present share one data
    // folder and differ by file name, which comes from the schema.
    for (const ProductRow& p : kProducts) {
        if (!folder.has(p.kind)) continue;
        paths.execute(QStringLiteral("INSERT INTO TPATH (TPATH_NUMAPPLI, TPATH_path, TPATH_NOMMDB, TPATH_PROD) "
                                     "VALUES (?, ?, ?, ?)"),
                      {p.number, folder.dataFolder, databaseSchema(p.kind).fileName, p.program}, db::Exec::FailOnError);
    }
}

void writeProductBase(db::Database& product, const SuiteOptions& options) {
    // Inserted without looking for an existing row, unlike the factors below, so a second call on
    // the same database would add a second parameter row.
    product.execute(QStringLiteral("INSERT INTO TPARA (TPARA_Ver, TPARA_TitreSoc, TPARA_GestLots, TPARA_MultiEmpl) "
                                   "VALUES (?, ?, ?, ?)"),
                    {"9.5", options.demo ? "MÉCANIQUE DU LAC" : "", options.lots, options.multiLocation},
                    db::Exec::FailOnError);
    // Protection factors delivered with the database, in ascending order of
    // coverage; a table that holds rows already keeps them.
    if (product.scalar(QStringLiteral("SELECT COUNT(*) FROM TGAUSS")).toInt64() == 0)
        for (const replenishment::ProtectionFactor& f : replenishment::protectionFactors())
            product.execute(QStringLiteral("INSERT INTO TGAUSS (TGAUSS_COUVERT, TGAUSS_FACPRO) VALUES (?, ?)"),
                            {f.couvert, f.facpro}, db::Exec::FailOnError);
    static const char* const kSiteNames[] = {"Usine d'Annecy", "Usine de Lyon", "Dépôt de Grenoble", "Dépôt de Valence"};
    // Codes are padded to two digits, "01", "02", and the demo firm uses these exact codes for its
    // articles. The fifth site becomes "05", "Site 5"; with no sites asked for, nothing is
    // written.
    for (int i = 1; i <= options.sites; ++i) {
        const QString name = i <= 4 ? QString::fromUtf8(kSiteNames[i - 1]) : QStringLiteral("Site %1").arg(i);
        product.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle, TSITE_Inactif) VALUES (?, ?, ?)"),
                        {QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), name, false}, db::Exec::FailOnError);
    }
}

void writeTranslations(db::Database& translation) {
    static const char* const kRows[][2] = {
        {"&Fichier", "&File"},
        {"&Quitter", "&Quit"},
        {"Articles", "Items"},
        {"Article", "Item"},
        {"Désignation", "Description"},
        {"Quantité", "Quantity"},
        {"Stock disponible", "Available stock"},
        {"Enregistrez ou Annulez d'abord vos modifications.", "Save or cancel your changes first."},
        {"Cette application est déjà ouverte !", "This application is already running!"},
    };
    for (const auto& row : kRows)
        translation.execute(QStringLiteral("INSERT INTO TTRAD (T_VALEUR, T_TRAD1) VALUES (?, ?)"),
                            {QString::fromUtf8(row[0]), QString::fromUtf8(row[1])}, db::Exec::FailOnError);
}

QString settingsText(const SuiteOptions& options) {
    // No empty line: reading stops at the first one.
    QString text;
    text += QStringLiteral("[NOLUMURN]\n");
    text += QStringLiteral("DEVCAL=\n");
    text += QStringLiteral("SITE=\n");
    // The key is the inverse of the option: a date picker gives 0, its absence 1.
    text += QStringLiteral("CALENDRIER=%1\n").arg(options.datePicker ? 0 : 1);
    text += QStringLiteral("LANGUE=%1\n").arg(options.language);
    return text;
}

}  // namespace suite
