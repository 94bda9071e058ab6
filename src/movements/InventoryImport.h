#pragma once
// The import of counted quantities from the workbook "Artilst0_Inventaire"
// of the program folder (.xls, else .xlsx): its active sheet gives article
// codes in column A from row 2 down to the first empty cell, and their
// counts in the column headed "QTEINV" among columns A to S. Each count goes
// into the counting-sheet line of its article; an empty count clears it.

#include <QString>

namespace movements {

// The workbook's name as the messages give it.
inline const QString kInventoryWorkbook = QStringLiteral("Artilst0_Inventaire.xls");

// The workbook found in the folder (the ".xls" one first, else the ".xlsx"
// one, letter case ignored), or an empty text.
QString inventoryWorkbookIn(const QString& folder);

// The click of "Import du calcul Excel", with its questions and messages.
// The whole sheet is read first; the counts are then written in one
// transaction of the local work database. Rows whose article has several
// lines on the counting sheet, or whose count is no number, are passed over
// and listed in one message at the end (the first twenty by their row, then
// how many more). The file is never changed.
void importCountedQuantities();

}  // namespace movements
