#include "FileLock.h"

#include "FileWait.h"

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
    int noticeFd = -1;  // the descriptor that says this process waits (FileWait.h)
    int notices = 0;
};

// The byte whose shared locks say who waits for the file.
constexpr off_t kWaitingByte = FileLock::LockedByte + 1;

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
    if (file.noticeFd >= 0) ::close(file.noticeFd);
    ::close(fd);
    files.erase(key);
}

bool setLock(int fd, short type, off_t byte = FileLock::LockedByte) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool keyOf(const QString& path, FileKey& key) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    key = {st.st_dev, st.st_ino};
    return true;
}

// The file's entry while this process holds it through a FileLock, its
// notice descriptor open; null otherwise. Called with the mutex held.
OpenFile* heldFile(const QString& path, const FileKey& key) {
    auto& files = openFiles().files;
    const auto it = files.find(key);
    if (it == files.end() || it->second.holders <= 0) return nullptr;
    OpenFile& file = it->second;
    if (file.noticeFd < 0) file.noticeFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return file.noticeFd >= 0 ? &file : nullptr;
}

}  // namespace

namespace detail {

WaitNotice::WaitNotice(const QString& path) {
    if (!keyOf(path, file_)) return;
    std::lock_guard guard(openFiles().mutex);
    OpenFile* file = heldFile(path, file_);
    if (!file) return;
    // Shared: the waits of several processes overlap.
    if (file->notices == 0 && !setLock(file->noticeFd, F_RDLCK, kWaitingByte)) return;
    ++file->notices;
    said_ = true;
}

WaitNotice::~WaitNotice() {
    if (!said_) return;
    std::lock_guard guard(openFiles().mutex);
    auto& files = openFiles().files;
    const auto it = files.find(file_);
    // A file closed meanwhile took its descriptor, and the lock, with it.
    if (it == files.end() || it->second.notices <= 0) return;
    if (--it->second.notices == 0) setLock(it->second.noticeFd, F_UNLCK, kWaitingByte);
}

bool othersWaiting(const QString& path) {
    FileKey key;
    if (!keyOf(path, key)) return false;
    std::lock_guard guard(openFiles().mutex);
    const OpenFile* file = heldFile(path, key);
    if (!file) return false;
    // A descriptor's own lock never conflicts with itself: only others' show.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWaitingByte;
    fl.l_len = 1;
    return ::fcntl(file->noticeFd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

}  // namespace detail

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
