#pragma once
// The floor side of a benchmark: a raw SQLite connection with its prepared
// statements, closed on leaving, and a text bound as UTF-8.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <sqlite3.h>

namespace benchsupport {

// A raw connection, closed on leaving.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    void exec(const char* sql) const {
        char* error = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) std::fprintf(stderr, "exec failed: %s\n", error);
        sqlite3_free(error);
    }
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(h));
        return s;
    }
};

inline void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline QString columnText(sqlite3_stmt* s, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
}

}  // namespace benchsupport
