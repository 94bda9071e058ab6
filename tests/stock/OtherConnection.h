#pragma once
// Another workstation's connection to the product file, opened straight on
// SQLite so that it stays outside this program's transactions: what it
// writes is committed at once, or kept under its own lock until commit().
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>

class OtherConnection {
public:
    explicit OtherConnection(const QString& path, int busyTimeoutMs = 200) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h_, busyTimeoutMs);
    }
    ~OtherConnection() {
        if (sqlite3_get_autocommit(h_) == 0) sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h_);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // Runs the statements; the SQLite result: SQLITE_OK, or SQLITE_BUSY when
    // the program kept the database locked beyond the busy wait.
    int exec(const std::string& sql) { return sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, nullptr); }

    // Takes the write lock and changes a field of the article under it,
    // without committing; commit() ends it.
    int lockAndChange(const std::string& change) { return exec("BEGIN IMMEDIATE; " + change); }
    int commit() { return exec("COMMIT"); }

private:
    sqlite3* h_ = nullptr;
};
