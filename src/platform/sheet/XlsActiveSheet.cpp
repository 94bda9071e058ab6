#include "XlsActiveSheet.h"

#include <QFile>
#include <QtEndian>
#include <optional>
#include <vector>

namespace sheet::detail {

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

// A compound document (the container of an .xls file): sectors of 512 or
// 4096 bytes chained by a table of sector links; streams shorter than a
// cutoff (4096 bytes) live in 64-byte mini sectors inside the root entry's
// own stream, chained by a second table.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data) : data_(std::move(data)) {}

    std::optional<QByteArray> stream(const QStringList& names) {
        if (data_.size() < 512 || !data_.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return std::nullopt;
        const quint16 shift = u16(0x1E);
        if (shift != 9 && shift != 12) return std::nullopt;
        sectorSize_ = qsizetype(1) << shift;
        if (!readFat()) return std::nullopt;
        const std::optional<QByteArray> directory = chain(u32(0x30), fat_, data_, sectorSize_, true);
        if (!directory) return std::nullopt;
        const quint32 cutoff = u32(0x38);
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            const char* entry = directory->constData() + at;
            const quint16 nameBytes = qFromLittleEndian<quint16>(entry + 64);
            if (entry[66] != 2 || nameBytes < 2 || nameBytes > 64) continue;  // streams only
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), nameBytes / 2 - 1);
            if (!names.contains(name, Qt::CaseInsensitive)) continue;
            const quint32 size = qFromLittleEndian<quint32>(entry + 120);
            const quint32 start = qFromLittleEndian<quint32>(entry + 116);
            std::optional<QByteArray> data =
                size < cutoff ? miniChain(start, qFromLittleEndian<quint32>(directory->constData() + 116))
                              : chain(start, fat_, data_, sectorSize_, true);
            if (!data || data->size() < qsizetype(size)) return std::nullopt;
            data->truncate(size);
            return data;
        }
        return std::nullopt;
    }

private:
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(data_.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(data_.constData() + at); }

    qsizetype sectorCount() const { return data_.size() / sectorSize_ - 1; }
    bool validSector(quint32 sector) const { return qsizetype(sector) < sectorCount(); }
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }

    bool readFat() {
        // The sectors of the link table: 109 named in the header, the rest
        // in a chain of extra sectors.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(0x2C);
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(0x4C + 4 * i));
        quint32 extra = u32(0x44);
        const qsizetype perSector = sectorSize_ / 4 - 1;
        for (qsizetype guard = 0; fatSectors.size() < fatCount && validSector(extra); ++guard) {
            if (guard > sectorCount()) return false;
            const qsizetype base = offsetOf(extra);
            for (qsizetype i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(base + 4 * i));
            extra = u32(base + 4 * perSector);
        }
        for (quint32 sector : fatSectors) {
            if (!validSector(sector)) return false;
            const qsizetype base = offsetOf(sector);
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(base + 4 * i));
        }
        return !fat_.empty();
    }

    // The sectors of a chain put together, from a table of links over an
    // area: the file itself (whose first sector is the header) or the mini
    // stream.
    static std::optional<QByteArray> chain(quint32 sector, const std::vector<quint32>& links, const QByteArray& area,
                                           qsizetype size, bool afterHeader) {
        QByteArray out;
        const qsizetype first = afterHeader ? 1 : 0;
        for (size_t steps = 0; sector != EndOfChain; ++steps) {
            const qsizetype offset = (qsizetype(sector) + first) * size;
            if (sector >= links.size() || steps > links.size() || offset + size > area.size()) return std::nullopt;
            out.append(area.constData() + offset, size);
            sector = links[sector];
        }
        return out;
    }

    std::optional<QByteArray> miniChain(quint32 start, quint32 rootStart) const {
        const std::optional<QByteArray> miniStream = chain(rootStart, fat_, data_, sectorSize_, true);
        const std::optional<QByteArray> miniTable = chain(u32(0x3C), fat_, data_, sectorSize_, true);
        if (!miniStream || !miniTable) return std::nullopt;
        std::vector<quint32> links(size_t(miniTable->size() / 4));
        for (size_t i = 0; i < links.size(); ++i) links[i] = qFromLittleEndian<quint32>(miniTable->constData() + 4 * i);
        return chain(start, links, *miniStream, qsizetype(1) << u16(0x20), false);
    }

    QByteArray data_;
    qsizetype sectorSize_ = 512;
    std::vector<quint32> fat_;
};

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

QString xlsActiveSheetName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) return QString();
    CompoundFile compound(file.readAll());
    const std::optional<QByteArray> stream = compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream) return QString();

    // The global records come first and end with the first EOF record.
    QStringList sheets;
    int activeTab = 0;
    bool biff8 = true;
    const char* data = stream->constData();
    for (qsizetype at = 0; at + 4 <= stream->size();) {
        const quint16 type = qFromLittleEndian<quint16>(data + at);
        const quint16 length = qFromLittleEndian<quint16>(data + at + 2);
        const char* body = data + at + 4;
        if (at + 4 + length > stream->size()) break;
        if (type == 0x0809 && at == 0 && length >= 2) biff8 = qFromLittleEndian<quint16>(body) == 0x0600;  // BOF
        if (type == 0x0085 && length >= 8) sheets.append(sheetName(body, length, biff8));                   // BOUNDSHEET
        if (type == 0x003D && length >= 12) activeTab = qFromLittleEndian<quint16>(body + 10);              // WINDOW1
        if (type == 0x000A) break;                                                                          // EOF
        at += 4 + length;
    }
    return activeTab < sheets.size() ? sheets.at(activeTab) : QString();
}

}  // namespace sheet::detail
