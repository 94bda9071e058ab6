#include "shell/Databases.h"

#include "platform/db/Error.h"
#include "platform/db/FileLock.h"
#include "platform/db/Workspace.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/MsgBox.h"
#include "shell/Globals.h"
#include "shell/ModuleCheck.h"
#include "shell/Translation.h"

#include <QDir>
#include <QFile>

namespace shell {

namespace {

db::FileLock& instanceLock() {
    static db::FileLock lock;
    return lock;
}

const QString kLocalBase = QStringLiteral("BDLOC.MDB");

}  // namespace

void releaseInstanceLock() { instanceLock().release(); }

bool Ouverture_Bases() {
    QString folder, file;  // the database being opened, named by the failure message
    try {
        checkDataAccessModules();
        for (size_t i = 0; i + 1 < Liste_Applis.size() && Liste_Applis[i] != 0; ++i) {
            const ProductSlot* s = slotOf(Liste_Applis[i]);
            if (!s || s->folder->isEmpty()) continue;
            folder = *s->folder;
            file = *s->file;
            *s->handle = db::Database::open(folder + file);
        }
    } catch (const os::ProgramEnd&) {
        throw;
    } catch (const std::exception&) {
        ui::MsgBox(QStringLiteral("(Ouverture Bases): La base de données ") + folder + file + QStringLiteral(" n'a pu être ouverte !"));
        return false;
    }

    const QString localPath = QDir::current().filePath(kLocalBase);
    try {
        // A second copy in the same folder is kept out by a lock held for the
        // whole run, before the first copy's work database could be touched.
        if (!instanceLock().held() &&
            instanceLock().acquire(QDir::current().filePath(QStringLiteral("BDLOC.lck")), db::FileLock::Mode::Exclusive,
                                  true) !=
                db::FileLock::Result::Taken)
            throw db::Error::make(db::err::FileInUse, localPath);
        DB_Local.close();
        if (QFile::exists(localPath) && !QFile::remove(localPath)) throw db::Error::make(db::err::FileInUse, localPath);
        DB_Local = db::Database::create(localPath);
    } catch (const std::exception&) {
        ui::MsgBox(TRAD(QStringLiteral("Cette application est déjà ouverte !")));
        return false;
    }

    const ProductSlot* own = slotOf(Num_Appli);
    if (!own || !own->handle->isOpen()) {
        ui::MsgBox(QStringLiteral("(Ouverture Bases): La base de données ") + Path_Stock + Nom_Base_Stock +
                   QStringLiteral(" n'a pu être ouverte !"));
        os::endProgram();
    }

    try {
        // The work tables, names as written in upper case, come from the
        // database itself; they arrive with their rows and without index.
        // All the copies are one change of the local file: written at once.
        db::Database& product = *own->handle;
        db::Transaction copies;
        for (const QString& table : product.tableNames())
            if (table.startsWith(QLatin1String("TMP_")))
                product.makeTable(table, QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                                  {}, &DB_Local);
        copies.commit();
        DB_Local.close();
        DB_Local = db::Database::open(localPath);
    } catch (const std::exception&) {
        ui::MsgBox(TRAD(QStringLiteral("Cette application est déjà ouverte !")));
        return false;
    }
    Ouvre_Trad();
    return true;
}

}  // namespace shell
