#pragma once
// Who waits for a database file's locks, said across processes: an opening
// that waits holds a shared lock on a byte of the file (FileLock::LockedByte
// + 1, past SQLite's lock bytes and beside the opening byte) for as long as
// it waits, and a writer about to begin a transaction asks whether anyone
// does, to let such a waiter in first. Being a lock, the word dies with its
// process, a kill -9 included: nothing is ever left to clear.
//
// A process says so through one descriptor per file, kept with those of
// FileLock (see FileLock.cpp) and closed with them; its own waits are
// therefore never seen by itself. Only files this process holds open
// through a FileLock take part; for any other file the calls do nothing.

#include <QString>

#include <sys/types.h>
#include <utility>

namespace db::detail {

// This process waits for the file while the notice lives.
class WaitNotice {
public:
    explicit WaitNotice(const QString& path);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    bool said_ = false;
    std::pair<dev_t, ino_t> file_{};
};

// Whether another process says it waits for the file.
bool othersWaiting(const QString& path);

}  // namespace db::detail
