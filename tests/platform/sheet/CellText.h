#pragma once
// Cells as text that tells their type too ("nombre 12.5", "date 2024-03-15"),
// so that a failing comparison shows what was read.

#include "platform/sheet/SheetReader.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace sheettest {

inline QString cellText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("vide");
    case QMetaType::Double: return QStringLiteral("nombre ") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("vrai") : QStringLiteral("faux");
    case QMetaType::QString: return QStringLiteral("texte ") + value.toString();
    case QMetaType::QDate: return QStringLiteral("date ") + value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return QStringLiteral("moment ") + value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime: return QStringLiteral("heure ") + value.toTime().toString(Qt::ISODateWithMs);
    default: return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
    }
}

// Each row as "cell | cell | ...", up to its last cell holding a value.
inline QStringList rowsText(const sheet::Workbook& book) {
    std::vector<QStringList> rows(size_t(book.rowCount()));
    for (const auto& [at, value] : book.cells) {
        QStringList& row = rows[size_t(at.first)];
        while (row.size() < at.second) row.append(cellText(QVariant()));
        row.append(cellText(value));
    }
    QStringList out;
    for (const QStringList& row : rows) out.append(row.join(QStringLiteral(" | ")));
    return out;
}

}  // namespace sheettest
