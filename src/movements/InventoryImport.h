#pragma once
// The import of counted quantities from the workbook "Artilst0_Inventaire"
// of the program folder (.xls, else .xlsx): its active sheet gives article
// codes in column A from row 2 down to the first empty cell, and their
// counts in the column headed "QTEINV" among columns A to S. Each count goes
// into the counting-sheet line of its article; an empty count clears it.

#include "platform/db/Value.h"
#include "platform/sheet/SheetReader.h"

#include <QString>
#include <optional>
#include <vector>

namespace movements {

// The workbook's name as the messages give it.
inline const QString kInventoryWorkbook = QStringLiteral("Artilst0_Inventaire.xls");

// The workbook found in the folder (the ".xls" one first, else the ".xlsx"
// one, letter case ignored), or an empty text.
QString inventoryWorkbookIn(const QString& folder);

// The column (0-based) headed "QTEINV", letter case ignored, among columns
// A to S of the first row; nothing when there is none.
std::optional<int> quantityColumnOf(const sheet::Workbook& book);

// One row of the sheet as the import reads it: the code in column A, and
// either its count (Null for an empty cell, else the figure written with
// `decimals` decimals) or why the count is refused (no number, or a number
// that is not finite or lies beyond the quantities the program holds).
struct SheetCount {
    int row = 0;  // 0-based
    QString code;
    db::Value count = db::Value::null();
    QString refused;  // empty when the count is taken
};

// The rows from the second down to the first whose code cell is empty.
std::vector<SheetCount> sheetCounts(const sheet::Workbook& book, int quantityColumn, int decimals);

// The click of "Import du calcul Excel", with its questions and messages.
// The whole sheet is read first; the counts are then written in one
// transaction of the local work database. Rows whose article has several
// lines on the counting sheet, or whose count is refused, are passed over
// and listed in one message at the end (the first twenty by their row, then
// how many more). The file is never changed.
void importCountedQuantities();

}  // namespace movements
