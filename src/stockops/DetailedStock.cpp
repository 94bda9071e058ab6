/*
 * Reads and corrects the lot and location detail of one article straight in SQL. lotLines joins
 * each lot with the references and date of its newest entry; the other three functions write, each
 * in one transaction that takes the write lock before it reads, so what they check is still true
 * when they write. placeRow finds a loaded location again under that lock, and a place that no
 * longer matches ends the whole batch by an exception, with nothing committed.
 */
#include "stockops/DetailedStock.h"

#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "platform/db/Error.h"
#include "stock/Emplacement.h"
#include "stockops/PlaceText.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace stockops {

using shell::DB_Stock;

std::vector<LotLine> lotLines(const QString& codart) {
    std::vector<LotLine> lots;
    db::ReadScope scope(DB_Stock);
    for (const auto& r : DB_Stock.rows(QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = ? "
                                                      "ORDER BY TARTIS_LOT"),
                                       {codart}))
        lots.push_back({static_cast<int>(r[0].toInt64()), r[1].toDouble()});
    if (lots.empty()) return lots;
    std::unordered_map<int, size_t> byLot;
    for (size_t i = 0; i < lots.size(); ++i) byLot.emplace(lots[i].lot, i);
    // The entries, newest first, read once: the first of each lot is its
    // newest. Only their numbers are read for every entry; the references and
    // dates only for the entries kept.
    std::unordered_map<qint64, size_t> newest;  // entry number -> its lot's line
    std::vector<bool> found(lots.size(), false);
    DB_Stock.eachRow(QStringLiteral("SELECT TMVTS_LOT, TMVTS_NUM FROM TMVTS WHERE TMVTS_CODART = ? "
                                    "AND TMVTS_CODMVT = 'E' ORDER BY TMVTS_DATE DESC, TMVTS_NUM DESC"),
                     {codart}, [&](const std::vector<db::Value>& r) {
                         // Entries of lots without a TARTIS row, and older entries of a lot
                         // already served, are passed over. If lot 3 has entries 41 and 57 of the
                         // same date, 57 comes first and is kept.
                         const auto it = byLot.find(static_cast<int>(r[0].toInt64()));
                         if (it == byLot.end() || found[it->second]) return;
                         found[it->second] = true;
                         newest.emplace(r[1].toInt64(), it->second);
                     });
    std::vector<qint64> numbers;
    numbers.reserve(newest.size());
    for (const auto& [number, line] : newest) numbers.push_back(number);
    // Bounds the number of parameters in one statement: 1200 entries are read as 500, 500 and 200.
    constexpr size_t kPerRead = 500;
    for (size_t from = 0; from < numbers.size(); from += kPerRead) {
        const size_t n = std::min(kPerRead, numbers.size() - from);
        db::Params params(numbers.begin() + from, numbers.begin() + from + n);
        QString marks = QStringLiteral("?");
        for (size_t i = 1; i < n; ++i) marks += QStringLiteral(", ?");
        for (const auto& r : DB_Stock.rows(QStringLiteral("SELECT TMVTS_NUM, TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS "
                                                          "WHERE TMVTS_NUM IN (%1)")
                                               .arg(marks),
                                           params)) {
            // The rows come in no set order, so the entry number leads back to the lot's line. A
            // lot without any entry is not visited here.
            LotLine& l = lots[newest.at(r[0].toInt64())];
            l.imp1 = r[1].str();
            l.imp2 = r[2].str();
            l.date = r[3].isNull() ? QDate() : r[3].toDateTime().date();
        }
    }
    return lots;
}

// Makes the physical stock equal to the sum over the locations by changing the available quantity;
// the reserved one stays. With 40 available, 10 reserved and 47 in the locations, available
// becomes 37. No location row counts as a sum of 0.
Adjustment adjustAvailable(const QString& codart, int decimals) {
    db::Transaction tx;
    DB_Stock.lockForWrite();  // no movement lands between the reads and the write
    const auto article = DB_Stock.rows(
        QStringLiteral("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?"), {codart});
    if (article.empty()) return Adjustment::ArticleGone;
    const double reserved = article[0][1].toDouble();
    const double physical = article[0][0].toDouble() + reserved;
    const double total =
        DB_Stock.scalar(QStringLiteral("SELECT COALESCE(SUM(TARTI_LOC_QTE), 0) FROM TARTI_LOC WHERE TARTI_LOC_Codart = ?"),
                        {codart})
            .toDouble();
    if (services::Arrondi(total, decimals) == services::Arrondi(physical, decimals)) return Adjustment::AlreadyEqual;
    DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = ?"),
                     {total - reserved, codart}, db::Exec::FailOnError);
    tx.commit();
    return Adjustment::Written;
}

namespace {

// The article's row of the place and lot as loaded (exact texts, no site
// read as none), the row of that number first: SQLite may give a deleted
// row's number to another article's new row. Nothing when none is left.
std::optional<stock::LocationRow> placeRow(const QString& codart, const stock::LocationRow& p) {
    // The first sort key is a comparison: 0 for the row with the loaded number, 1 for the others.
    // If rows 9 and 12 both match and 12 was loaded, 12 is returned; if 12 is gone, 9 is.
    const auto rows = DB_Stock.rows(
        QStringLiteral("SELECT rowid, TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? "
                       "AND IFNULL(TARTI_LOC_Site, '') = ? AND IFNULL(TARTI_LOC_Allee, '') = ? "
                       "AND IFNULL(TARTI_LOC_Poste, '') = ? AND TARTI_LOC_lot = ? ORDER BY rowid <> ?, rowid LIMIT 1"),
        {codart, p.site, p.allee, p.poste, p.lot, p.rowid});
    if (rows.empty()) return std::nullopt;
    stock::LocationRow found = p;
    found.rowid = rows[0][0].toInt64();
    found.qte = rows[0][1].num();
    return found;
}

db::Error placeChanged(const stock::LocationRow& p, const QString& consequence) {
    return db::Error(db::err::RecordDeleted,
                     QStringLiteral("L'emplacement (%1) vient d'être modifié ou supprimé par un autre utilisateur : %2")
                         .arg(placeText(p.site, p.allee, p.poste, p.lot), consequence));
}

}  // namespace

bool renamePlaces(const QString& codart, const std::vector<PlaceRename>& renames, db::ChangeMark& rowsMark) {
    db::Transaction tx;
    DB_Stock.lockForWrite();
    // All places are looked up before the first is renamed: a rename changes the very texts
    // placeRow searches by, and a missing place stops the batch before any update.
    std::vector<qint64> rows;
    for (const PlaceRename& r : renames) {
        const std::optional<stock::LocationRow> row = placeRow(codart, r.place);
        if (!row) throw placeChanged(r.place, QStringLiteral("aucun changement d'emplacement n'a été enregistré."));
        rows.push_back(row->rowid);
    }
    long long written = 0;
    for (size_t i = 0; i < renames.size(); ++i) {
        const PlaceRename& r = renames[i];
        // The journal holds a place as a location code, so its rows are matched on old code, site
        // and lot; the location row is reached by its number and takes aisle and position uncut.
        written += DB_Stock.execute(QStringLiteral("UPDATE TMVTS SET TMVTS_MAG1 = ? WHERE TMVTS_CODART = ? AND TMVTS_MAG1 = ? "
                                                   "AND COALESCE(TMVTS_Site1, '') = ? AND TMVTS_LOT = ?"),
                                    {stock::Code_Emplacement(r.allee, r.poste), codart, r.oldCode, r.place.site, r.place.lot},
                                    db::Exec::FailOnError);
        written += DB_Stock.execute(
            QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Allee = ?, TARTI_LOC_Poste = ? WHERE rowid = ?"),
            {r.allee, r.poste, rows[i]}, db::Exec::FailOnError);
    }
    // Under the write lock: every other connection's commit is seen here.
    const db::ChangeMark after = DB_Stock.changeMark();
    tx.commit();
    // False does not mean that the renames failed: they are committed, but the mark shows changes
    // beyond those written here. rowsMark then keeps its old value.
    if (!after.followsOnly(rowsMark, written)) return false;
    rowsMark = after;
    return true;
}

void deleteEmptyPlaces(const QString& codart, const std::vector<stock::LocationRow>& places) {
    db::Transaction tx;
    DB_Stock.lockForWrite();
    for (const stock::LocationRow& p : places) {
        const std::optional<stock::LocationRow> row = placeRow(codart, p);
        // The quantity tested is the one just read under the lock, so stock put there since the
        // list was loaded stops the deletion. Places deleted earlier in the loop come back, as the
        // commit is not reached.
        if (!row || row->qte != 0) throw placeChanged(p, QStringLiteral("aucun emplacement n'a été supprimé."));
        DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE rowid = ?"), {row->rowid}, db::Exec::FailOnError);
    }
    tx.commit();
}

}  // namespace stockops
