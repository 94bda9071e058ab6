#pragma once
// The movement row of an exit or a return, appended through Mvt_RS_TMVTS.
#include <QString>
#include <optional>

namespace stock {

// Appends one "S" row of MvtParams' article, date, references and nature.
// Without a lot the row keeps the table's default lot and destination;
// with one, the destination site and location are written empty. Database
// errors are thrown, the pending row abandoned.
void appendExitRow(double qte, double pu, std::optional<int> lot, const QString& site, const QString& mag1);

}  // namespace stock
