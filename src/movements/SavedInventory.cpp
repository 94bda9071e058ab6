/*
 * Copies counted sheet lines between the local TMP_SAIINV and the product database's TSAVEINV.
 * Saving attaches the product database to the local connection, so a single INSERT ... SELECT
 * crosses from one to the other. Restoring reads the saved rows directly, indexes their counts by
 * line key, then matches them against the sheet as it stands now. Only QTENEW is brought back;
 * book quantities and labels stay those of the current sheet.
 */
#include "movements/SavedInventory.h"

#include "movements/AttachedProduct.h"

#include "platform/db/Error.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <map>

namespace movements {

namespace {

// Serves as both the target and the source list of the save, so the two orders cannot diverge;
// DATINV is added separately, last.
const QString kSheetColumns = QStringLiteral(
    "Codart, libart, codfourn, UNITE, Allee, Poste, LOT, QTEOLD, QTENEW, CQteOld, MultiEmpl, "
    "User1, User2, User3, User4, User5, User6, User7, User8");

// A sheet line's key: article, aisle, position (letter case and trailing
// blanks ignored, as the engine compares) and lot.
struct LineKey {
    QString codart, allee, poste;
    int lot = 0;
    bool operator<(const LineKey& o) const {
        if (int c = db::compareNoCase(codart, o.codart)) return c < 0;
        if (int c = db::compareNoCase(allee, o.allee)) return c < 0;
        if (int c = db::compareNoCase(poste, o.poste)) return c < 0;
        return lot < o.lot;
    }
};

// A null lot becomes 0, so a line saved without a lot matches a sheet line with lot 0.
LineKey keyOf(const db::Value& codart, const db::Value& allee, const db::Value& poste, const db::Value& lot) {
    return {codart.str(), allee.str().trimmed(), poste.str().trimmed(), int(lot.isNull() ? 0 : lot.num())};
}

}  // namespace

void saveInventoryEntry(const QDate& date) {
    // Declared before the transaction so that it is destroyed after it, on an exception too.
    AttachedProduct product(db::AttachMode::ReadWrite);
    db::Transaction tx;
    db::Database& local = shell::DB_Local;
    local.execute(QStringLiteral("DELETE FROM %1.TSAVEINV").arg(kProduct), {}, db::Exec::FailOnError);
    local.execute(QStringLiteral("INSERT INTO %1.TSAVEINV (%2, DATINV) SELECT %2, ? FROM main.TMP_SAIINV "
                                 "WHERE trim(IFNULL(QTENEW, '')) <> ''")
                      .arg(kProduct, kSheetColumns),
                  {db::Value(date)}, db::Exec::FailOnError);
    tx.commit();
}

bool restoreInventoryEntry(const QDate& date) {
    // The half-open range finds the day's rows whatever time DATINV carries.
    const auto saved = shell::DB_Stock.rows(
        QStringLiteral("SELECT Codart, Allee, Poste, LOT, QTENEW FROM TSAVEINV WHERE DATINV >= ? AND DATINV < ? "
                       "ORDER BY Codart, Allee, Poste"),
        {db::Value(date), db::Value(date.addDays(1))});
    if (saved.empty()) return false;
    // The first saved count of each line.
    std::map<LineKey, QString> counts;
    for (const auto& r : saved)
        if (!r[4].isNull() && !r[4].str().trimmed().isEmpty()) counts.emplace(keyOf(r[0], r[1], r[2], r[3]), r[4].str());
    db::Database& local = shell::DB_Local;
    std::vector<std::pair<db::Value, db::Value>> updates;
    for (const auto& r : local.rows(QStringLiteral("SELECT rowid, Codart, Allee, Poste, LOT FROM TMP_SAIINV "
                                                   "ORDER BY Codart, Allee, Poste, LOT"))) {
        const auto found = counts.find(keyOf(r[1], r[2], r[3], r[4]));
        if (found == counts.end()) continue;
        // Converted before the transaction opens, so a count that Val_Num rejects leaves the sheet
        // untouched.
        updates.emplace_back(services::Format_Qte(services::Val_Num(found->second), shell::ParamG.Par_NBRDEC), r[0]);
    }
    db::Transaction tx;
    for (const auto& [count, row] : updates)
        local.execute(QStringLiteral("UPDATE TMP_SAIINV SET QTENEW = ? WHERE rowid = ?"), {count, row},
                      db::Exec::FailOnError);
    tx.commit();
    // True even when no sheet line matched a saved one.
    return true;
}

}  // namespace movements
