#pragma once
// A compound document, the container of an .xls file: sectors of 512 or 4096
// bytes chained by a table of sector links; streams shorter than 4096 bytes
// live in 64-byte mini sectors inside the root entry's own stream, chained by
// a second table. Nothing in the header or the tables is trusted: every
// sector named must lie inside the file, every chain must end within as many
// steps as the file has sectors, and every stream must be as long as its
// directory entry says.

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace sheet::detail {

class CompoundFile {
public:
    explicit CompoundFile(QByteArray data);

    // Whether the whole structure holds: header, link tables, directory, and
    // the chain of every stream the directory lists.
    bool valid() const { return valid_; }

    // The stream of the first of those names found in the directory
    // (case-blind); nullopt when none is, or the file is not valid.
    std::optional<QByteArray> stream(const QStringList& names) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;  // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint32 size = 0;
    };

    bool check();
    bool readFat();
    std::optional<QByteArray> streamOf(const Entry& entry) const;
    quint16 u16(quint64 at) const;
    quint32 u32(quint64 at) const;

    QByteArray data_;
    quint64 sectorSize_ = 512;
    quint64 sectorCount_ = 0;  // whole sectors after the header
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
    bool valid_ = false;
};

}  // namespace sheet::detail
