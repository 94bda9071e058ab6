#pragma once
// Case-blind text comparison, the same in SQL (the NOCASE collation, LIKE,
// upper, lower registered on every connection) and in code: every letter's
// case is folded, accented ones included (accents still count: "é" is not "e"),
// and trailing blanks are ignored.

#include <QString>

struct sqlite3;

namespace db {

int compareNoCase(const QString& a, const QString& b);
inline bool equalNoCase(const QString& a, const QString& b) { return compareNoCase(a, b) == 0; }

// SQL LIKE: % any run, _ one character, optional escape character; case-blind.
bool likeNoCase(const QString& pattern, const QString& text, QChar escape = QChar());

namespace detail {
// Registers NOCASE, like(), upper() and lower() on a connection.
void registerTextFunctions(sqlite3* handle);
}

}  // namespace db
