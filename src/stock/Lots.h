#pragma once
// Lot helpers of the stock engine: an article's lots, its last lot and the
// removal of its empty lots.
#include "platform/db/Recordset.h"
#include <QString>
#include <vector>

namespace stock {

// Lot numbers of an article stay below this one; the last lot is the
// highest number under it.
inline constexpr int kLotLimit = 32000;

// The article's highest lot below kLotLimit, with lots standing on it; 0
// with no current row when the lot table is empty; -1 after a message when
// the article has no such lot.
int Dernier_Lot(const QString& code, db::Recordset& lots);

// "ERREUR INTERNE : L'article <code> n'a pas de lot".
QString noLotText(const QString& code);

struct HeldLot {
    int lot;
    double qte;
};

// Every lot of the article in lot order, read in one statement (as a walk of
// the lot table by its key would give them).
std::vector<HeldLot> lotsOf(const QString& code);

// Deletes the article's lots holding 0, except its highest lot (the shared
// lot record set must be open). Failures are shown; the caller carries on.
void DELETE_LOT0(const QString& code);

}  // namespace stock
