#include "mrp/DemandFile.h"

#include "platform/db/Error.h"
#include "services/Numbers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <optional>

namespace mrp {

namespace {

// The characters of Windows-1252 from 0x80 to 0x9F (0 where it has none);
// every other byte is the Latin-1 character of the same number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<QByteArray> toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i)
            if (kHigh[i] != 0 && kHigh[i] == u) found = i;
        if (found < 0) return std::nullopt;
        out.append(char(0x80 + found));
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return out;
}

[[noreturn]] void stop(int number, int line, const QString& what) {
    throw db::Error(number, db::Error::make(number).description() + QStringLiteral(" (ligne %1 : %2)").arg(line).arg(what));
}

// A quantity as the file writes it: an optional sign, digits with a point
// as the decimal mark, an optional exponent; no grouping, no blanks inside,
// within +/-999999999.
std::optional<double> demandQuantity(const QByteArray& text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString ascii = QString::fromLatin1(text);
    if (!form.match(ascii).hasMatch()) return std::nullopt;
    const char* b = text.constData();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    double x = 0;
    const auto r = std::from_chars(b, e, x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(x) || x < -999999999 || x > 999999999) return std::nullopt;
    return x;
}

// The start of a wrong quantity, as a message quotes it.
QString quoted(const QString& text, bool cut) {
    constexpr qsizetype kShown = 40;
    QString shown = text.left(kShown);
    if (cut || text.size() > kShown) shown += QChar(0x2026);
    return shown;
}

// The lines of the file, read a block at a time: a line ends at CR LF, CR or
// LF; a last line without end counts too. A line keeps its first kKept
// bytes; what is beyond, when not blank, marks it as overlong.
class LineReader {
public:
    explicit LineReader(QFile& file) : file_(file) {}

    // Passes over the UTF-8 byte-order mark an editor may put at the very
    // start of the file; whether there was one.
    bool skipByteOrderMark() {
        if (at_ == 0 && block_.isEmpty()) fill();
        if (!block_.startsWith("\xEF\xBB\xBF")) return false;
        at_ = 3;
        return true;
    }

    bool next(QByteArray& line, bool& overlong) {
        line.clear();
        overlong = false;
        bool any = false;
        for (;;) {
            if (at_ == block_.size() && !fill()) return any;
            any = true;
            const char c = block_[at_++];
            if (c == '\n') return true;
            if (c == '\r') {
                if (at_ == block_.size()) fill();
                if (at_ < block_.size() && block_[at_] == '\n') ++at_;
                return true;
            }
            if (line.size() < kKept) line.append(c);
            else if (c != ' ' && c != '\t') overlong = true;
        }
    }

private:
    static constexpr qsizetype kKept = 4096;

    bool fill() {
        block_ = file_.read(64 * 1024);
        at_ = 0;
        return !block_.isEmpty();
    }

    QFile& file_;
    QByteArray block_;
    qsizetype at_ = 0;
};

}  // namespace

QByteArray demandLine(const DemandLine& row) {
    const std::optional<QByteArray> code = toCp1252(row.code);
    return (code ? *code : row.code.toLatin1()).leftJustified(20, ' ', true) + services::Num_SQL(row.quantity).toLatin1();
}

void writeDemandFile(const QString& path, const std::vector<DemandLine>& rows) {
    for (const DemandLine& row : rows)
        if (!toCp1252(row.code))
            throw db::Error(db::err::InvalidCall,
                            QStringLiteral("le code « %1 » contient un caractère que le fichier ne peut pas écrire").arg(row.code));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw db::Error(db::err::CannotOpenFile, QStringLiteral("impossible d'écrire « %1 » : %2").arg(path, file.errorString()));
    for (const DemandLine& row : rows) file.write(demandLine(row) + "\r\n");
    if (!file.commit())
        throw db::Error(db::err::CannotOpenFile, QStringLiteral("impossible d'écrire « %1 » : %2").arg(path, file.errorString()));
}

void readDemandFile(const QString& path, const std::function<void(const DemandLine& row, int lineNumber)>& take) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(db::err::FileNotFound, QStringLiteral("impossible de lire « %1 » : %2").arg(path, file.errorString()));
    LineReader lines(file);
    // A file that starts with the byte-order mark is in UTF-8, its columns
    // counted in characters; the others in Windows-1252, counted in bytes.
    const bool utf8 = lines.skipByteOrderMark();
    QByteArray line;
    bool overlong = false;
    int number = 0;
    while (lines.next(line, overlong)) {
        ++number;
        const QString text = utf8 ? QString::fromUtf8(line) : QString();
        if ((utf8 ? text.size() : line.size()) < 20) stop(5, number, QStringLiteral("ligne trop courte"));
        const QByteArray quantityBytes = (utf8 ? text.mid(20).toUtf8() : line.mid(20)).trimmed();
        if (quantityBytes.isEmpty() && !overlong) stop(db::err::TypeMismatch, number, QStringLiteral("quantité absente"));
        const std::optional<double> quantity = overlong ? std::nullopt : demandQuantity(quantityBytes);
        if (!quantity)
            stop(db::err::TypeMismatch, number,
                 QStringLiteral("quantité illisible « %1 »")
                     .arg(quoted(utf8 ? QString::fromUtf8(quantityBytes) : fromCp1252(quantityBytes), overlong)));
        const QString code = (utf8 ? text.left(20) : fromCp1252(line.left(20))).trimmed();
        if (code.isEmpty()) continue;
        take({code, *quantity}, number);
    }
    if (file.error() != QFileDevice::NoError)
        throw db::Error(db::err::FileNotFound, QStringLiteral("impossible de lire « %1 » : %2").arg(path, file.errorString()));
}

}  // namespace mrp
