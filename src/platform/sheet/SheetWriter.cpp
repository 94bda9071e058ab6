/*
 * Writes rows of values to a one-sheet .xlsx file through libxlsxwriter. writeXlsx() checks the
 * target and the dimensions, builds the workbook in a temporary file of the same folder, closes it
 * and renames it over the target. Book owns the library's workbook and the three date formats;
 * SheetWriter turns each QVariant into a cell and reports the kind of date written, from which the
 * column widths are chosen. Every failure is thrown as std::runtime_error, and the destructors
 * then close the workbook and delete the temporary file.
 */
#include "SheetWriter.h"

#include "ExcelDates.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace sheet {

namespace {

constexpr qsizetype MaxRows = 1048576;
constexpr qsizetype MaxColumns = 16384;
// Compared with QString::size(), so it counts UTF-16 units, not bytes.
constexpr qsizetype MaxTextLength = 32767;

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Row and column are 0-based. Letters have no zero digit, hence the n - 1 at each step: column 27
// starts with n = 28, gives B, then n = 1 gives A, so row 0 is "AB1".
QString cellName(qsizetype row, qsizetype column) {
    QString letters;
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters + QString::number(row + 1);
}

// Why the library could not write, in words for the user.
QString reasonOf(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("mémoire insuffisante");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("le fichier ne peut pas être créé");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("un fichier de travail temporaire ne peut pas être écrit");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("l'écriture sur le disque a échoué (disque plein ?)");
    default:
        return QStringLiteral("erreur %1 de l'écriture (%2)").arg(int(error)).arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

// Returns a fragment that follows a colon in the caller's message, hence no capital and no full
// stop; errors that do not concern the name fall back on reasonOf().
QString sheetNameProblem(lxw_error error) {
    switch (error) {
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED: return QStringLiteral("il dépasse 31 caractères");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER: return QStringLiteral("il contient l'un des caractères [ ] : * ? / \\");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("il commence ou finit par une apostrophe");
    default: return reasonOf(error);
    }
}

// One workbook being written; closed (and its memory freed) on every path.
class Book {
public:
    explicit Book(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        book_ = workbook_new(name.constData());
        if (!book_) fail(QStringLiteral("Impossible de créer le fichier Excel « %1 ».").arg(path));
        dateFormat_ = numberFormat("dd/mm/yyyy");
        dateTimeFormat_ = numberFormat("dd/mm/yyyy hh:mm:ss");
        timeFormat_ = numberFormat("hh:mm:ss");
    }
    // Reached with book_ still set when an exception unwinds before close(). workbook_close() is
    // also what frees the workbook, so it is called even though the file is then discarded.
    ~Book() {
        if (book_) workbook_close(book_);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    lxw_workbook* get() const { return book_; }
    lxw_format* formatOf(DateKind kind) const {
        switch (kind) {
        case DateKind::Date: return dateFormat_;
        case DateKind::DateTime: return dateTimeFormat_;
        case DateKind::Time: return timeFormat_;
        case DateKind::None: break;
        }
        // A null format tells the library to write the cell without one.
        return nullptr;
    }
    lxw_error close() {
        lxw_workbook* book = book_;
        // Cleared first so that the destructor does not close the workbook a second time. After
        // this call the worksheet and the formats are gone too, so nothing may be written any
        // more.
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    lxw_format* numberFormat(const char* code) {
        // The workbook owns the format and frees it on closing; it must not be freed here.
        lxw_format* format = workbook_add_format(book_);
        format_set_num_format(format, code);
        return format;
    }

    lxw_workbook* book_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
    lxw_format* timeFormat_ = nullptr;
};

// Width, in characters, that a column of dates needs to show them whole.
double widthFor(DateKind kind) {
    switch (kind) {
    case DateKind::Date: return 11;
    case DateKind::DateTime: return 19;
    case DateKind::Time: return 9;
    case DateKind::None: break;
    }
    return 0;
}

class SheetWriter {
public:
    SheetWriter(Book& book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

    // Writes one value; returns what kind of date it wrote, if any.
    DateKind write(lxw_row_t row, lxw_col_t column, const QVariant& value) {
        // Nothing is written for a missing value, so the cell stays empty.
        if (!value.isValid() || value.isNull()) return DateKind::None;
        lxw_error error = LXW_NO_ERROR;
        DateKind written = DateKind::None;
        switch (value.typeId()) {
        case QMetaType::Bool: error = worksheet_write_boolean(sheet_, row, column, value.toBool(), nullptr); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Float:
        case QMetaType::Double: {
            const double number = value.toDouble();
            // A cell cannot hold NaN or an infinity as a number, so these are written as their
            // text.
            error = std::isfinite(number) ? worksheet_write_number(sheet_, row, column, number, nullptr)
                                          : writeText(row, column, value.toString());
            break;
        }
        case QMetaType::QDate: written = writeDate(row, column, value.toDate(), QTime(0, 0), DateKind::Date, error); break;
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            written = writeDate(row, column, moment.date(), moment.time(), DateKind::DateTime, error);
            break;
        }
        case QMetaType::QTime: {
            const QTime time = value.toTime();
            if (time.isValid()) {
                // A time alone is a fraction of a day, with no date part: 18:00 is 64800000 /
                // 86400000 = 0.75. An invalid time leaves the cell empty.
                error = worksheet_write_number(sheet_, row, column, time.msecsSinceStartOfDay() / 86400000.0,
                                               book_.formatOf(DateKind::Time));
                written = DateKind::Time;
            }
            break;
        }
        default: error = writeText(row, column, value.toString()); break;
        }
        // The branches above only record their error, so that the message naming the cell is built
        // in one place.
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("La cellule %1 ne peut pas être écrite : %2.").arg(cellName(row, column), reasonOf(error)));
        return written;
    }

private:
    lxw_error writeText(lxw_row_t row, lxw_col_t column, const QString& text) {
        if (text.isEmpty()) return LXW_NO_ERROR;
        // Measured before the escaping below, which can lengthen the text.
        if (text.size() > MaxTextLength)
            fail(QStringLiteral("La cellule %1 contient plus de 32 767 caractères, ce qu'un classeur Excel ne peut pas "
                                "contenir.")
                     .arg(cellName(row, column)));
        // A workbook writes characters XML cannot hold as _xHHHH_; text that
        // looks like such an escape has its underscore escaped, so that it
        // reads back as it was typed.
        static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
        const QString kept = QString(text).replace(escapeLike, QStringLiteral("_x005F_"));
        return worksheet_write_string(sheet_, row, column, kept.toUtf8().constData(), nullptr);
    }

    // The returned kind says whether a date cell was written, so the library's error has to come
    // back through `error`. An invalid date writes nothing and leaves `error` untouched.
    DateKind writeDate(lxw_row_t row, lxw_col_t column, const QDate& date, const QTime& time, DateKind kind,
                       lxw_error& error) {
        if (!date.isValid()) return DateKind::None;
        // Whole days plus the fraction of the day: 2 January 1900 at 18:00 is 2.75.
        const std::optional<double> serial = toSerial(date, time);
        if (!serial) {  // before 1900: kept as text rather than lost
            const QString format = kind == DateKind::Date ? QStringLiteral("dd/MM/yyyy")
                                                          : QStringLiteral("dd/MM/yyyy HH:mm:ss");
            error = writeText(row, column, QDateTime(date, time).toString(format));
            // The cell holds text, so it must not count as a date when the column's width is
            // chosen.
            return DateKind::None;
        }
        error = worksheet_write_number(sheet_, row, column, *serial, book_.formatOf(kind));
        return kind;
    }

    Book& book_;
    lxw_worksheet* sheet_;
};

// Run before any file is created, so that the common mistakes get a precise message and leave
// nothing behind.
void checkTarget(const QString& path) {
    const QFileInfo target(path);
    if (path.trimmed().isEmpty()) fail(QStringLiteral("Aucun nom de fichier n'est donné pour le fichier Excel."));
    if (target.isDir()) fail(QStringLiteral("« %1 » est un dossier, pas un fichier.").arg(path));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) fail(QStringLiteral("Le dossier « %1 » n'existe pas.").arg(folder.filePath()));
    // Renaming over a file depends on the rights of its folder, not on its own, so without this
    // test a write-protected file would be replaced.
    if (target.exists() && !target.isWritable())
        fail(QStringLiteral("Le fichier « %1 » est protégé en écriture.").arg(path));
}

}  // namespace

void writeXlsx(const QString& path, const QString& sheetName, const std::vector<std::vector<QVariant>>& rows) {
    checkTarget(path);
    // These limits also make the later casts to lxw_row_t and lxw_col_t lossless. Rows may differ
    // in length, so each one is measured.
    if (qsizetype(rows.size()) > MaxRows)
        fail(QStringLiteral("Trop de lignes pour un classeur Excel : %1 (au plus 1 048 576).").arg(rows.size()));
    for (const auto& row : rows)
        if (qsizetype(row.size()) > MaxColumns)
            fail(QStringLiteral("Trop de colonnes pour un classeur Excel : %1 (au plus 16 384).").arg(row.size()));

    // The workbook is written beside its final name and takes that name only
    // once complete, so that a failure leaves any earlier file as it was.
    const QFileInfo target(path);
    // Read now, because after the rename the path names the new file and the earlier rights are
    // lost.
    const std::optional<QFile::Permissions> permissions =
        target.exists() ? std::optional(target.permissions()) : std::nullopt;
    // The same folder means the same file system, which rename() needs to swap the file in one
    // step.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    if (!partial.open())
        fail(QStringLiteral("Impossible d'écrire dans le dossier « %1 » : %2.")
                 .arg(target.absolutePath(), partial.errorString()));
    // Only the name is needed from here on, as the library opens the file itself. The file stays
    // on disk until `partial` is destroyed.
    partial.close();

    // Declared after `partial`, so destroyed before it: on a failure the workbook is closed first
    // and its file is deleted afterwards.
    Book book(partial.fileName());
    const QString name = sheetName.isEmpty() ? QStringLiteral("Feuille1") : sheetName;
    const QByteArray utf8Name = name.toUtf8();
    // Validated separately because workbook_add_worksheet() only returns null on a bad name,
    // without the reason.
    if (const lxw_error error = workbook_validate_sheet_name(book.get(), utf8Name.constData()); error != LXW_NO_ERROR)
        fail(QStringLiteral("Le nom de feuille « %1 » n'est pas accepté par Excel : %2.")
                 .arg(name, sheetNameProblem(error)));
    lxw_worksheet* worksheet = workbook_add_worksheet(book.get(), utf8Name.constData());
    if (!worksheet) fail(QStringLiteral("Impossible de créer la feuille « %1 ».").arg(name));

    SheetWriter writer(book, worksheet);
    // Widest kind of date met so far in each column. It grows only when a date turns up, so
    // columns without dates keep the default width.
    std::vector<DateKind> columnDates;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const DateKind kind = writer.write(lxw_row_t(r), lxw_col_t(c), rows[r][c]);
            if (kind == DateKind::None) continue;
            if (columnDates.size() <= c) columnDates.resize(c + 1, DateKind::None);
            // A column with a time, then a date and time, then a date goes from 9 to 19 and stays
            // there, since 11 is not wider.
            if (widthFor(kind) > widthFor(columnDates[c])) columnDates[c] = kind;
        }
    }
    for (size_t c = 0; c < columnDates.size(); ++c)
        if (columnDates[c] != DateKind::None)
            worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), widthFor(columnDates[c]), nullptr);

    // The library assembles the file on closing, so errors such as a full disk show up here. The
    // rename has to wait for this success.
    if (const lxw_error error = book.close(); error != LXW_NO_ERROR)
        fail(QStringLiteral("Impossible d'écrire le fichier Excel « %1 » : %2.").arg(path, reasonOf(error)));
    // If the rename fails, auto-removal is still on and the temporary file is deleted.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QStringLiteral("Impossible de remplacer le fichier « %1 ».").arg(path));
    partial.setAutoRemove(false);  // it is the workbook now
    // The temporary file was private to us; the workbook gets the rights an
    // earlier file of that name had, or those of any new file.
    if (permissions) {
        QFile::setPermissions(path, *permissions);
    } else {
        // The mask can only be read by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the workbook gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
    }
}

}  // namespace sheet
