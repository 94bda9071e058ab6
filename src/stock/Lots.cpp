/*
 * Finds the lots of an article and clears out its empty ones. Dernier_Lot moves the caller's
 * record set and leaves it on the row it found, while lotsOf reads by SQL and moves none. A
 * missing lot and a failed clean-up are reported through say(); errors in lotsOf go to its caller.
 */
#include "stock/Lots.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "shell/Translation.h"
#include "stock/EmptyLots.h"
#include "stock/G_STOCK.h"
#include "stock/HeldMessages.h"

namespace stock {

using shell::TRAD;

namespace {
bool ofArticle(db::Recordset& lots, const QString& code) {
    return db::equalNoCase(lots[QStringLiteral("TARTIS_CODART")].str(), code);
}
}  // namespace

std::vector<HeldLot> lotsOf(const QString& code) {
    std::vector<HeldLot> lots;
    for (const auto& r : shell::DB_Stock.rows(
             QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? ORDER BY TARTIS_LOT, rowid"),
             {code}))
        lots.push_back({r[0].toInt(), r[1].num()});
    return lots;
}

int Dernier_Lot(const QString& code, db::Recordset& lots) {
    if (lots.recordCount() == 0) return 0;
    // Aims just past the article's lots, on an index by code then lot, and steps back one row.
    // With lots 1, 2 and 5, the seek stops on the next article's first row and movePrevious gives
    // lot 5; with no row beyond, moveLast does the same.
    lots.seek(QStringLiteral(">="), {code, kLotLimit});
    db::idleFreeLocks();
    if (lots.noMatch()) {
        lots.moveLast();
    } else {
        lots.movePrevious();
        if (lots.bof()) lots.moveFirst();
    }
    // When the article has no lot, the row reached belongs to a neighbour, hence the check on the
    // code.
    if (ofArticle(lots, code)) return lots[QStringLiteral("TARTIS_LOT")].toInt();
    say(noLotText(code));
    return -1;
}

QString noLotText(const QString& code) {
    return TRAD(QStringLiteral("ERREUR INTERNE : L'article ")) + code + TRAD(QStringLiteral(" n'a pas de lot"));
}

void DELETE_LOT0(const QString& code) {
    try {
        if (!RS_TARTIS) throw db::Error::make(db::err::ObjectNotSet);
        deleteEmptyLots(code);
    } catch (const db::Error& e) {
        say(QStringLiteral("Procedure DELETE_LOT0    Err. ") + QString::number(e.number()) +
                       QStringLiteral("   ") + e.description() + QLatin1Char('\r') +
                       TRAD(QStringLiteral("Vous devrez contrôler votre stock sur l'article ")) + code);
    }
}

}  // namespace stock
