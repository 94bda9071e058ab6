/*
 * Clears out an article's used-up lots with a single delete.
 */
#include "stock/EmptyLots.h"

#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "stock/Lots.h"

namespace stock {

void deleteEmptyLots(const QString& code) {
    // With lots 1, 2 and 3 holding 0, 5 and 0, all within the limit, only lot 1 goes: lot 3 is the
    // highest.
    shell::DB_Stock.execute(
        QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_QTE = 0 AND TARTIS_LOT < "
                       "(SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_LOT <= ?)"),
        {code, code, kLotLimit}, db::Exec::FailOnError);
}

}  // namespace stock
