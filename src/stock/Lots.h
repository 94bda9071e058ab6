#pragma once
// Lot helpers of the stock engine: an article's last lot and the removal of
// its empty lots.
#include "platform/db/Recordset.h"
#include <QString>

namespace stock {

// Lot numbers of an article stay below this one; the last lot is the
// highest number under it.
inline constexpr int kLotLimit = 32000;

// The article's highest lot below kLotLimit, with lots standing on it; 0
// with no current row when the lot table is empty; -1 after a message when
// the article has no such lot.
int Dernier_Lot(const QString& code, db::Recordset& lots);

// Deletes the article's lots holding 0, except its highest lot (the shared
// lot record set must be open). Failures are shown; the caller carries on.
void DELETE_LOT0(const QString& code);

}  // namespace stock
