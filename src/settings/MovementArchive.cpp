#include "settings/MovementArchive.h"

#include "settings/ArchiveCheck.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "settings/SettingsTables.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <system_error>

namespace settings {

namespace {

const QString kAlias = QStringLiteral("ARCH");

// The movement columns, as the archive holds them.
QString columns(const QString& prefix) {
    static const std::vector<db::TableDef> tables = archiveTables();
    QStringList names;
    for (const db::FieldDef& f : tables.front().fields) names << prefix + f.name;
    return names.join(QStringLiteral(", "));
}

// The movements of the period, `m` standing for TMVTS; the dates bound.
QString selection(const ArchivePeriod& period, db::Params& params) {
    QString sql = QStringLiteral(" FROM main.TMVTS m");
    QStringList conditions;
    if (period.lots) {
        // A movement whose lot still holds stock stays with its lot.
        sql += QStringLiteral(" LEFT JOIN main.TARTIS l ON m.TMVTS_LOT = l.TARTIS_LOT AND m.TMVTS_CODART = l.TARTIS_CODART");
        conditions << QStringLiteral("(l.TARTIS_CODART IS NULL OR l.TARTIS_QTE = 0)");
    }
    if (period.first.isValid()) {
        conditions << QStringLiteral("m.TMVTS_DATE >= ?");
        params.push_back(db::Value(period.first));
    }
    if (period.last.isValid()) {
        // Movements carry a time of day: the last day counts up to its end.
        conditions << QStringLiteral("m.TMVTS_DATE < ?");
        params.push_back(db::Value(period.last.addDays(1)));
    }
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql;
}

// The temporary file an archive is written to, beside its final path.
QString temporaryPath(const QString& path) {
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".partiel"));
}

void removeFile(const QString& path) {
    for (const QString& file : {path, path + QStringLiteral("-journal")})
        if (QFile::exists(file) && !QFile::remove(file)) throw db::Error::make(db::err::FileInUse, file);
}

// The archive attached to the product database for the length of one piece of work.
class Attached {
public:
    Attached(db::Database& product, const QString& path, db::AttachMode how = db::AttachMode::ReadWrite)
        : product_(product) {
        product_.attach(path, kAlias, how);
    }
    ~Attached() {
        try {
            product_.detach(kAlias);
        } catch (...) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Database& product_;
};

QString normalised(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString archivePath(const QString& folder, const QString& name) {
    QString path = folder.isEmpty() ? QDir::currentPath() : folder;
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + (name.isEmpty() ? QStringLiteral("ARCHIVE.MDB") : name);
}

QString folderLeft(const QString& text) { return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/'); }

QString nameLeft(const QString& text) { return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".MDB"); }

bool isProgramDatabase(const QString& path) {
    const QString wanted = normalised(path);
    QStringList files;
    for (int product = 1; product <= 7; ++product)
        if (const shell::ProductSlot* slot = shell::slotOf(product); slot && !slot->folder->isEmpty())
            files << *slot->folder + *slot->file;
    if (!shell::Path_Trad.isEmpty()) files << shell::Path_Trad + shell::Nom_Base_Trad;
    for (const db::Database* d : {&shell::DB_Local, &shell::DB_Path, &shell::DB_Stock})
        if (d->isOpen()) files << d->path();
    for (const QString& f : files)
        if (normalised(f) == wanted) return true;
    return false;
}

namespace {

// A new, empty archive under the temporary name; one left by a run that
// stopped is removed first.
QString createTemporary(const QString& path) {
    const QString temporary = temporaryPath(path);
    removeFile(temporary);
    db::Database archive = db::Database::create(temporary);
    archive.createTable(archiveTables().front());
    archive.close();
    return temporary;
}

}  // namespace

void checkArchiveFolder(const QString& path) { removeFile(createTemporary(path)); }

long long writeArchive(db::Database& product, const QString& path, const ArchivePeriod& period) {
    const QString temporary = createTemporary(path);
    long long copied = 0;
    try {
        Attached attached(product, temporary);
        db::Params params;
        const QString from = selection(period, params);
        // One statement under the exclusive opening: every selected movement
        // is copied, or the statement fails.
        db::Transaction tx;
        copied = product.execute(QStringLiteral("INSERT INTO ARCH.TMVTS (%1) SELECT %2").arg(columns({}), columns(QStringLiteral("m."))) + from,
                                 params, db::Exec::FailOnError);
        tx.commit();
        const long long held = product.scalar(QStringLiteral("SELECT COUNT(*) FROM ARCH.TMVTS")).toLong();
        if (held != copied)
            throw db::Error::make(db::err::InvalidArgument,
                                  QStringLiteral("l'archive tient %1 mouvements sur %2").arg(held).arg(copied));
    } catch (...) {
        try {
            removeFile(temporary);
        } catch (...) {
        }
        throw;
    }
    // The complete archive takes the place of any earlier one in one step.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(temporary.toStdString()), std::filesystem::path(path.toStdString()), failed);
    if (failed) {
        QFile::remove(temporary);
        throw db::Error::make(db::err::FileInUse, path + QStringLiteral(" : ") + QString::fromStdString(failed.message()));
    }
    return copied;
}

long long deleteArchived(db::Database& product, const QString& path) {
    Attached attached(product, path);
    db::Transaction tx;
    const long long deleted = product.execute(
        QStringLiteral("DELETE FROM main.TMVTS WHERE TMVTS_NUM IN (SELECT TMVTS_NUM FROM ARCH.TMVTS)"), {}, db::Exec::FailOnError);
    tx.commit();
    return deleted;
}

namespace {

const QString kAbsent = QStringLiteral(
    " FROM ARCH.TMVTS a WHERE NOT EXISTS (SELECT 1 FROM main.TMVTS m WHERE m.TMVTS_NUM = a.TMVTS_NUM)");

std::function<void()> g_afterCheck;

// The archive attached for reading; a file that cannot be attached throws
// UnsoundArchive.
class ReadArchive {
public:
    ReadArchive(db::Database& product, const QString& path) {
        try {
            attached_.emplace(product, path, db::AttachMode::ReadOnly);
        } catch (const db::Error& e) {
            throw UnsoundArchive(path, e.description());
        }
    }

private:
    std::optional<Attached> attached_;
};

// Every row of the attached archive checked: an unreadable or unsound file
// throws UnsoundArchive.
void checkArchive(db::Database& product, const QString& path) {
    QString defect;
    try {
        defect = archiveDefect(product, kAlias);
    } catch (const db::Error& e) {
        throw UnsoundArchive(path, e.description());
    }
    if (!defect.isEmpty()) throw UnsoundArchive(path, defect);
}

}  // namespace

void setAfterArchiveCheckHook(std::function<void()> hook) { g_afterCheck = std::move(hook); }

UnsoundArchive::UnsoundArchive(const QString& path, const QString& defect)
    : std::runtime_error(defect.toStdString()),
      message_(shell::TRAD(QStringLiteral("L'archive [")) + path +
               shell::TRAD(QStringLiteral("] ne peut pas être restaurée : ")) + defect) {
    if (!message_.endsWith(QLatin1Char('.'))) message_ += QLatin1Char('.');
}

RestoreCheck checkRestore(db::Database& product, const QString& path) {
    ReadArchive archive(product, path);
    checkArchive(product, path);
    if (product.rows(QStringLiteral("SELECT 1 FROM ARCH.TMVTS LIMIT 1")).empty()) return RestoreCheck::Empty;
    const bool absent = !product.rows(QStringLiteral("SELECT 1") + kAbsent + QStringLiteral(" LIMIT 1")).empty();
    return absent ? RestoreCheck::Ready : RestoreCheck::AlreadyRestored;
}

RestoreOutcome restoreArchive(db::Database& product, const QString& path) {
    ReadArchive archive(product, path);
    const QString articleExists = QStringLiteral("EXISTS (SELECT 1 FROM main.TARTI t WHERE t.TARTI_CODART = a.TMVTS_CODART)");
    RestoreOutcome out;
    db::Transaction tx;
    // The write lock first. From here to the commit the archive is read in
    // one reading too: its rows are copied as they were checked, whatever
    // another program writes into the file meanwhile (it waits, or writes
    // past this reading).
    product.lockForWrite();
    checkArchive(product, path);
    if (g_afterCheck) g_afterCheck();
    const long long held = product.scalar(QStringLiteral("SELECT COUNT(*) FROM ARCH.TMVTS")).toLong();
    const long long absent = product.scalar(QStringLiteral("SELECT COUNT(*)") + kAbsent).toLong();
    out.alreadyThere = held - absent;
    out.articleGone = product.scalar(QStringLiteral("SELECT COUNT(*)") + kAbsent + QStringLiteral(" AND NOT ") + articleExists).toLong();
    out.appended = product.execute(QStringLiteral("INSERT INTO main.TMVTS (%1) SELECT %2").arg(columns({}), columns(QStringLiteral("a."))) +
                                       kAbsent + QStringLiteral(" AND ") + articleExists,
                                   {}, db::Exec::FailOnError);
    tx.commit();
    return out;
}

}  // namespace settings
