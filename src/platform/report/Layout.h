#pragma once
// Lays the rows of a report out in pages: the title on the first page, the
// page header and the column headings at the top of every page, the group
// headers and footers around their rows, the detail of each row, the summary
// after the last row, the page footer at the bottom of every page. A band
// that does not fit on what is left of a page begins the next one; a group
// header is not left alone at the bottom of a page.

#include "Document.h"
#include "Program.h"

namespace report {

Document layOut(const Template& t, const Program& program, const std::vector<Row>& rows, const QDate& printDate);

}  // namespace report
