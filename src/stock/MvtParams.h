#pragma once
// The movement parameter block: what a caller hands to the stock engine for
// one movement. The caller fills every member before each call of the
// engine; the engine returns nothing through it.
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QString>

namespace stock {

struct MvtParamsBlock {
    QString Mvt_Codart;      // article code
    double Mvt_Qte = 0;      // entry: > 0 received, < 0 an earlier entry taken back
    double Mvt_PU = 0;       // entry: unit price of the received goods
    QDateTime Mvt_Date;      // date of the movement
    QString Mvt_Imp1, Mvt_Imp2;  // the two free references
    QString Mvt_Nature;      // nature code, "" when none
    QString Mvt_Site;        // "" when multi-site management is off
    QString Mvt_Allee, Mvt_Poste;
    db::Recordset* Mvt_RS_TARTI = nullptr;   // shared article record set, on the article
    db::Recordset* Mvt_RS_TMVTS = nullptr;   // shared movement record set
    db::Recordset* Mvt_RS_TARTIS = nullptr;  // shared lot record set; none without lots
};

extern MvtParamsBlock MvtParams;

// Back to an empty block; for test fixtures.
void resetMvtParams();

}  // namespace stock
