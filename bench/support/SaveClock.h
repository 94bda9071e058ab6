#pragma once
// Where the wall time of a piece of work went, to tell our own time from the
// disk's: the CPU of the calling thread, the time off CPU inside the syncs of
// SQLite's files (fsync of the journal, its folder and the database), the
// time off CPU inside the other calls that change files (open, write,
// truncate, delete of the journal), and the rest off CPU (the thread waiting
// for a core on a busy machine, page faults, reads the disk had to serve).
// Reads and locks are not timed: they are many and short, and the clocks
// would cost more than they tell.
//
// The file calls are timed by a thin VFS put in front of the default one and
// made the default: every connection opened after FileClock::install(), the
// program's and the raw ones alike, goes through it. It only forwards.
//
//     benchsupport::FileClock::install();          // before the files are opened
//     benchsupport::SaveClock clock;               // at the start of one save
//     ... the save ...
//     const benchsupport::SaveTimes t = clock.elapsed();

#include <sqlite3.h>

#include <QElapsedTimer>
#include <cstring>
#include <ctime>

namespace benchsupport {

inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Milliseconds off CPU inside the file calls of every connection, since the
// start of the process (one thread works on the files at a time here).
struct FileWaits {
    double syncMs = 0;   // inside xSync
    double otherMs = 0;  // inside open, write, truncate and delete
    int syncs = 0;
    long long writes = 0, bytesWritten = 0;  // xWrite calls and what they wrote
};

class FileClock {
public:
    static FileWaits& waits() {
        static FileWaits w;
        return w;
    }

    // Puts the timing VFS in front of the default one; once per process.
    static void install() {
        static bool done = false;
        if (done) return;
        done = true;
        sqlite3_initialize();
        real() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs;
        std::memset(&vfs, 0, sizeof vfs);
        vfs.iVersion = 3;
        vfs.szOsFile = int(sizeof(File)) + real()->szOsFile;
        vfs.mxPathname = real()->mxPathname;
        vfs.zName = "nolu_file_clock";
        vfs.xOpen = &open;
        vfs.xDelete = [](sqlite3_vfs*, const char* name, int dirSync) {
            Timed t(waits().otherMs);
            return real()->xDelete(real(), name, dirSync);
        };
        vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return real()->xAccess(real(), name, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
            return real()->xFullPathname(real(), name, n, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); };
        vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); };
        vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) { return real()->xDlSym(real(), h, sym); };
        vfs.xDlClose = [](sqlite3_vfs*, void* h) { real()->xDlClose(real(), h); };
        vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) { return real()->xRandomness(real(), n, out); };
        vfs.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
        vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return real()->xCurrentTime(real(), out); };
        vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return real()->xGetLastError(real(), n, out); };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return real()->xCurrentTimeInt64(real(), out);
        };
        vfs.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) {
            return real()->xSetSystemCall(real(), name, p);
        };
        vfs.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return real()->xGetSystemCall(real(), name); };
        vfs.xNextSystemCall = [](sqlite3_vfs*, const char* name) { return real()->xNextSystemCall(real(), name); };
        sqlite3_vfs_register(&vfs, 1);
    }

private:
    // Adds the time off CPU of its scope to `into`.
    struct Timed {
        double& into;
        double wall = wallMs(), cpu = threadCpuMs();
        explicit Timed(double& to) : into(to) {}
        ~Timed() { into += (wallMs() - wall) - (threadCpuMs() - cpu); }
    };

    // Our file, followed in memory by the real VFS's own.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs*& real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        int rc;
        {
            Timed t(waits().otherMs);
            rc = real()->xOpen(real(), name, file->real, flags, outFlags);
        }
        if (file->real->pMethods) file->base.pMethods = methods(file->real->pMethods->iVersion);
        return rc;
    }

    static const sqlite3_io_methods* methods(int version) {
        static sqlite3_io_methods m[4];
        static bool made = false;
        if (!made) {
            made = true;
            for (int v = 1; v <= 3; ++v) {
                sqlite3_io_methods& io = m[v];
                io.iVersion = v;
                io.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
                io.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                    return inner(f)->pMethods->xRead(inner(f), p, n, at);
                };
                io.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                    ++waits().writes;
                    waits().bytesWritten += n;
                    Timed t(waits().otherMs);
                    return inner(f)->pMethods->xWrite(inner(f), p, n, at);
                };
                io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                    Timed t(waits().otherMs);
                    return inner(f)->pMethods->xTruncate(inner(f), size);
                };
                io.xSync = [](sqlite3_file* f, int flags) {
                    ++waits().syncs;
                    Timed t(waits().syncMs);
                    return inner(f)->pMethods->xSync(inner(f), flags);
                };
                io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); };
                io.xLock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); };
                io.xUnlock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); };
                io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
                };
                io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
                };
                io.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
                io.xDeviceCharacteristics = [](sqlite3_file* f) {
                    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
                };
                if (v >= 2) {
                    io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                        return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
                    };
                    io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
                    };
                    io.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
                    io.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                        return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
                    };
                }
                if (v >= 3) {
                    io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                        return inner(f)->pMethods->xFetch(inner(f), at, n, out);
                    };
                    io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                        return inner(f)->pMethods->xUnfetch(inner(f), at, p);
                    };
                }
            }
        }
        return &m[version < 1 ? 1 : version > 3 ? 3 : version];
    }
};

// The split of one piece of work's wall time, in milliseconds.
struct SaveTimes {
    double wallMs = 0, cpuMs = 0, syncWaitMs = 0, fileWaitMs = 0;
    int syncs = 0;
    long long writes = 0, bytesWritten = 0;
    // Off CPU outside the timed file calls: waiting for a core, page faults, reads.
    double otherMs() const { return wallMs - cpuMs - syncWaitMs - fileWaitMs; }
};

// Started at construction; elapsed() reads the split so far.
class SaveClock {
public:
    SaveClock() : wall_(wallMs()), cpu_(threadCpuMs()), start_(FileClock::waits()) {}
    SaveTimes elapsed() const {
        const FileWaits& now = FileClock::waits();
        return {wallMs() - wall_,          threadCpuMs() - cpu_,
                now.syncMs - start_.syncMs, now.otherMs - start_.otherMs,
                now.syncs - start_.syncs,   now.writes - start_.writes,
                now.bytesWritten - start_.bytesWritten};
    }

private:
    double wall_, cpu_;
    FileWaits start_;
};

}  // namespace benchsupport
