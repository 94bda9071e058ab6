#include "mrp/DemandFile.h"

#include "platform/db/Error.h"
#include "services/Numbers.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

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
    const QByteArray all = file.readAll();
    file.close();
    qsizetype from = 0;
    int number = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf('\r', from);
        const qsizetype next = end < 0 ? all.size() : (end + 1 < all.size() && all[end + 1] == '\n' ? end + 2 : end + 1);
        if (end < 0) end = all.size();
        const QByteArray line = all.mid(from, end - from);
        from = next;
        ++number;
        if (line.size() < 20) stop(5, number, QStringLiteral("ligne trop courte"));
        if (line.size() == 20) stop(db::err::TypeMismatch, number, QStringLiteral("quantité absente"));
        const QString quantityText = QString::fromLatin1(line.mid(20)).trimmed();
        bool ok = false;
        const double quantity = QLocale::c().toDouble(quantityText, &ok);
        if (!ok || quantity < -999999999 || quantity > 999999999)
            stop(db::err::TypeMismatch, number, QStringLiteral("quantité illisible « %1 »").arg(quantityText));
        const QString code = fromCp1252(line.left(20)).trimmed();
        if (code.isEmpty()) continue;
        take({code, quantity}, number);
    }
}

}  // namespace mrp
