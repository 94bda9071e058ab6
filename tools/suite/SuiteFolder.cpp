/*
 * Creates a suite folder on disk and undoes the work when a step fails. createSuiteFolder hands
 * the request to a Builder, whose constructor only computes paths and the list of databases; run()
 * then checks the target, makes the folders, writes the settings file and creates the databases
 * one by one. Each step records what it makes in madeFiles_ and madeDirs_, and the destructor
 * removes those unless run() reached its end. The demo rows come last, when every database in the
 * list exists.
 */
#include "SuiteFolder.h"

#include "BaseData.h"
#include "DemoFirm.h"
#include "ReleaseNotes.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace suite {

// The base class gets the text as UTF-8 for what(); message_ keeps the QString, so French accents
// need no decoding on display.
SuiteError::SuiteError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

bool SuiteFolder::has(DatabaseKind kind) const {
    return std::find(databases.begin(), databases.end(), kind) != databases.end();
}

QString SuiteFolder::pathOf(DatabaseKind kind) const {
    const QString file = databaseSchema(kind).fileName;
    const bool besideSettings = kind == DatabaseKind::Paths || kind == DatabaseKind::ReleaseNotes;
    // root has no final slash and dataFolder has one, so only the first case adds a separator.
    return besideSettings ? root + QLatin1Char('/') + file : dataFolder + file;
}

namespace {

// Makes the folder and its files, and removes them again when a step fails,
// so that a failed creation leaves the target as it was (apart from the
// suite files an overwrite had already removed).
class Builder {
public:
    // Touches nothing on disk. The options are kept by reference and must outlive the Builder. The
    // order of out_.databases is the order in which the files are created.
    Builder(const QString& folder, const SuiteOptions& options) : options_(options) {
        out_.root = QDir::cleanPath(QDir(folder).absolutePath());
        out_.dataFolder = out_.root + QLatin1Char('/') + options.dataFolder + QLatin1Char('/');
        out_.workstation = out_.root + QLatin1Char('/') + options.workstation;
        out_.databases = {DatabaseKind::Paths, DatabaseKind::Product, DatabaseKind::Translation};
        if (options.siblings == Siblings::All)
            out_.databases.insert(out_.databases.end(), {DatabaseKind::Sales, DatabaseKind::Production});
        // Reached for All as well as PurchasingOnly: only None leaves the purchasing database out.
        if (options.siblings != Siblings::None) out_.databases.push_back(DatabaseKind::Purchasing);
        if (options.documentLink) out_.databases.push_back(DatabaseKind::DocumentLink);
        out_.databases.push_back(DatabaseKind::ReleaseNotes);
    }

    // Runs during unwinding when run() throws. Files go before folders, and inner folders before
    // outer ones, because rmdir removes only an empty folder; one that holds anything else
    // therefore stays.
    ~Builder() {
        if (done_) return;
        for (auto it = madeFiles_.rbegin(); it != madeFiles_.rend(); ++it) QFile::remove(*it);
        for (auto it = madeDirs_.rbegin(); it != madeDirs_.rend(); ++it) QDir().rmdir(*it);
    }

    SuiteFolder run() {
        // Must come first: a refused target is then left untouched, with nothing recorded to undo.
        checkTarget();
        makeDir(out_.root);
        if (options_.overwrite) removeOldFiles();
        makeDir(out_.dataFolder);
        makeDir(out_.workstation);
        writeSettings();
        for (DatabaseKind kind : out_.databases) makeDatabase(kind);
        if (options_.demo && !options_.emptyProduct) fillDemo();
        // Set only after the last step that can fail; from here on the destructor keeps
        // everything.
        done_ = true;
        return out_;
    }

private:
    void checkTarget() {
        const QFileInfo info(out_.root);
        if (info.exists() && !info.isDir())
            throw SuiteError(QStringLiteral("« %1 » existe déjà et n'est pas un dossier : le dossier de la suite "
                                            "ne peut pas y être créé.").arg(out_.root));
        // Hidden and system entries count as content too, so a folder that merely looks empty is
        // refused. An existing folder that is really empty is accepted without overwrite.
        if (info.isDir() && !options_.overwrite &&
            !QDir(out_.root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            throw SuiteError(QStringLiteral("Le dossier « %1 » existe déjà et n'est pas vide : il n'a pas été "
                                            "modifié. Choisissez un autre dossier ou demandez son écrasement.")
                                 .arg(out_.root));
    }

    void makeDir(const QString& path) {
        // Drops the final slash of dataFolder; with it, path() would return the same folder
        // instead of its parent.
        const QString clean = QDir::cleanPath(path);
        QStringList missing;  // the folders mkpath will make, outermost first
        // Climbs until a folder exists. With /a present and /a/b/c wanted, missing becomes /a/b,
        // /a/b/c, so a rollback removes those two and leaves /a. The inner test ends the climb at
        // a root, which is its own parent.
        for (QString p = clean; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            if (QFileInfo(p).path() == p) break;
        }
        if (!QDir().mkpath(clean) || !QFileInfo(clean).isDir())
            throw SuiteError(QStringLiteral("Impossible de créer le dossier « %1 » : vérifiez le chemin et les droits "
                                            "d'écriture.").arg(clean));
        madeDirs_ += missing;
    }

    // Only the files a suite folder is made of; anything else stays.
    void removeOldFiles() {
        QStringList old{out_.root + QLatin1Char('/') + QLatin1String(kPathsFile), out_.settingsFile(),
                        out_.workstation + QStringLiteral("/BDLOC.MDB")};
        // Takes every database of a complete suite, not just those about to be made, so that a
        // sibling database from an earlier, larger suite does not linger. The paths file is listed
        // twice, which is harmless since each name is tested for existence before removal.
        for (const DatabaseSchema& s : suiteSchema()) old << out_.pathOf(s.kind);
        for (const QString& f : old) {
            // A journal left beside a new database of the same name could be taken for its own and
            // rolled back into it.
            for (const QString& name : {f, f + QStringLiteral("-journal")}) {
                if (QFileInfo::exists(name) && !QFile::remove(name))
                    throw SuiteError(QStringLiteral("Le fichier « %1 » n'a pas pu être remplacé : il est peut-être "
                                                    "ouvert par un programme ou protégé en écriture.").arg(name));
            }
        }
    }

    void writeSettings() {
        const QString path = out_.settingsFile();
        QFile f(path);
        // Recorded before the file is opened, so a half-written one is removed too; a file that
        // was already there is not recorded and survives a rollback.
        if (!QFileInfo::exists(path)) madeFiles_ << path;
        // The flush brings out a write error, such as a full disk, while it can still be reported.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(settingsText(options_).toUtf8()) < 0 ||
            !f.flush())
            throw SuiteError(QStringLiteral("Impossible d'écrire le fichier « %1 » : vérifiez les droits d'écriture.")
                                 .arg(path));
        out_.files << path;
    }

    void makeDatabase(DatabaseKind kind) {
        const DatabaseSchema schema = databaseSchema(kind);
        const QString path = out_.pathOf(kind);
        try {
            for (const QString& f : {path, path + QStringLiteral("-journal")})
                if (!QFileInfo::exists(f)) madeFiles_ << f;
            db::Database d = db::Database::create(path);
            // Tables and base rows are committed together. tx is declared after d, so when a step
            // throws it is destroyed first, while the database is still open.
            db::Transaction tx;
            for (const db::TableDef& t : schema.tables) d.createTable(t);
            fillBase(kind, d);
            tx.commit();
            d.close();
        } catch (const db::Error& e) {
            throw SuiteError(QStringLiteral("Impossible de créer la base de données « %1 » : %2")
                                 .arg(path, e.description()));
        }
        out_.files << path;
    }

    // Runs inside the transaction of makeDatabase, after the tables exist. The sibling and
    // document-link databases get their tables and no rows here.
    void fillBase(DatabaseKind kind, db::Database& d) {
        switch (kind) {
        case DatabaseKind::Paths: writePaths(d, out_); break;
        case DatabaseKind::Product:
            if (!options_.emptyProduct) writeProductBase(d, options_);
            break;
        case DatabaseKind::Translation: writeTranslations(d); break;
        case DatabaseKind::ReleaseNotes: writeReleaseNotes(d, options_.demo); break;
        default: break;
        }
    }

    void fillDemo() {
        try {
            writeDemoFirm(out_, options_);
        } catch (const db::Error& e) {
            throw SuiteError(QStringLiteral("Impossible d'écrire la société de démonstration dans « %1 » : %2")
                                 .arg(out_.dataFolder, e.description()));
        }
    }

    const SuiteOptions& options_;
    SuiteFolder out_;
    QStringList madeFiles_, madeDirs_;
    bool done_ = false;
};

}  // namespace

SuiteFolder createSuiteFolder(const QString& folder, const SuiteOptions& options) {
    // An empty name would otherwise resolve to the current directory.
    if (folder.trimmed().isEmpty()) throw SuiteError(QStringLiteral("Aucun dossier n'a été indiqué pour la suite."));
    return Builder(folder, options).run();
}

}  // namespace suite
