// Reading an .xlsx workbook: a zip archive of XML parts. The workbook part
// names the sheets and the active one; each sheet lists its cells, whose text
// may sit in the shared-strings part and whose number format (to tell dates
// from numbers) sits in the styles part.

#include "ExcelDates.h"
#include "Readers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>
#include <vector>
#include <zip.h>

namespace sheet::detail {

namespace {

// No part of a workbook that we read is this large once inflated (a sheet of
// a hundred thousand counted articles takes a fraction of it): a larger one
// is refused rather than filling the memory.
constexpr zip_uint64_t MaxPartSize = 64ull * 1024 * 1024;

class Archive {
public:
    explicit Archive(const QString& path) : path_(path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) failUnreadable(path, QStringLiteral("l'archive du classeur est endommagée"));
    }
    ~Archive() { zip_discard(zip_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The archive member of that name (without a leading "/"), or nullopt when absent.
    std::optional<QByteArray> part(const QString& name) const {
        const zip_int64_t index = locate(name);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            failUnreadable(path_, QStringLiteral("la partie %1 est illisible").arg(name));
        if (stat.size > MaxPartSize) failUnreadable(path_, QStringLiteral("la partie %1 est trop volumineuse").arg(name));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip_, zip_uint64_t(index), 0),
                                                               zip_fclose);
        if (!file) failUnreadable(path_, QStringLiteral("la partie %1 est illisible").arg(name));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_int64_t done = 0;
        while (done < zip_int64_t(stat.size)) {
            const zip_int64_t got = zip_fread(file.get(), data.data() + done, stat.size - zip_uint64_t(done));
            if (got <= 0) failUnreadable(path_, QStringLiteral("la partie %1 est endommagée").arg(name));
            done += got;
        }
        return data;
    }

private:
    zip_int64_t locate(const QString& name) const {
        return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    QString path_;
    zip_t* zip_ = nullptr;
};

bool isTrue(QStringView text) { return text == u"1" || text == u"true"; }

// The relationship id of an element (r:id), whatever the prefix's namespace.
QString relationshipId(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty()) return attribute.value().toString();
    return QString();
}

// Text of the escapes a workbook uses for characters XML cannot hold: _x000D_.
QString decodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 6;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

struct Relationship {
    QString id;
    QString type;    // its type URI
    QString target;  // full name of the member in the archive
};

// The relationships of a part ("" for the package itself) to other parts.
std::vector<Relationship> relationships(const Archive& archive, const QString& partName) {
    const QString folder = partName.section(QLatin1Char('/'), 0, -2);
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    const std::optional<QByteArray> data =
        archive.part(prefix + QStringLiteral("_rels/") + partName.section(QLatin1Char('/'), -1) + QStringLiteral(".rels"));
    std::vector<Relationship> out;
    if (!data) return out;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("TargetMode")) == u"External") continue;
        const QString target = a.value(QLatin1String("Target")).toString();
        out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                       QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target.mid(1) : prefix + target)});
    }
    return out;
}

// The target of the first relationship whose type ends so, or the fallback.
QString targetOfType(const std::vector<Relationship>& relations, QStringView typeEnd, const QString& fallback) {
    for (const Relationship& relation : relations)
        if (QStringView(relation.type).endsWith(typeEnd)) return relation.target;
    return fallback;
}

QString targetOfId(const std::vector<Relationship>& relations, const QString& id) {
    for (const Relationship& relation : relations)
        if (relation.id == id) return relation.target;
    return QString();
}

// The whole text of an element (<si>, <is>): its runs put together, the
// phonetic hints (<rPh>) left out.
QString richText(QXmlStreamReader& xml) {
    QString text;
    int phonetic = 0;
    const QString element = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --phonetic;
            else if (xml.name() == element) break;
        }
    }
    return decodeEscapes(text);
}

// A cell whose text sits in the shared-strings part, at that index.
struct SharedCell {
    qsizetype row = 0, column = 0;
    qsizetype index = 0;
};

// The shared texts the cells name, by index: only those are kept, so that
// a long list of texts no cell shows costs no memory. An index the list
// does not hold is absent.
QHash<qsizetype, QString> sharedStrings(const Archive& archive, const QString& name, const std::vector<SharedCell>& cells) {
    QHash<qsizetype, QString> out;
    if (cells.empty()) return out;
    QSet<qsizetype> wanted;
    for (const SharedCell& c : cells) wanted.insert(c.index);
    const std::optional<QByteArray> data = archive.part(name);
    if (!data) return out;
    QXmlStreamReader xml(*data);
    qsizetype index = 0;
    while (!xml.atEnd() && out.size() < wanted.size()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"si") continue;
        if (wanted.contains(index)) out.insert(index, richText(xml));
        else xml.skipCurrentElement();
        ++index;
    }
    return out;
}

// What each cell style (index of <xf> in <cellXfs>) shows of a number.
std::vector<DateKind> styleDateKinds(const Archive& archive, const QString& name) {
    std::vector<DateKind> out;
    const std::optional<QByteArray> data = archive.part(name);
    if (!data) return out;
    // Each written format judged once, however many styles use it.
    QHash<int, DateKind> written;
    bool inCellXfs = false;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt") {
                written.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               dateKindOfFormatCode(a.value(QLatin1String("formatCode"))));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto found = written.constFind(id);
                out.push_back(found != written.cend() ? *found : dateKindOfBuiltinFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return out;
}

// "AB12" -> column 27 (0-based); -1 when the reference has no letters.
qsizetype columnOf(QStringView reference) {
    qsizetype column = 0;
    qsizetype letters = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') break;
        column = column * 26 + (u - u'A' + 1);
        if (++letters > 3) return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

qsizetype columnLetters(QStringView reference) {
    qsizetype n = 0;
    while (n < reference.size() && reference.at(n).isLetter()) ++n;
    return n;
}

struct SheetContext {
    const std::vector<DateKind>& styles;
    bool date1904 = false;
};

QVariant cellValue(const QString& type, const QString& raw, int style, const SheetContext& context) {
    if (type == u"str" || type == u"e") return decodeEscapes(raw);
    if (type == u"b") return QVariant(isTrue(raw));
    if (type == u"d") {
        const QDateTime moment = QDateTime::fromString(raw, Qt::ISODateWithMs);
        if (moment.isValid()) return moment.time() == QTime(0, 0) && !raw.contains(QLatin1Char('T')) ? QVariant(moment.date())
                                                                                                        : QVariant(moment);
        return raw;
    }
    if (raw.isEmpty()) return QVariant();
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok) return raw;
    const DateKind kind = style >= 0 && size_t(style) < context.styles.size() ? context.styles[size_t(style)] : DateKind::None;
    return fromSerial(number, kind, context.date1904);
}

// The cells of the sheet into `book`; those of a shared text into `shared`,
// to be filled once the sheet is read.
void readCells(QXmlStreamReader& xml, const SheetContext& context, Workbook& book, std::vector<SharedCell>& shared,
               const QString& path) {
    qsizetype row = -1;
    qsizetype column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const qsizetype r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
            row = ok ? r - 1 : row + 1;
            column = -1;
            if (row < 0 || row >= MaxRows) failUnreadable(path, QStringLiteral("une ligne est hors de la feuille"));
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView reference = a.value(QLatin1String("r"));
            if (!reference.isEmpty()) {
                column = columnOf(reference);
                bool ok = false;
                const qsizetype r = reference.mid(columnLetters(reference)).toLongLong(&ok);
                if (ok) row = r - 1;
            } else {
                ++column;
            }
            if (column < 0 || column >= MaxColumns || row < 0 || row >= MaxRows)
                failUnreadable(path, QStringLiteral("une cellule est hors de la feuille"));
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
            QString raw;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    raw = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    raw = richText(xml);
                    hasValue = true;
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            if (!hasValue) continue;
            if (type == u"s") {
                bool ok = false;
                const qsizetype index = raw.toLongLong(&ok);
                if (ok && index >= 0) shared.push_back({row, column, index});
                continue;
            }
            putCell(book, row, column, type == u"inlineStr" ? QVariant(raw) : cellValue(type, raw, style, context));
        }
    }
}

void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& part) {
    if (xml.hasError())
        failUnreadable(path, QStringLiteral("la partie %1 est endommagée (%2)").arg(part, xml.errorString()));
}

}  // namespace

Workbook readXlsx(const QString& path) {
    const Archive archive(path);
    const QString workbookName =
        targetOfType(relationships(archive, QString()), u"/officeDocument", QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> workbookXml = archive.part(workbookName);
    if (!workbookXml) failUnreadable(path, QStringLiteral("ce n'est pas un classeur Excel"));

    // Sheets in their tab order, the active tab, the date system.
    struct SheetEntry {
        QString name;
        QString id;
    };
    std::vector<SheetEntry> sheets;
    int activeTab = 0;
    bool date1904 = false;
    bool firstView = true;
    QXmlStreamReader xml(*workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            date1904 = isTrue(a.value(QLatin1String("date1904")));
        } else if (xml.name() == u"workbookView" && firstView) {
            activeTab = a.value(QLatin1String("activeTab")).toInt();
            firstView = false;
        } else if (xml.name() == u"sheet") {
            sheets.push_back({a.value(QLatin1String("name")).toString(), relationshipId(a)});
        }
    }
    checkXml(xml, path, workbookName);
    if (sheets.empty()) failUnreadable(path, QStringLiteral("le classeur ne contient aucune feuille"));
    if (activeTab < 0 || size_t(activeTab) >= sheets.size()) activeTab = 0;

    const std::vector<Relationship> parts = relationships(archive, workbookName);
    const QString folder = workbookName.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    const std::vector<DateKind> styles =
        styleDateKinds(archive, targetOfType(parts, u"/styles", folder + QStringLiteral("styles.xml")));

    Workbook book;
    const SheetEntry& active = sheets[size_t(activeTab)];
    book.sheetName = active.name;
    const QString sheetPart = targetOfId(parts, active.id);
    const std::optional<QByteArray> sheetXml = sheetPart.isEmpty() ? std::nullopt : archive.part(sheetPart);
    if (!sheetXml) failUnreadable(path, QStringLiteral("la feuille « %1 » est absente du classeur").arg(active.name));
    QXmlStreamReader cells(*sheetXml);
    std::vector<SharedCell> shared;
    readCells(cells, SheetContext{styles, date1904}, book, shared, path);
    checkXml(cells, path, sheetPart);
    const QHash<qsizetype, QString> strings =
        sharedStrings(archive, targetOfType(parts, u"/sharedStrings", folder + QStringLiteral("sharedStrings.xml")), shared);
    for (const SharedCell& c : shared) {
        const auto found = strings.find(c.index);
        if (found != strings.end()) putCell(book, c.row, c.column, *found);
    }
    return book;
}

}  // namespace sheet::detail
