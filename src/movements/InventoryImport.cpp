/*
 * Brings counted quantities from a workbook in the program folder into the QTENEW column of
 * TMP_SAIINV, whose lines must already exist. The quantity column is found by its header, the rows
 * become SheetCount records, and these are matched to the table's lines by article code. Reading
 * and matching end before the first write, and the writes share one transaction. Rows refused on
 * the way do not stop the import; they are named in a closing message.
 */
#include "movements/InventoryImport.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/os/OpenWith.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "services/Numbers.h"
#include "services/ProgramFolder.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/SoundValues.h"

#include <QDir>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace movements {

namespace {

// The last column searched for the "QTEINV" header (S).
constexpr int kLastHeaderColumn = 19;
// The rows passed over that the closing message names one by one.
constexpr int kRowsNamed = 20;

// Orders codes without regard to case, so "ab1" in the workbook finds "AB1" in the table. Codes
// that differ only by case share one key and count as several lines of one article.
struct NoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return db::compareNoCase(a, b) < 0; }
};

// A cell's text without the byte-order mark that a sheet made from a text
// file can keep at the start of a cell.
QString cellText(const QVariant& v) {
    QString text = v.toString();
    // Without this a header or code that starts with the mark would look right on screen yet match
    // nothing.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// A numeric 0 is not empty: it is a real count. Text made only of blanks is not empty either, and
// countOf refuses it as a quantity.
bool isEmptyCell(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A count cell read as a number; nullopt when it holds something else.
std::optional<double> countOf(const QVariant& v) {
    // Only numbers and text can give a count; a date or a boolean cell falls to the default and
    // the row is refused.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toDouble();
    case QMetaType::QString:
        try {
            if (cellText(v).trimmed().isEmpty()) return std::nullopt;
            return services::Val_Num(cellText(v));
        } catch (const db::Error&) {
            return std::nullopt;
        }
    default: return std::nullopt;
    }
}

// The sheet's lines of each article (an article of several lines takes no
// count, so their order does not matter).
std::map<QString, std::vector<db::Value>, NoCaseLess> sheetLines() {
    std::map<QString, std::vector<db::Value>, NoCaseLess> lines;
    for (const auto& r : shell::DB_Local.rows(QStringLiteral("SELECT Codart, rowid FROM TMP_SAIINV")))
        lines[r[0].str()].push_back(r[1]);
    return lines;
}

}  // namespace

// Row 0 is the header row. Case is ignored but blanks are not, and the leftmost match wins.
std::optional<int> quantityColumnOf(const sheet::Workbook& book) {
    for (int c = 0; c < kLastHeaderColumn; ++c)
        if (cellText(book.cell(0, c)).toUpper() == QLatin1String("QTEINV")) return c;
    return std::nullopt;
}

std::vector<SheetCount> sheetCounts(const sheet::Workbook& book, int quantityColumn, int decimals) {
    std::vector<SheetCount> out;
    // The first row with an empty first cell ends the reading, so rows below a gap are not seen.
    for (int row = 1; !isEmptyCell(book.cell(row, 0)); ++row) {
        SheetCount c;
        c.row = row;
        c.code = cellText(book.cell(row, 0));
        const QVariant cell = book.cell(row, quantityColumn);
        // An empty quantity is no refusal: the count keeps the value SheetCount starts with, and
        // the import writes that to the line.
        if (!isEmptyCell(cell)) {
            const std::optional<double> qte = countOf(cell);
            if (!qte)
                c.refused = QStringLiteral("la quantité « %1 » n'est pas un nombre").arg(cell.toString().left(40));
            else if (!stock::soundValue(*qte))
                c.refused = QStringLiteral("la quantité « %1 » est hors limites").arg(*qte);
            else
                c.count = services::Format_Qte(*qte, decimals);
        }
        // Refused rows are kept in the list so that the caller can name them with their reason.
        out.push_back(std::move(c));
    }
    return out;
}

QString inventoryWorkbookIn(const QString& folder) {
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files);
    // The plain name is tried before the one ending in "x", so it wins when the folder holds both.
    // Comparing against the folder's listing finds the file whatever the case of its name, even
    // where the file system tells cases apart.
    for (const QString& wanted : {kInventoryWorkbook, kInventoryWorkbook + QLatin1Char('x')})
        for (const QString& name : files)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return {};
}

void importCountedQuantities() {
    const QString folder = services::programFolder();
    const QString path = inventoryWorkbookIn(folder);
    if (path.isEmpty()) {
        ui::MsgBox(QStringLiteral("Fichier ") + QDir(folder).filePath(kInventoryWorkbook) + QStringLiteral(" introuvable ..."),
                   ui::vbOKOnly);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Consulter la feuille Excel avant importation ?"), ui::vbYesNo) == ui::vbYes)
        os::openWithAssociatedProgram(path);
    // Asked after the optional look at the sheet and before the file is read, so changes saved in
    // the meantime are imported.
    if (ui::MsgBox(QStringLiteral("Effectuer l'importation de la feuille Excel ?"), ui::vbOKCancel) != ui::vbOK) return;

    // The sheet as the file holds it now, read whole before anything is written.
    sheet::Workbook book;
    try {
        book = sheet::readWorkbook(path);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("La feuille Excel a été fermée, l'opération est interrompue ...") + QLatin1Char('\n') +
                       QString::fromStdString(e.what()),
                   ui::vbOKOnly);
        return;
    }
    const std::optional<int> quantityColumn = quantityColumnOf(book);
    if (!quantityColumn) {
        ui::MsgBox(QStringLiteral("Colonne QTEINV non trouvée ..."), ui::vbOKOnly);
        return;
    }

    ui::Hourglass hourglass;
    const auto lines = sheetLines();
    std::map<qint64, db::Value> counts;  // by sheet line; a later row of the same code decides
    QStringList passedOver;
    for (const SheetCount& c : sheetCounts(book, *quantityColumn, shell::ParamG.Par_NBRDEC)) {
        const auto found = lines.find(c.code);
        // A code that has no line in the counting sheet is skipped and does not appear in the
        // closing message.
        if (found == lines.end()) continue;
        // Rows are counted from 0 here, so row 1 is shown as "ligne 2", its number in the
        // spreadsheet.
        const QString where = QStringLiteral("ligne %1, %2 : ").arg(c.row + 1).arg(c.code);
        // One count cannot be shared out among several lines, so none of them is changed.
        if (found->second.size() > 1) {
            passedOver << where + QStringLiteral("l'article a plusieurs lignes de comptage");
            continue;
        }
        if (!c.refused.isEmpty()) {
            passedOver << where + c.refused;
            continue;
        }
        // Reached only by accepted rows: if a code has 10 and further down 12, 12 is written, but
        // if the later row is refused, 10 stands.
        counts[found->second.front().toLong()] = c.count;
    }
    {
        // The commit is reached only after every update has gone through.
        db::Transaction tx;
        for (const auto& [line, count] : counts)
            shell::DB_Local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = ? WHERE rowid = ?"),
                                    {count, db::Value(line)}, db::Exec::FailOnError);
        tx.commit();
    }
    if (passedOver.isEmpty()) return;
    // With 27 rows passed over, others is 7: the list is cut to 20 and gains a line for the other
    // 7. It then holds 21 entries, so the total in the message is computed as 7 + 20 and not from
    // its size.
    const qsizetype others = passedOver.size() - kRowsNamed;
    if (others > 0) {
        passedOver.resize(kRowsNamed);
        passedOver << QStringLiteral("... et %1 autres lignes").arg(others);
    }
    ui::MsgBox(QStringLiteral("Lignes non importées (%1) :").arg(others > 0 ? others + kRowsNamed : passedOver.size()) +
                   QLatin1Char('\n') + passedOver.join(QLatin1Char('\n')),
               ui::vbOKOnly);
}

}  // namespace movements
