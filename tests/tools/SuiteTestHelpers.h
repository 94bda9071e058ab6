/*
 * Counts a table's rows with a query and moves whole files to and from text as UTF-8; a file that
 * cannot be opened reads as an empty string and is silently not written.
 */
#pragma once
// Small readers shared by the suite-folder tests.

#include "platform/db/Database.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace suitetest {

inline long long count(db::Database& d, const QString& table) {
    // A table name cannot be a bound parameter, so it is appended to the statement; pass plain
    // identifiers.
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt64();
}

inline QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

inline void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

}  // namespace suitetest
