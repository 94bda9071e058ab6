#pragma once
// Whole-file sharing between processes and connections: every open of a
// database holds a shared lock on a lock file beside it, an exclusive open
// holds it exclusively, so an exclusive open fails while anyone else has the
// file open, and the reverse. Open-file-description locks, so two openings in
// one process conflict just as two processes do.

#include <QString>

namespace db {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Result of an attempt: taken, refused because another holder conflicts,
    // or the lock file could not be opened or created.
    enum class Result { Taken, Conflict, Unavailable };
    Result acquire(const QString& lockPath, Mode mode);
    void release();
    bool held() const { return fd_ >= 0; }

    // The lock file kept beside a database file: same name, ".ldb" ending.
    static QString lockPathFor(const QString& databasePath);

private:
    int fd_ = -1;
};

}  // namespace db
