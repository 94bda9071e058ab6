#pragma once
// Creation of a suite folder: the parent folder with the paths database
// DBPATH.MDB and the shared settings file nolumurn.ini, a data folder with
// the product database, the translation database, the sibling programs'
// databases and the document-link database, and one workstation folder in
// which the program runs (its current directory; the paths database is one
// folder above it).

#include "SuiteSchema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace suite {

// Which sibling programs (sales, production, purchasing) the suite holds.
enum class Siblings { All, None, PurchasingOnly };

struct SuiteOptions {
    bool demo = false;           // fill the databases with the demo firm
    bool overwrite = false;      // replace the suite files of a folder that is not empty
    bool emptyProduct = false;   // product database with its tables and no row at all
    Siblings siblings = Siblings::All;
    bool documentLink = true;    // KORLANX.MDB in the data folder
    bool lots = false;           // lot management on (TPARA_GestLots)
    bool multiLocation = false;  // several storage locations (TPARA_MultiEmpl)
    int sites = 0;               // TSITE rows: 0 for a single-site firm
    int language = 0;            // LANGUE of nolumurn.ini: 0 for no translation
    bool datePicker = true;      // CALENDRIER=0 lets date fields open the date picker
    QDate today;                 // the demo firm's "today" (its year of movements ends there); null: the current date
    QString dataFolder = QStringLiteral("DONNEES");
    QString workstation = QStringLiteral("POSTE1");

    static SuiteOptions demoFirm() { return {.demo = true, .lots = true, .multiLocation = true, .sites = 2}; }
    static SuiteOptions noSiblings() { return {.siblings = Siblings::None, .documentLink = false}; }
    static SuiteOptions purchasingOnly() { return {.siblings = Siblings::PurchasingOnly}; }
    static SuiteOptions lotsOn() { return {.lots = true}; }
    static SuiteOptions severalSites(int count = 3) { return {.sites = count}; }
    static SuiteOptions severalLocations() { return {.multiLocation = true}; }
    static SuiteOptions emptyProductDatabase() { return {.emptyProduct = true}; }
};

// What was made, with absolute paths.
struct SuiteFolder {
    QString root;         // DBPATH.MDB and nolumurn.ini; no final '/'
    QString dataFolder;   // ends with '/', as TPATH_path holds it
    QString workstation;  // the program's current directory; no final '/'
    std::vector<DatabaseKind> databases;  // the databases made, paths database first
    QStringList files;    // every file made, in order of creation

    bool has(DatabaseKind kind) const;
    QString pathOf(DatabaseKind kind) const;  // the file of a database, made or not
    QString settingsFile() const { return root + QLatin1Char('/') + QLatin1String(kSettingsFile); }
};

// A suite folder that cannot be made; the message is for the user, in French.
class SuiteError : public std::runtime_error {
public:
    explicit SuiteError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Makes the suite folder `folder` (created when missing). An existing folder
// that holds anything is refused unless options.overwrite is set; then the
// suite's own files in it are replaced and nothing else is touched. On
// failure, what this call made is removed again and SuiteError is thrown.
SuiteFolder createSuiteFolder(const QString& folder, const SuiteOptions& options = {});

}  // namespace suite
