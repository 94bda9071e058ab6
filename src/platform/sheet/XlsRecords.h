#pragma once
// The records of an .xls workbook stream checked before the cell reader
// (freexl) is given the file: that reader trusts the lengths it finds, so
// every record must lie within the stream, and every text the reader copies
// (sheet names, number formats, text cells, the shared texts) within its
// record, or within the records that continue it; the records the reader
// builds a table from (a sheet's dimensions, the shared texts) come once.

#include <QByteArray>

namespace sheet::detail {

bool xlsRecordsHold(const QByteArray& stream);

}  // namespace sheet::detail
