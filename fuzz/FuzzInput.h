#pragma once
// What the fuzz targets share: the bytes a target is given, as text or as a
// file, the way the program receives each kind of outside input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes read as UTF-8 text, as the program reads its files and its
// databases' texts; bytes that are no UTF-8 become replacement characters.
inline QString text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// A folder of this process, kept for the whole run, with a file written anew
// for each input.
class Scratch {
public:
    Scratch() {
        if (!dir_.isValid()) std::abort();
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& content) const {
        const QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size()) std::abort();
        return file;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace fuzz
