/*
 * Unpacks a file that holds several named streams, from bytes kept in memory. The constructor runs
 * check() once: it reads the header, has readFat() gather the link table, loads the directory,
 * then the mini stream and its table, and walks the chain of every stream. Each step relies on
 * fields the earlier ones filled, so their order matters, and the verdict ends in valid_. Later,
 * stream() looks a name up in the directory and streamOf() walks that chain again to copy its
 * bytes; neither changes the object.
 */
#include "CompoundFile.h"

#include <QtEndian>

namespace sheet::detail {

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint64 HeaderSize = 512;
constexpr quint64 EntrySize = 128;
constexpr quint64 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr int HeaderFatSectors = 109;

// The sectors of a chain in order, from a table of links over `count`
// sectors; nullopt when a link leaves the table, or meets a sector that
// another chain (or this one, in a cycle) already took. `used` marks the
// sectors taken so far, so that all the chains of a file together walk each
// sector at most once.
std::optional<std::vector<quint32>> walk(quint32 start, const std::vector<quint32>& links, quint64 count,
                                         std::vector<bool>& used) {
    // A start of EndOfChain gives an empty list, not nullopt, so callers compare the length with
    // the size they expect.
    std::vector<quint32> sectors;
    for (quint32 sector = start; sector != EndOfChain; sector = links[sector]) {
        // `count` keeps the sector inside the data, links.size() keeps the next lookup inside the
        // table. The two can differ because a table is made of whole sectors: 128 links per
        // 512-byte sector, even in a file of 10 sectors.
        if (sector >= count || sector >= links.size() || used[sector]) return std::nullopt;
        used[sector] = true;
        sectors.push_back(sector);
    }
    return sectors;
}

}  // namespace

CompoundFile::CompoundFile(QByteArray data) : data_(std::move(data)) { valid_ = check(); }

// No bounds check here or in u32(): check() tests the file size before its first read, and
// readFat() compares a sector number with sectorCount_ before reading inside that sector.
quint16 CompoundFile::u16(quint64 at) const { return qFromLittleEndian<quint16>(data_.constData() + at); }
quint32 CompoundFile::u32(quint64 at) const { return qFromLittleEndian<quint32>(data_.constData() + at); }

bool CompoundFile::readFat() {
    // The sectors of the link table: up to 109 named in the header, the rest
    // in a chain of extra sectors whose last link names the next one.
    const quint32 fatCount = u32(0x2C);
    const quint32 extraCount = u32(0x48);
    // This bound also keeps the reserve below in proportion to the size of the file.
    if (fatCount == 0 || fatCount > sectorCount_ || extraCount > sectorCount_) return false;
    std::vector<bool> seen(size_t(sectorCount_), false);
    std::vector<quint32> fatSectors;
    for (int i = 0; i < HeaderFatSectors && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(0x4C + 4 * i));
    // The last slot of an extra sector is the link to the next one: a 512-byte sector names 127
    // table sectors and has its link at byte 508.
    const quint64 perSector = sectorSize_ / 4 - 1;
    quint32 extra = u32(0x44);
    for (quint32 n = 0; fatSectors.size() < fatCount; ++n) {
        if (n >= extraCount || extra >= sectorCount_ || seen[extra]) return false;
        seen[extra] = true;
        // The header takes the room of one whole sector, so numbering starts after it: with
        // 512-byte sectors, sector 3 begins at (3 + 1) * 512 = 2048.
        const quint64 base = (quint64(extra) + 1) * sectorSize_;
        for (quint64 i = 0; i < perSector && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(base + 4 * i));
        extra = u32(base + 4 * perSector);
    }
    fat_.reserve(size_t(fatCount * (sectorSize_ / 4)));
    for (quint32 sector : fatSectors) {
        // `seen` already holds the extra sectors, so a table sector named twice, or one that is
        // also an extra sector, is refused.
        if (sector >= sectorCount_ || seen[sector]) return false;
        seen[sector] = true;
        const quint64 base = (quint64(sector) + 1) * sectorSize_;
        for (quint64 i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(base + 4 * i));
    }
    return true;
}

bool CompoundFile::check() {
    if (quint64(data_.size()) < HeaderSize || !data_.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return false;
    const quint16 shift = u16(0x1E);
    if (shift != 9 && shift != 12) return false;
    if (u16(0x20) != 6 || u16(0x1C) != 0xFFFE || u32(0x38) != MiniStreamCutoff) return false;
    sectorSize_ = quint64(1) << shift;
    if (quint64(data_.size()) < 2 * sectorSize_) return false;
    // The header's sector is taken off and a partial last sector is dropped: 2000 bytes in
    // 512-byte sectors give 3 - 1 = 2. The size test above keeps the subtraction from wrapping
    // below zero.
    sectorCount_ = quint64(data_.size()) / sectorSize_ - 1;
    if (!readFat()) return false;

    // Every chain walks sectors that no other chain has walked.
    std::vector<bool> used(size_t(sectorCount_), false);
    // Copies whole sectors, so the result may be longer than minimumSize. It marks `used` as it
    // goes, so a chain can be read through it just once.
    auto read = [&](quint32 start, quint64 minimumSize) -> std::optional<QByteArray> {
        const auto sectors = walk(start, fat_, sectorCount_, used);
        if (!sectors || sectors->size() * sectorSize_ < minimumSize) return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(sectors->size() * sectorSize_));
        for (quint32 s : *sectors) out.append(data_.constData() + (quint64(s) + 1) * sectorSize_, qsizetype(sectorSize_));
        return out;
    };

    const std::optional<QByteArray> directory = read(u32(0x30), EntrySize);
    if (!directory) return false;
    for (quint64 at = 0; at + EntrySize <= quint64(directory->size()); at += EntrySize) {
        const char* entry = directory->constData() + at;
        Entry e;
        e.type = quint8(entry[66]);
        const quint16 nameBytes = qFromLittleEndian<quint16>(entry + 64);
        if (e.type == 0) continue;  // an unused slot
        if (e.type != 1 && e.type != 2 && e.type != 5) return false;
        // The root must be the first entry and no other. The name's length is in bytes and counts
        // the ending zero: 22 bytes give 22 / 2 - 1 = 10 characters.
        if ((e.type == 5) != (at == 0) || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0) return false;
        e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), nameBytes / 2 - 1);
        e.start = qFromLittleEndian<quint32>(entry + 116);
        e.size = qFromLittleEndian<quint32>(entry + 120);
        entries_.push_back(e);
    }
    // A first slot marked unused was skipped by the loop, so the root's presence still has to be
    // tested.
    if (entries_.empty() || entries_.front().type != 5) return false;

    // The mini stream (the root entry's own stream) and its table of links.
    const quint32 miniFatCount = u32(0x40);
    if (miniFatCount > sectorCount_) return false;
    if (miniFatCount > 0) {
        const std::optional<QByteArray> table = read(u32(0x3C), quint64(miniFatCount) * sectorSize_);
        if (!table) return false;
        miniFat_.resize(size_t(table->size() / 4));
        for (size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = qFromLittleEndian<quint32>(table->constData() + 4 * i);
    }
    const Entry& root = entries_.front();
    if (root.size > 0) {
        const std::optional<QByteArray> mini = read(root.start, root.size);
        if (!mini) return false;
        miniStream_ = mini->left(root.size);
    }

    // Every stream, each in the sectors of its own.
    std::vector<bool> miniUsed(size_t(quint64(miniStream_.size()) / MiniSectorSize), false);
    for (const Entry& e : entries_) {
        if (e.type != 2 || e.size == 0) continue;  // an empty stream has no sectors
        if (e.size < MiniStreamCutoff) {
            const auto sectors = walk(e.start, miniFat_, miniUsed.size(), miniUsed);
            // A stream of 100 bytes needs two mini sectors: 64 falls short, 128 is enough.
            if (!sectors || sectors->size() * MiniSectorSize < e.size) return false;
        } else if (!read(e.start, e.size)) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> CompoundFile::streamOf(const Entry& entry) const {
    if (entry.size == 0) return QByteArray();
    const bool mini = entry.size < MiniStreamCutoff;
    const std::vector<quint32>& links = mini ? miniFat_ : fat_;
    const quint64 size = mini ? MiniSectorSize : sectorSize_;
    const quint64 count = mini ? quint64(miniStream_.size()) / MiniSectorSize : sectorCount_;
    // Starts afresh on each call, so the same stream can be read repeatedly; here it only stops a
    // chain that loops.
    std::vector<bool> used(size_t(count), false);
    const auto sectors = walk(entry.start, links, count, used);
    if (!sectors) return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(sectors->size() * size));
    for (quint32 s : *sectors) {
        const char* from = mini ? miniStream_.constData() + quint64(s) * size : data_.constData() + (quint64(s) + 1) * size;
        out.append(from, qsizetype(size));
    }
    if (quint64(out.size()) < entry.size) return std::nullopt;
    // Drops the padding of the last sector: a 100-byte stream was copied as 128 bytes.
    out.truncate(qsizetype(entry.size));
    return out;
}

std::optional<QByteArray> CompoundFile::stream(const QStringList& names) const {
    if (!valid_) return std::nullopt;
    // The order of the directory decides which entry wins, not the order of `names`.
    for (const Entry& e : entries_)
        if (e.type == 2 && names.contains(e.name, Qt::CaseInsensitive)) return streamOf(e);
    return std::nullopt;
}

}  // namespace sheet::detail
