#include "stockops/Transfer.h"

#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "stock/Emplacement.h"
#include "stock/LocationRows.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace stockops {

using shell::DB_Stock;

namespace {

bool samePlace(const stock::LocationRow& r, const TransferPlace& p, int lot) {
    return r.site == p.site && r.allee == p.allee && r.poste == p.poste && r.lot == lot;
}

// The article's row at a place for a lot, as stored now (a missing site,
// aisle or position reads "").
std::optional<qint64> storedRow(const QString& codart, const TransferPlace& p, int lot) {
    const db::Value id = DB_Stock.scalar(
        QStringLiteral("SELECT rowid FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND COALESCE(TARTI_LOC_Site, '') = ? "
                       "AND COALESCE(TARTI_LOC_Allee, '') = ? AND COALESCE(TARTI_LOC_Poste, '') = ? "
                       "AND TARTI_LOC_lot = ? ORDER BY rowid LIMIT 1"),
        {codart, p.site, p.allee, p.poste, lot});
    if (id.isNull()) return std::nullopt;
    return id.toInt64();
}

void addToRow(qint64 rowid, double qte) {
    DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE rowid = ?"),
                     {qte, rowid}, db::Exec::FailOnError);
}

}  // namespace

std::vector<TransferStep> planTransfer(const QString& codart, const std::vector<TransferLine>& lines,
                                       const TransferPlace& destination, bool multiSite) {
    std::vector<stock::LocationRow> rows = stock::locationRows(codart);
    auto find = [&rows](const TransferPlace& p, int lot) -> stock::LocationRow* {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return samePlace(r, p, lot); });
        return it == rows.end() ? nullptr : &*it;
    };
    std::vector<TransferStep> steps;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TransferLine& line = lines[i];
        if (line.toMove == 0 || line.place == destination) continue;
        TransferStep step{i};
        if (stock::LocationRow* origin = find(line.place, line.lot)) {
            origin->qte -= line.toMove;
            if (origin->qte == 0) {
                const auto ofSite = std::count_if(lines.begin(), lines.end(),
                                                  [&](const TransferLine& l) { return l.place.site == origin->site; });
                step.askDelete = !multiSite || ofSite > 1;
            }
        } else {
            stock::LocationRow created;
            created.site = line.place.site;
            created.allee = line.place.allee;
            created.poste = line.place.poste;
            created.lot = line.lot;
            created.qte = line.held - line.toMove;
            rows.push_back(created);
        }
        if (stock::LocationRow* target = find(destination, line.lot)) {
            target->qte += line.toMove;
        } else {
            stock::LocationRow created;
            created.site = destination.site;
            created.allee = destination.allee;
            created.poste = destination.poste;
            created.lot = line.lot;
            created.qte = line.toMove;
            rows.push_back(created);
        }
        steps.push_back(step);
    }
    return steps;
}

void writeTransfer(const TransferWrite& w, const std::vector<TransferLine>& lines,
                   const std::vector<TransferStep>& steps) {
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QString mag2 = stock::Code_Emplacement(w.destination.allee, w.destination.poste);
    std::vector<qint64> toDelete;
    db::Transaction tx;
    for (const TransferStep& step : steps) {
        const TransferLine& line = lines.at(static_cast<size_t>(step.line));
        if (const auto origin = storedRow(w.codart, line.place, line.lot)) {
            addToRow(*origin, -line.toMove);
            if (step.deleteOrigin) toDelete.push_back(*origin);
        } else {
            stock::addLocationRow(w.codart, w.defaultPlace.site, w.defaultPlace.allee, w.defaultPlace.poste, line.lot,
                                  line.held - line.toMove);
        }
        if (const auto target = storedRow(w.codart, w.destination, line.lot))
            addToRow(*target, line.toMove);
        else
            stock::addLocationRow(w.codart, w.destination.site, w.destination.allee, w.destination.poste, line.lot,
                                  line.toMove);
        DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_MAG1, "
                           "TMVTS_MAG2, TMVTS_site1, TMVTS_LOT, TMVTS_Site2, TMVTS_Nature, TMVTS_IMP1, TMVTS_IMP2, "
                           "TMVTS_PU) VALUES (?, 'D', ?, ?, ?, ?, ?, ?, ?, '', '', '', ?)"),
            {w.codart, today, line.toMove, stock::Code_Emplacement(line.place.allee, line.place.poste), mag2,
             line.place.site, line.lot, w.destination.site, w.pu},
            db::Exec::FailOnError);
    }
    for (qint64 rowid : toDelete)
        DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE rowid = ? AND TARTI_LOC_QTE = 0"), {rowid},
                         db::Exec::FailOnError);
    tx.commit();
}

}  // namespace stockops
