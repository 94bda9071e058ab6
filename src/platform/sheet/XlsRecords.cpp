#include "XlsRecords.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace sheet::detail {

namespace {

enum : quint16 {
    Bof = 0x0809,
    Dimension = 0x0200,
    BoundSheet = 0x0085,
    Format = 0x041E,
    FormatOld = 0x001E,
    Label = 0x0204,
    LabelOld = 0x0004,
    RichString = 0x00D6,
    SharedStrings = 0x00FC,
    Continue = 0x003C,
    Eof = 0x000A,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
};

// The records that each hold one cell (in BIFF8 and in the older versions).
bool isCellRecord(quint16 type) {
    switch (type) {
    case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005: case 0x0006: case 0x007E: case 0x00D6:
    case 0x00FD: case 0x0201: case 0x0202: case 0x0203: case 0x0204: case 0x0205: case 0x0206: case 0x027E:
    case 0x0406: return true;
    default: return false;
    }
}

struct Record {
    quint16 type;
    const uchar* body;
    quint16 length;
};

quint16 u16(const uchar* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const uchar* p) { return qFromLittleEndian<quint32>(p); }

// A text of `count` characters after a flags byte at `at` (BIFF8: bit 0 says
// two bytes a character), or of `count` bytes (older versions).
bool textFits(const Record& r, quint32 at, quint32 count, bool biff8) {
    if (!biff8) return at + count <= r.length;
    if (at + 1 > r.length) return false;
    const quint32 width = (r.body[at] & 1) ? 2 : 1;
    return at + 1 + count * width <= r.length;
}

// The shared texts: their count, then each text (length, flags, optional run
// count and phonetic size, characters, runs, phonetic data); a text may go on
// in the next CONTINUE record, whose first byte then gives the flags again.
class SharedTexts {
public:
    explicit SharedTexts(const std::vector<Record>& parts) : parts_(parts) {}

    bool hold() {
        if (parts_[0].length < 8) return false;
        const quint32 count = u32(parts_[0].body + 4);
        at_ = 8;
        for (quint32 i = 0; i < count; ++i) {
            quint16 length = 0;
            quint8 flags = 0;
            if (!read16(length) || !read8(flags)) return false;
            quint16 runs = 0;
            quint32 phonetic = 0;
            if ((flags & 0x08) && !read16(runs)) return false;
            if ((flags & 0x04) && !read32(phonetic)) return false;
            bool wide = flags & 1;
            for (quint32 left = length; left > 0;) {
                if (at_ == parts_[part_].length) {  // the characters go on in the next record
                    if (!next() || !read8(flags)) return false;
                    wide = flags & 1;
                }
                const quint32 room = (parts_[part_].length - at_) / (wide ? 2 : 1);
                if (room == 0) return false;
                const quint32 taken = qMin(left, room);
                at_ += taken * (wide ? 2 : 1);
                left -= taken;
            }
            if (!skip(quint64(runs) * 4 + phonetic)) return false;
        }
        return true;
    }

private:
    bool next() {
        if (part_ + 1 >= parts_.size()) return false;
        ++part_;
        at_ = 0;
        return true;
    }
    // Fixed-size fields may start in the next record, never straddle two.
    bool field(quint32 size) {
        if (at_ == parts_[part_].length && !next()) return false;
        return at_ + size <= parts_[part_].length;
    }
    bool read8(quint8& out) {
        if (!field(1)) return false;
        out = parts_[part_].body[at_++];
        return true;
    }
    bool read16(quint16& out) {
        if (!field(2)) return false;
        out = u16(parts_[part_].body + at_);
        at_ += 2;
        return true;
    }
    bool read32(quint32& out) {
        if (!field(4)) return false;
        out = u32(parts_[part_].body + at_);
        at_ += 4;
        return true;
    }
    bool skip(quint64 size) {
        while (size > 0) {
            if (at_ == parts_[part_].length && !next()) return false;
            const quint64 taken = qMin<quint64>(size, parts_[part_].length - at_);
            at_ += quint32(taken);
            size -= taken;
        }
        return true;
    }

    const std::vector<Record>& parts_;
    size_t part_ = 0;
    quint32 at_ = 0;
};

bool recordHolds(const Record& r, bool biff8) {
    switch (r.type) {
    case BoundSheet: return r.length >= 7 && textFits(r, 7, r.body[6], biff8);
    case Format:
        if (biff8) return r.length >= 4 && textFits(r, 4, u16(r.body + 2), true);
        return r.length >= 3 && textFits(r, 3, r.body[2], false);
    case FormatOld: return r.length >= 1 && textFits(r, 1, r.body[0], false);
    case Label: return r.length >= 8 && textFits(r, 8, u16(r.body + 6), biff8);
    case RichString: return r.length >= 8 && textFits(r, 8, u16(r.body + 6), biff8);
    case LabelOld: return r.length >= 8 && textFits(r, 8, r.body[7], false);
    default: return true;
    }
}

// The cells a record holds: one, or one a column of a MULRK (6 bytes each)
// or MULBLANK (2 bytes each) after its row, first column and last column.
quint64 cellsIn(const Record& r) {
    if (r.type == MulRk) return r.length > 6 ? (r.length - 6) / 6 : 0;
    if (r.type == MulBlank) return r.length > 6 ? (r.length - 6) / 2 : 0;
    return isCellRecord(r.type) ? 1 : 0;
}

// The cells a DIMENSION record makes the reader set aside: rows up to the
// last, columns up to the last, whatever the first ones.
quint64 declaredCells(const Record& r, bool biff8) {
    if (biff8) return quint64(u32(r.body + 4)) * u16(r.body + 10);
    return quint64(u16(r.body + 2)) * u16(r.body + 6);
}

}  // namespace

bool xlsDimensionsFit(const QByteArray& stream) {
    // Room for a sheet of this many cells is always allowed, and as many per
    // cell present beyond: a sheet whose few cells lie far apart still reads.
    constexpr quint64 kAlwaysAllowed = 1u << 20;
    constexpr quint64 kPerCell = 256;
    const auto* data = reinterpret_cast<const uchar*>(stream.constData());
    bool biff8 = true;
    quint64 declared = 0, present = 0;
    auto fits = [&] { return declared <= std::max(kAlwaysAllowed, kPerCell * present); };
    for (qsizetype at = 0; stream.size() - at >= 4;) {
        const Record r{u16(data + at), data + at + 4, u16(data + at + 2)};
        if (r.length > stream.size() - at - 4) return false;
        at += 4 + r.length;
        if (r.type == Bof || r.type == Eof) {
            if (!fits()) return false;
            declared = present = 0;
            if (r.type == Bof && r.length >= 2) biff8 = u16(r.body) == 0x0600;
        } else if (r.type == Dimension && r.length >= (biff8 ? 14 : 10)) {
            declared = declaredCells(r, biff8);
        } else {
            present += cellsIn(r);
        }
    }
    return fits();
}

bool xlsRecordsHold(const QByteArray& stream) {
    std::vector<Record> records;
    const auto* data = reinterpret_cast<const uchar*>(stream.constData());
    qsizetype at = 0;
    while (stream.size() - at >= 4) {  // a tail shorter than a header is padding
        const Record r{u16(data + at), data + at + 4, u16(data + at + 2)};
        if (r.length > stream.size() - at - 4) return false;
        records.push_back(r);
        at += 4 + r.length;
    }
    // The reader makes the cells of a sheet from its one DIMENSION record and
    // the shared texts from the one SST record: a second one of either, or
    // one too short, leads it to free or read what it should not.
    bool biff8 = true;
    int dimensions = 0;
    bool sharedTexts = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.type == Bof) {
            if (r.length >= 2) biff8 = u16(r.body) == 0x0600;
            dimensions = 0;
        }
        if (r.type == Dimension && (++dimensions > 1 || r.length < (biff8 ? 14 : 10))) return false;
        if (!recordHolds(r, biff8)) return false;
        if (r.type == SharedStrings) {
            if (sharedTexts) return false;
            sharedTexts = true;
            std::vector<Record> parts{r};
            for (size_t j = i + 1; j < records.size() && records[j].type == Continue; ++j) parts.push_back(records[j]);
            if (!SharedTexts(parts).hold()) return false;
        }
    }
    return true;
}

}  // namespace sheet::detail
