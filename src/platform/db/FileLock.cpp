#include "FileLock.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace db {

FileLock::~FileLock() { release(); }

QString FileLock::lockPathFor(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QString dir = info.path();
    return dir + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ldb");
}

FileLock::Result FileLock::acquire(const QString& lockPath, Mode mode) {
    release();
    const QByteArray name = QFile::encodeName(lockPath);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && mode == Mode::Shared) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result::Unavailable;

    struct flock fl {};
    fl.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        const int e = errno;
        ::close(fd);
        return (e == EAGAIN || e == EACCES) ? Result::Conflict : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Taken;
}

void FileLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the description drops its lock
        fd_ = -1;
    }
}

}  // namespace db
