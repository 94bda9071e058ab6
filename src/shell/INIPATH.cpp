/*
 * Reads the table TPATH to learn where each product's database lies, and leaves folders and file
 * names in the globals behind slotOf. Init_Path needs Num_Appli and Liste_Applis set beforehand.
 * It opens DB_Path, looks up this program's own row, has Control_Appli look up the listed products
 * through the same handle, then closes it. A missing row or file for this program ends the run; a
 * missing file found by Control_Appli only empties that product's slot.
 */
#include "shell/INIPATH.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/os/EndProgram.h"
#include "platform/os/SettingsFile.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

// The paths table, open only while the paths are read.
std::unique_ptr<db::Recordset> openPathTable() {
    if (!DB_Path.isOpen()) throw db::Error::make(db::err::ObjectNotSet);
    auto rs = DB_Path.openRecordset(QStringLiteral("TPATH"), db::RecordsetType::Table);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    db::idleFreeLocks();
    return rs;
}

// Turns a recordset that was never opened into an error that step and test can report, instead of
// a null dereference.
db::Recordset& require(const std::unique_ptr<db::Recordset>& rs) {
    if (!rs) throw db::Error::make(db::err::ObjectNotSet);
    return *rs;
}

// The recordset is released before the database it was opened from is closed.
void closePaths(std::unique_ptr<db::Recordset>& rs) {
    rs.reset();
    DB_Path.close();
    DB_Path = db::Database();
}

// The last folder name of a folder path ending with its separator.
QString lastFolderName(const QString& folder) {
    // The search starts before the closing separator: for "C:/DATA/STK/" (12 characters) it stops
    // at i = 7 and takes 3 characters from 8, "STK". With no earlier separator the whole text is
    // returned.
    for (int i = folder.size() - 2; i >= 0; --i)
        if (folder.at(i) == QLatin1Char('/') || folder.at(i) == QLatin1Char('\\'))
            return folder.mid(i + 1, folder.size() - i - 2);
    return folder;
}

}  // namespace

QString Repert_Pere(const QString& path) { return os::parentFolder(path); }

bool databaseFileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

void Init_Path() {
    const QString here = QDir::currentPath();
    std::unique_ptr<db::Recordset> rs;
    // Each step that fails is reported and the next one runs; a test that
    // fails counts as true.
    auto step = [](const auto& f) {
        // ProgramEnd is passed on first, so that a request to end the program is not reported as a
        // failed step and followed by the next one.
        try {
            f();
        } catch (const os::ProgramEnd&) {
            throw;
        } catch (const std::exception& e) {
            reportFailure(QStringLiteral("Procedure Init_Path   Err. "), e);
        }
    };
    auto test = [](const auto& f) {
        // True is the bad outcome in each use below, so a failed check takes the same branch as a
        // missing row or file. If DBPATH.MDB did not open, rs is null and the first test leads to
        // the empty-table message and the return.
        try {
            return f();
        } catch (const std::exception& e) {
            reportFailure(QStringLiteral("Procedure Init_Path   Err. "), e);
            return true;
        }
    };

    for (int p = 1; p <= 7; ++p) {
        slotOf(p)->folder->clear();
        slotOf(p)->file->clear();
    }
    step([&] { DB_Path = db::Database::open(Repert_Pere(here) + QStringLiteral("DBPATH.MDB")); });
    step([&] { rs = openPathTable(); });
    if (test([&] { return require(rs).eof(); })) {
        ui::MsgBox(TRAD(QStringLiteral("La table TPATH est vide. Chemins d'accès non définis")));
        closePaths(rs);  // open only while the paths are read
        return;
    }
    // The first row supplies the translation folder, but a Path_Trad that is already set is kept.
    step([&] {
        require(rs).moveFirst();
        Nom_Base_Trad = QStringLiteral("BDTRAD.MDB");
        if (Path_Trad.isEmpty()) Path_Trad = rs->value(QStringLiteral("TPATH_path")).str();
    });
    step([&] { require(rs).seek(QStringLiteral("="), {Num_Appli}); });
    if (test([&] { return require(rs).noMatch(); })) {
        ui::MsgBox(TRAD(QStringLiteral("Erreur interne. Description de l'application non reconnue (voir DBPATH.MDB).")));
        closePaths(rs);
        os::endProgram();
    }
    step([&] {
        Nom_Base_Stock = require(rs).value(QStringLiteral("TPATH_NOMMDB")).str();
        Path_Stock = rs->value(QStringLiteral("TPATH_path")).str();
    });
    if (test([&] { return !databaseFileExists(Path_Stock + Nom_Base_Stock); })) {
        ui::MsgBox(TRAD(QStringLiteral("Base de données ")) + Path_Stock + Nom_Base_Stock + TRAD(QStringLiteral(" introuvable.")));
        closePaths(rs);
        os::endProgram();
    }
    step([&] { Nom_Dossier_Donnees = lastFolderName(Path_Stock); });
    step([&] { require(rs).moveFirst(); });
    // The last element is left for the ending 0: {1, 2, 3, 5, 0} visits 1, 2, 3 and 5.
    for (size_t i = 0; i + 1 < Liste_Applis.size() && Liste_Applis[i] != 0; ++i) {
        const ProductSlot* s = slotOf(Liste_Applis[i]);
        if (!s) continue;
        step([&] {
            if (!Control_Appli(Liste_Applis[i], *s->folder, *s->file)) {
                s->folder->clear();
                s->file->clear();
            }
        });
    }
    closePaths(rs);
}

// Opens its own recordset, so the caller's position in the table does not matter, but DB_Path must
// still be open. A product without a row counts as absent: both strings are emptied and the result
// is true.
bool Control_Appli(short product, QString& folder, QString& file) {
    try {
        auto rs = openPathTable();
        rs->moveFirst();
        rs->seek(QStringLiteral("="), {product});
        db::idleFreeLocks();
        if (rs->noMatch()) {
            folder.clear();
            file.clear();
            return true;
        }
        // Both reads fail on a column without value.
        file = rs->value(QStringLiteral("TPATH_NOMMDB")).toString();
        folder = rs->value(QStringLiteral("TPATH_path")).toString();
        // An empty folder marks an absent product, so no file is looked for.
        if (!folder.isEmpty() && !databaseFileExists(folder + file)) {
            ui::MsgBox(QStringLiteral("(Control Appli.): Base de données ") + folder + file + TRAD(QStringLiteral(" introuvable.")));
            return false;
        }
        return true;
    } catch (const os::ProgramEnd&) {
        throw;
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Procedure Control_Appli  Err. "), e);
        os::endProgram();
    }
}

}  // namespace shell
