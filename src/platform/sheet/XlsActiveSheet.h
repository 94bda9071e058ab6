#pragma once
// Which sheet of an .xls workbook is active when it opens. The cell reader
// (freexl) does not tell it, so it is read here from the workbook's global
// records: the sheet list (BOUNDSHEET) and the window record (WINDOW1) that
// holds the index of the selected tab.

#include <QByteArray>
#include <QString>

namespace sheet::detail {

// The name of the active sheet, read from the workbook's stream, or an empty
// text when the stream does not tell it in a form read here (the caller then
// takes the first sheet).
QString xlsActiveSheetName(const QByteArray& stream);

}  // namespace sheet::detail
