#include "settings/ArchiveCheck.h"

#include "platform/db/Value.h"
#include "settings/SettingsTables.h"
#include "shell/Translation.h"
#include "stock/SoundValues.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <utility>

namespace settings {

namespace {

// The movement counter is a Long that must still go on after the highest
// restored number.
constexpr long long kFirstNumber = 1;
constexpr long long kLastNumber = 2147483646;

const QString kNumber = QStringLiteral("TMVTS_NUM");
const QString kKind = QStringLiteral("TMVTS_CODMVT");

// The columns a movement cannot do without. The unit price may be absent.
bool required(const QString& field) {
    static const QSet<QString> names = {kNumber,
                                        QStringLiteral("TMVTS_CODART"),
                                        kKind,
                                        QStringLiteral("TMVTS_DATE"),
                                        QStringLiteral("TMVTS_QTE"),
                                        QStringLiteral("TMVTS_LOT")};
    return names.contains(field);
}

// Entry, exit, buffer-stock refill, transfer.
bool knownKind(const QString& kind) {
    return kind == QLatin1String("E") || kind == QLatin1String("S") || kind == QLatin1String("T") ||
           kind == QLatin1String("D");
}

QString tr(const char* text) { return shell::TRAD(QString::fromUtf8(text)); }

// The values an integer field holds; the movement number, those the
// counter can go on from.
std::pair<long long, long long> integerRange(const db::FieldDef& f) {
    if (f.name == kNumber) return {kFirstNumber, kLastNumber};
    switch (f.type) {
    case db::FieldType::Byte: return {0, 255};
    case db::FieldType::Integer: return {-32768, 32767};
    default: return {-2147483648LL, 2147483647LL};
    }
}

// The most characters a text field holds.
int textSize(const db::FieldDef& f) { return f.size > 0 ? f.size : 255; }

// The longest stored value of the field that is read at all: a text field's
// size; for the other fields, more than any sound number or date takes as
// text. The length is measured in the file first, so that a huge value is
// told without being read into the program.
int longestRead(const db::FieldDef& f) {
    return f.type == db::FieldType::Text || f.type == db::FieldType::Memo ? textSize(f) : 255;
}

// What is wrong with one stored value of the field; empty when it is sound.
// `type` is SQLite's own name of the value's storage class; `v` is the value,
// null when it is longer than longestRead().
QString valueDefect(const db::FieldDef& f, const QString& type, const db::Value& v) {
    if (type == QLatin1String("null")) return required(f.name) ? tr("est vide") : QString();
    switch (f.type) {
    case db::FieldType::Text:
    case db::FieldType::Memo: {
        if (type != QLatin1String("text")) return tr("n'est pas un texte");
        const int size = textSize(f);
        if (v.isNull() || v.str().toUcs4().size() > size) return tr("dépasse %1 caractères").arg(size);
        if (f.name == kKind && !knownKind(v.str())) return tr("est un type de mouvement inconnu (%1)").arg(v.str());
        return {};
    }
    case db::FieldType::Byte:
    case db::FieldType::Integer:
    case db::FieldType::Long:
    case db::FieldType::Counter: {
        if (type != QLatin1String("integer")) return tr("n'est pas un nombre entier");
        const auto [low, high] = integerRange(f);
        const long long n = v.toInt64();
        return n < low || n > high ? tr("hors de la plage %1 à %2").arg(low).arg(high) : QString();
    }
    case db::FieldType::Single:
    case db::FieldType::Double:
    case db::FieldType::Currency:
        if (type != QLatin1String("integer") && type != QLatin1String("real")) return tr("n'est pas un nombre");
        if (!std::isfinite(v.toDouble())) return tr("n'est pas un nombre fini");
        // The bounds of any quantity or price the stock engine writes.
        return stock::soundValue(v.toDouble())
                   ? QString()
                   : tr("hors de la plage %1 à %2").arg(-stock::kValueLimit, 0, 'f', 0).arg(stock::kValueLimit, 0, 'f', 0);
    case db::FieldType::Boolean:
        return type == QLatin1String("integer") ? QString() : tr("n'est pas une valeur oui/non");
    case db::FieldType::DateTime: {
        QDateTime date;
        if (type != QLatin1String("text") || !db::parseCanonicalDate(v.str(), date)) return tr("n'est pas une date");
        // The days a movement written by the stock engine may carry.
        const QDate first = stock::firstMovementDate(), last = stock::lastMovementDate();
        return date.date() < first || date.date() > last
                   ? tr("hors de la plage %1 à %2")
                         .arg(first.toString(QStringLiteral("dd/MM/yyyy")), last.toString(QStringLiteral("dd/MM/yyyy")))
                   : QString();
    }
    }
    return {};
}

// The first defect found in the rows stops the reading.
struct Found {
    QString defect;
};

}  // namespace

QString archiveDefect(db::Database& product, const QString& alias) {
    // A truncated or damaged file is told before its rows are read.
    const auto integrity = product.rows(QStringLiteral("PRAGMA %1.quick_check(1)").arg(alias));
    const QString verdict = integrity.empty() ? QString() : integrity.front().front().str();
    if (verdict != QLatin1String("ok")) return tr("le fichier est endommagé (%1)").arg(verdict);

    static const std::vector<db::TableDef> tables = archiveTables();
    const db::TableDef& movements = tables.front();
    const auto table = product.rows(
        QStringLiteral("SELECT type, sql FROM %1.sqlite_master WHERE name = ? COLLATE NOCASE").arg(alias), {movements.name});
    if (table.empty() || table.front()[0].str() != QLatin1String("table") ||
        !table.front()[1].str().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return tr("la table %1 est absente").arg(movements.name);
    QSet<QString> present;
    for (const auto& column : product.rows(QStringLiteral("PRAGMA %1.table_info(%2)").arg(alias, movements.name)))
        present.insert(column[1].str().toUpper());
    QStringList read;
    for (const db::FieldDef& f : movements.fields) {
        if (!present.contains(f.name.toUpper())) return tr("la colonne %1 est absente").arg(f.name);
        // "+" keeps the layer from typing the value by the declared column
        // type: the stored value itself is checked. SQLite measures its
        // length first: a value far longer than the field is never copied
        // into the program.
        read << QStringLiteral("typeof(a.%1), CASE WHEN length(a.%1) <= %2 THEN +a.%1 END")
                    .arg(f.name)
                    .arg(longestRead(f));
    }

    long long line = 0;
    try {
        product.eachRow(QStringLiteral("SELECT %1 FROM %2.%3 a").arg(read.join(QStringLiteral(", ")), alias, movements.name),
                        {}, [&](const std::vector<db::Value>& row) {
                            ++line;
                            // The row is named by its number when that is sound.
                            const QString number = valueDefect(movements.fields.front(), row[0].str(), row[1]);
                            const QString which = number.isEmpty() ? tr("mouvement n° %1").arg(row[1].toInt64())
                                                                   : tr("ligne %1").arg(line);
                            for (size_t i = 0; i < movements.fields.size(); ++i) {
                                const db::FieldDef& f = movements.fields[i];
                                const QString defect = valueDefect(f, row[2 * i].str(), row[2 * i + 1]);
                                if (!defect.isEmpty())
                                    throw Found{which + QStringLiteral(", ") + f.name + QLatin1Char(' ') + defect};
                            }
                        });
    } catch (const Found& found) {
        return found.defect;
    }
    const db::Value twice = product.scalar(
        QStringLiteral("SELECT %1 FROM %2.%3 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1").arg(kNumber, alias, movements.name));
    if (!twice.isNull()) return tr("le mouvement n° %1 y figure plusieurs fois").arg(twice.toInt64());
    return {};
}

}  // namespace settings
