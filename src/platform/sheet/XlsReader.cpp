// Reading an .xls workbook (Excel 97-2003, BIFF) through freexl.

#include "CompoundFile.h"
#include "Readers.h"
#include "XlsActiveSheet.h"
#include "XlsRecords.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace sheet::detail {

namespace {

// No workbook we read is this large: a larger file is refused rather than
// filling the memory.
constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

// The workbook stream of the file, once its compound structure and its
// records are checked whole: the cell reader is given no file whose
// structure would lead it out of its bounds.
QByteArray checkedWorkbookStream(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) failUnreadable(path, file.errorString());
    // The size is tested before readAll, so a file over the limit is never loaded; one of exactly
    // 256 MiB still passes.
    if (file.size() > MaxFileSize) failUnreadable(path, QStringLiteral("il est trop volumineux"));
    const CompoundFile compound(file.readAll());
    if (!compound.valid()) failUnreadable(path, QStringLiteral("sa structure est endommagée"));
    // Excel 97 and later name this stream "Workbook", Excel 5 and 95 name it "Book".
    const std::optional<QByteArray> stream = compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream) failUnreadable(path, QStringLiteral("ce n'est pas un classeur Excel"));
    if (!xlsRecordsHold(*stream)) failUnreadable(path, QStringLiteral("sa structure est endommagée"));
    // Runs after xlsRecordsHold because it reads fixed offsets of the DIMENSION record and relies
    // on intact records. A sheet may declare 1,048,576 cells, or 256 for each cell present if that
    // is more: with 5,000 cells present the limit is 1,280,000.
    if (!xlsDimensionsFit(*stream))
        failUnreadable(path, QStringLiteral("une feuille déclare bien plus de cellules qu'elle n'en contient"));
    return *stream;
}

// Owns the freexl handle for the length of one read, so that it is closed on each way out of
// readXls, failures included. Failed calls go through check, which reports them with the file's
// path.
class XlsFile {
public:
    explicit XlsFile(const QString& path) : path_(path) {
        const int result = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (result != FREEXL_OK) failUnreadable(path, reason(result));
    }
    ~XlsFile() {
        if (handle_) freexl_close(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    const void* handle() const { return handle_; }

    unsigned info(unsigned short what) const {
        unsigned value = 0;
        check(freexl_get_info(handle_, what, &value));
        return value;
    }

    void check(int result) const {
        if (result != FREEXL_OK) failUnreadable(path_, reason(result));
    }

private:
    static QString reason(int result) {
        switch (result) {
        case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("mémoire insuffisante");
        case FREEXL_FILE_NOT_FOUND: return QStringLiteral("il est introuvable ou inaccessible");
        case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("son jeu de caractères n'est pas pris en charge");
        default: return QStringLiteral("ce n'est pas un classeur Excel lisible (erreur %1)").arg(result);
        }
    }

    QString path_;
    const void* handle_ = nullptr;
};

// Integers become doubles, so both numeric kinds reach the workbook as one type. freexl hands
// dates and times over as text, such as "2024-03-15 08:30:00", which is parsed back here; an empty
// cell gives an invalid QVariant.
QVariant valueOf(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT: return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE: return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME: return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    default: return QVariant();
    }
}

}  // namespace

Workbook readXls(const QString& path) {
    const QByteArray stream = checkedWorkbookStream(path);
    XlsFile file(path);
    // Asked before any sheet is read, since the contents of an encrypted workbook would not make
    // sense.
    if (file.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED)
        failUnreadable(path, QStringLiteral("le classeur est protégé par un mot de passe"));
    const unsigned sheetCount = file.info(FREEXL_BIFF_SHEET_COUNT);
    if (sheetCount == 0) failUnreadable(path, QStringLiteral("le classeur ne contient aucune feuille"));

    // The active sheet, found by its name among the sheets the reader knows;
    // the first one when the file does not tell.
    const QString activeName = xlsActiveSheetName(stream);
    unsigned short index = 0;
    Workbook book;
    // The first sheet's name is stored at once, matching index 0, and both change only on a match.
    // With sheets A, B, C and B active, the loop stops at i = 1 with index 1 and name B; if no
    // name matches, A stays chosen. Of two equal names the first wins.
    for (unsigned short i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        file.check(freexl_get_worksheet_name(file.handle(), i, &name));
        const QString sheetName = QString::fromUtf8(name);
        if (i == 0) book.sheetName = sheetName;
        if (!activeName.isEmpty() && sheetName == activeName) {
            index = i;
            book.sheetName = sheetName;
            break;
        }
    }
    // Must come before the dimensions and cell calls, which take no sheet number and act on the
    // selected sheet.
    file.check(freexl_select_active_worksheet(file.handle(), index));

    unsigned rows = 0;
    unsigned short columns = 0;
    file.check(freexl_worksheet_dimensions(file.handle(), &rows, &columns));
    // The dimensions are counts, not last indexes, so rows and columns run from 0 to one less; a
    // sheet with zero of either leaves the loops without a cell.
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            file.check(freexl_get_cell_value(file.handle(), r, c, &cell));
            putCell(book, r, c, valueOf(cell));
        }
    }
    return book;
}

}  // namespace sheet::detail
