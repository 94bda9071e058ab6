#pragma once
// The databases of a suite folder and the tables each one holds, gathered
// from the subsystems that declare them. The product database receives the
// product tables of every subsystem, in the order of the subsystems.

#include "platform/db/Schema.h"

#include <QString>
#include <vector>

namespace suite {

// Product numbers of the paths table (TPATH).
inline constexpr int kProductStock = 1;
inline constexpr int kProductSales = 2;
inline constexpr int kProductProduction = 3;
inline constexpr int kProductPurchasing = 5;

// File names of the suite's databases. The sibling programs' files are named
// after their programs; the paths table gives the program the names it uses.
inline constexpr const char* kPathsFile = "DBPATH.MDB";
inline constexpr const char* kSettingsFile = "nolumurn.ini";
inline constexpr const char* kProductFile = "NOLURANK.MDB";
inline constexpr const char* kTranslationFile = "BDTRAD.MDB";
inline constexpr const char* kSalesFile = "NOLULAX.MDB";
inline constexpr const char* kProductionFile = "NOLUBERG.MDB";
inline constexpr const char* kPurchasingFile = "NOLUSELD.MDB";
inline constexpr const char* kDocumentLinkFile = "KORLANX.MDB";
// The release-notes database lies beside nolumurn.ini, where the programs look
// for it when the settings file names no other.
inline constexpr const char* kReleaseNotesFile = "ChangesetV95.MDB";

enum class DatabaseKind { Paths, Product, Translation, Sales, Production, Purchasing, DocumentLink, ReleaseNotes };

struct DatabaseSchema {
    DatabaseKind kind;
    QString fileName;
    std::vector<db::TableDef> tables;
};

// Every table of the product database; a table declared by two subsystems
// is a fault of the declarations and throws std::logic_error.
std::vector<db::TableDef> productTables();

// One database of the suite folder.
DatabaseSchema databaseSchema(DatabaseKind kind);

// Every database of a complete suite folder, paths database first.
std::vector<DatabaseSchema> suiteSchema();

}  // namespace suite
