#pragma once
// The archive of movements and its restore, without windows. The archive is
// a database file of its own holding one table TMVTS, a copy of the product
// movements of a period with their numbers.
//
// Writing: the movements are copied into a new file under a temporary name
// in the archive's folder, and that file is renamed onto the archive's path
// only once committed and counted; an earlier archive at that path is
// replaced only then. Deleting: exactly the movements whose numbers the
// finished archive holds, in one transaction. Restoring: the archived
// movements whose numbers the product database lacks, in one transaction,
// once every row of the archive has been checked (ArchiveCheck.h).
// Whenever the work stops, each movement is in the product database, in a
// finished archive, or in both; never twice in the product database.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace settings {

// The archive's path from the folder and name boxes: the current folder when
// the folder is empty, one "/" between them, "ARCHIVE.MDB" when the name is
// empty. A name without extension is used as typed.
QString archivePath(const QString& folder, const QString& name);

// The texts the boxes take when left: a folder ends with "/", a name without
// "." gets ".MDB".
QString folderLeft(const QString& text);
QString nameLeft(const QString& text);

// True when the path names a database file this program works with.
bool isProgramDatabase(const QString& path);

// The movements to archive: dates from `first` to `last` (each end open when
// invalid; the last day counts whole); with lot management, only the
// movements whose lot has no row or holds 0.
struct ArchivePeriod {
    QDate first, last;
    bool lots = false;
};

// Creates, then removes, the temporary archive beside `path`: throws when the
// folder cannot take the archive.
void checkArchiveFolder(const QString& path);

// Writes the archive at `path` from the movements of `product`, replacing a
// file there once the archive is complete; returns the number of movements
// archived. Throws std::exception, the file at `path` then untouched.
long long writeArchive(db::Database& product, const QString& path, const ArchivePeriod& period);

// Deletes from `product` the movements the archive at `path` holds, in one
// transaction; returns their number.
long long deleteArchived(db::Database& product, const QString& path);

// An archive that cannot be restored as it stands: not a database, its
// table or a column missing, or a row that the product database could not
// take as a movement. `what()` is the message for the user, naming the
// archive and what is wrong with it.
class UnsoundArchive : public std::runtime_error {
public:
    UnsoundArchive(const QString& path, const QString& defect);
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class RestoreCheck { Ready, Empty, AlreadyRestored };

// Whether the archive at `path` holds movements that `product` lacks.
// Every row is read and checked first: throws UnsoundArchive.
RestoreCheck checkRestore(db::Database& product, const QString& path);

struct RestoreOutcome {
    long long appended = 0;
    long long articleGone = 0;   // absent movements left out: their article is no more
    long long alreadyThere = 0;  // movements left out: the product database has their number
};

// Appends to `product`, in one transaction, the archived movements it lacks
// whose article exists. Checks every row first, as checkRestore does, within
// the same reading of the archive as the copy: an unsound archive throws
// UnsoundArchive with nothing written.
RestoreOutcome restoreArchive(db::Database& product, const QString& path);

// Test hook: called by restoreArchive() between its check of the archive and
// its copy, so that a test can change the file from another connection
// there. Never set by the program.
void setAfterArchiveCheckHook(std::function<void()> hook);

}  // namespace settings
