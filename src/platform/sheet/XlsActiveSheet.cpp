#include "XlsActiveSheet.h"

#include <QStringList>
#include <QtEndian>

namespace sheet::detail {

namespace {

// A sheet name as the sheet list stores it: BIFF8 keeps Latin-1 or UTF-16
// characters, BIFF5 bytes of the workbook's code page (read as Latin-1).
QString sheetName(const char* data, quint16 length, bool biff8) {
    if (length < 8) return QString();
    const quint8 count = quint8(data[6]);
    if (!biff8) return QString::fromLatin1(data + 7, qMin<int>(count, length - 7));
    const bool wide = quint8(data[7]) & 1;
    if (wide) {
        const int chars = qMin<int>(count, (length - 8) / 2);
        QString name(chars, Qt::Uninitialized);
        for (int i = 0; i < chars; ++i) name[i] = QChar(qFromLittleEndian<quint16>(data + 8 + 2 * i));
        return name;
    }
    return QString::fromLatin1(data + 8, qMin<int>(count, length - 8));
}

}  // namespace

QString xlsActiveSheetName(const QByteArray& stream) {
    // The global records come first and end with the first EOF record.
    QStringList sheets;
    int activeTab = 0;
    bool biff8 = true;
    const char* data = stream.constData();
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(data + at);
        const quint16 length = qFromLittleEndian<quint16>(data + at + 2);
        const char* body = data + at + 4;
        if (at + 4 + length > stream.size()) break;
        if (type == 0x0809 && at == 0 && length >= 2) biff8 = qFromLittleEndian<quint16>(body) == 0x0600;  // BOF
        if (type == 0x0085 && length >= 8) sheets.append(sheetName(body, length, biff8));                   // BOUNDSHEET
        if (type == 0x003D && length >= 12) activeTab = qFromLittleEndian<quint16>(body + 10);              // WINDOW1
        if (type == 0x000A) break;                                                                          // EOF
        at += 4 + length;
    }
    return activeTab < sheets.size() ? sheets.at(activeTab) : QString();
}

}  // namespace sheet::detail
