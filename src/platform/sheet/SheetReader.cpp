/*
 * Finds out what kind of workbook a path names and passes the path on to the matching reader.
 * Failures leave as std::runtime_error through fail(). putCell() fills the sparse map that
 * rowCount() and cell() query afterwards.
 */
#include "SheetReader.h"

#include "Readers.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace sheet {

namespace detail {

void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

void failUnreadable(const QString& path, const QString& why) {
    QString message = QStringLiteral("Le fichier « %1 » ne peut pas être lu").arg(path);
    if (!why.isEmpty()) message += QStringLiteral(" : ") + why;
    fail(message + QLatin1Char('.'));
}

void putCell(Workbook& book, qsizetype row, qsizetype column, const QVariant& value) {
    if (!value.isValid()) return;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return;
    // A second value for the same cell replaces the first. Within MaxRows and MaxColumns the casts
    // to int lose nothing.
    book.cells[{int(row), int(column)}] = value;
}

}  // namespace detail

// The map is ordered by row first, so its last key holds the largest row: a lone value in C2 gives
// 1 + 1 = 2.
int Workbook::rowCount() const { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }

QVariant Workbook::cell(int row, int column) const {
    const auto found = cells.find({row, column});
    return found == cells.end() ? QVariant() : found->second;
}

Workbook readWorkbook(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) detail::fail(QStringLiteral("Le fichier « %1 » est introuvable.").arg(path));
    if (info.isDir()) detail::failUnreadable(path, QStringLiteral("c'est un dossier"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) detail::failUnreadable(path, file.errorString());
    // A file shorter than 8 bytes gives a shorter head, which cannot equal the full signature
    // below.
    const QByteArray head = file.read(8);
    file.close();

    // Told by content: a zip archive is an .xlsx, a compound document an .xls.
    if (head.startsWith("PK\x03\x04")) return detail::readXlsx(path);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return detail::readXls(path);
    detail::fail(QStringLiteral("Le fichier « %1 » n'est pas un classeur Excel (.xls ou .xlsx).").arg(path));
}

}  // namespace sheet
