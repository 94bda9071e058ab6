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

// Whether each sheet's DIMENSION record asks for no more room than the
// cells the sheet holds justify: the reader sets aside a cell for every
// row and column the record declares, so a small file could otherwise
// take gigabytes. The stream's records are taken to hold (xlsRecordsHold).
bool xlsDimensionsFit(const QByteArray& stream);

}  // namespace sheet::detail
