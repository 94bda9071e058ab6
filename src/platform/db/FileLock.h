#pragma once
// Whole-file sharing between processes and connections: every opening of a
// file holds a shared lock on one byte of the file itself, an exclusive opening
// holds it exclusively, so an exclusive opening fails while anyone else has the
// file open, and the reverse. Nothing beside the file takes part, so removing
// other files cannot let anyone in.
//
// On a database the byte lies past the bytes SQLite locks (0x40000000 to
// 0x400001FF), so the two never meet; like SQLite's, the lock is advisory and
// reading or writing the file ignores it. The locks are open-file-description
// locks: two openings in one process conflict just as two processes do, and
// they are no part of the process's own POSIX locks, which SQLite uses.
// The byte after it says who waits for SQLite's locks of the file (FileWait.h).

#include <QString>

#include <sys/types.h>

namespace db {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Result of an attempt: taken, refused because another holder conflicts,
    // or the file could not be opened (or, with create, created).
    enum class Result { Taken, Conflict, Unavailable };
    Result acquire(const QString& path, Mode mode, bool create = false);
    void release();
    bool held() const { return fd_ >= 0; }
    // The file held, while it is.
    dev_t device() const { return dev_; }
    ino_t inode() const { return ino_; }

    // The byte locked.
    static constexpr off_t LockedByte = 0x40000000 + 0x400;

private:
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

}  // namespace db
