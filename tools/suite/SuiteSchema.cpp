/*
 * Gathers the table definitions declared by the subsystems into one description per database.
 * databaseSchema pairs a kind with its file name and tables, calling productTables for the product
 * database; suiteSchema runs it over the kinds of a complete suite. Nothing is cached, so each
 * call builds the definitions afresh. The folder creation uses these both to create tables and to
 * know which old files to replace.
 */
#include "SuiteSchema.h"

#include "access/AccessTables.h"
#include "article/ArticleTables.h"
#include "bom/BomTables.h"
#include "lots/LotsTables.h"
#include "movements/MovementsTables.h"
#include "mrp/MrpTables.h"
#include "replenishment/ReplenishmentTables.h"
#include "services/ServicesTables.h"
#include "settings/SettingsTables.h"
#include "shell/ShellTables.h"
#include "stock/StockTables.h"
#include "stockops/StockOpsTables.h"
#include "valuation/ValuationTables.h"

#include <QSet>
#include <stdexcept>

namespace suite {

std::vector<db::TableDef> productTables() {
    // The subsystems in their numbering order: shell, services, access,
    // stock engine, article card, stock operations, movements, bills of
    // materials, requirements, replenishment, valuation, lots, settings.
    const std::vector<std::vector<db::TableDef>> parts = {
        shell::productTables(),     services::productTables(), accessctl::productTables(),
        stock::productTables(),     article::productTables(),  stockops::productTables(),
        movements::productTables(), bom::productTables(),      mrp::productTables(),
        replenishment::productTables(), valuation::productTables(), lots::productTables(),
        settings::productTables(),
    };
    std::vector<db::TableDef> all;
    // Names are compared in upper case because SQL table names ignore case: Tarti and TARTI would
    // be the same table, and creating the second would fail.
    QSet<QString> seen;
    for (const auto& part : parts) {
        for (const db::TableDef& t : part) {
            const QString key = t.name.toUpper();
            if (seen.contains(key))
                throw std::logic_error("table declared twice in the product database: " + t.name.toStdString());
            seen.insert(key);
            // The order of parts, and of the tables within each part, is kept; makeDatabase
            // creates the tables in this order.
            all.push_back(t);
        }
    }
    return all;
}

DatabaseSchema databaseSchema(DatabaseKind kind) {
    // There is no default label, so a compiler can warn when a new kind has no case; the throw
    // below is reached only by a value outside the enumeration.
    switch (kind) {
    case DatabaseKind::Paths: return {kind, kPathsFile, shell::pathTables()};
    case DatabaseKind::Product: return {kind, kProductFile, productTables()};
    case DatabaseKind::Translation: return {kind, kTranslationFile, shell::translationTables()};
    case DatabaseKind::Sales: return {kind, kSalesFile, services::salesTables()};
    case DatabaseKind::Production: return {kind, kProductionFile, services::productionTables()};
    case DatabaseKind::Purchasing: return {kind, kPurchasingFile, services::purchasingTables()};
    case DatabaseKind::DocumentLink: return {kind, kDocumentLinkFile, services::documentLinkTables()};
    case DatabaseKind::ReleaseNotes: return {kind, kReleaseNotesFile, settings::releaseNotesTables()};
    }
    throw std::logic_error("unknown database kind");
}

std::vector<DatabaseSchema> suiteSchema() {
    std::vector<DatabaseSchema> all;
    // A new kind must be added to this list by hand. If it were left out, an overwrite would not
    // remove its old file, since removeOldFiles takes the names from here.
    for (DatabaseKind k : {DatabaseKind::Paths, DatabaseKind::Product, DatabaseKind::Translation, DatabaseKind::Sales,
                           DatabaseKind::Production, DatabaseKind::Purchasing, DatabaseKind::DocumentLink,
                           DatabaseKind::ReleaseNotes})
        all.push_back(databaseSchema(k));
    return all;
}

}  // namespace suite
