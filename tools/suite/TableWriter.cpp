/*
 * Builds the INSERT text once, with one question mark per column; two columns give VALUES (?, ?),
 * and add() must receive its values in column order.
 */
#include "TableWriter.h"

#include <QStringList>

namespace suite {

TableWriter::TableWriter(db::Database& d, const char* table, std::initializer_list<const char*> columns) : db_(d) {
    QStringList names, marks;
    for (const char* c : columns) {
        names << QString::fromLatin1(c);
        marks << QStringLiteral("?");
    }
    sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

}  // namespace suite
