#pragma once
// The demand-list text file of the requirement windows: one line per demand
// row, the code in columns 1 to 20 filled with blanks, the quantity from
// column 21 as Num_SQL writes it ("12.5", ".5", "-3"), every line ended by
// CR LF, in the Windows-1252 character set (columns count bytes). A file
// that an editor saved in UTF-8 with a byte-order mark reads too: the mark
// is passed over and the columns count characters.

#include <QString>
#include <functional>
#include <vector>

namespace mrp {

struct DemandLine {
    QString code;
    double quantity = 0;
};

// The line of one row, without its end.
QByteArray demandLine(const DemandLine& row);

// Writes the rows to the file through a temporary file beside it, which
// replaces the file only once complete: a failed save leaves the earlier
// file whole. A code the character set cannot hold is refused before the
// file is touched. Throws db::Error naming the cause.
void writeDemandFile(const QString& path, const std::vector<DemandLine>& rows);

// Reads the file line by line, a block at a time (a line ends at CR LF, CR
// or LF; a last line without end is read too) and hands each line with a
// non-blank code to `take`, with its line number. A line shorter than 21
// characters or whose quantity is not a number as the file writes it (no
// grouping, no NaN or infinity) within +/-999999999 stops the reading with
// db::Error 5 or 13 naming the line and quoting at most the start of its
// quantity; the lines handed before it stay handed.
void readDemandFile(const QString& path, const std::function<void(const DemandLine& row, int lineNumber)>& take);

}  // namespace mrp
