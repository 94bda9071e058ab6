#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace db {

namespace {

// Closing any descriptor of a file drops every POSIX lock the process holds on
// that file, those of SQLite's connections included. So a descriptor is closed
// only once no lock of this process is held on its file any more (SQLite's
// connections on it are closed before their lock is released); until then it
// waits here, its own lock already released.
struct OpenFile {
    int holders = 0;
    std::vector<int> waiting;
};

using FileKey = std::pair<dev_t, ino_t>;

struct OpenFiles {
    std::mutex mutex;
    std::map<FileKey, OpenFile> files;
};

// Never destroyed: databases held in program-wide variables release their
// locks at exit, after the destruction of ordinary statics.
OpenFiles& openFiles() {
    static OpenFiles* const all = new OpenFiles;
    return *all;
}

// Called with the mutex held.
void retire(int fd, const FileKey& key) {
    auto& files = openFiles().files;
    OpenFile& file = files[key];
    if (file.holders > 0) {
        file.waiting.push_back(fd);
        return;
    }
    for (int w : file.waiting) ::close(w);
    ::close(fd);
    files.erase(key);
}

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = FileLock::LockedByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::Result FileLock::acquire(const QString& path, Mode mode, bool create) {
    release();
    // A write lock needs a descriptor open for writing, a read lock one open for reading.
    const int flags = (mode == Mode::Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) return Result::Unavailable;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);  // nothing known of the file: it cannot be one this process locks
        return Result::Unavailable;
    }
    const FileKey key{st.st_dev, st.st_ino};

    std::lock_guard guard(openFiles().mutex);
    if (!setLock(fd, mode == Mode::Exclusive ? F_WRLCK : F_RDLCK)) {
        const int e = errno;
        retire(fd, key);
        return (e == EAGAIN || e == EACCES) ? Result::Conflict : Result::Unavailable;
    }
    ++openFiles().files[key].holders;
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return Result::Taken;
}

void FileLock::release() {
    if (fd_ < 0) return;
    std::lock_guard guard(openFiles().mutex);
    setLock(fd_, F_UNLCK);
    const FileKey key{dev_, ino_};
    --openFiles().files[key].holders;
    retire(fd_, key);
    fd_ = -1;
}

}  // namespace db
