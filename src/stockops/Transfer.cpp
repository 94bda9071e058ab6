/*
 * Moves quantities of an article between locations in two passes. planTransfer plays the lines on
 * an in-memory copy of the location rows and returns the steps to do, marking the origins it
 * empties so that a deletion can be proposed. writeTransfer takes those steps with their
 * deleteOrigin answers, reads the rows again under the write lock, and writes locations and
 * movements in one transaction. Both passes find rows through the same Rows index, so later lines
 * see what earlier ones changed.
 */
#include "stockops/Transfer.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "stock/Emplacement.h"
#include "stock/LocationRows.h"
#include "stockops/PlaceText.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <map>

namespace stockops {

using shell::DB_Stock;

namespace {

// The article's location rows, found by place and lot as the transfer compares
// them (exact texts; of two rows of one place and lot, the first written).
class Rows {
public:
    explicit Rows(const QString& codart) : rows_(stock::locationRows(codart)) {
        for (size_t i = 0; i < rows_.size(); ++i) remember(i);
    }

    // The pointer leads into rows_, and add may reallocate that vector: do not keep a result
    // across a call to add.
    stock::LocationRow* find(const TransferPlace& p, int lot) {
        const auto it = index_.constFind(key(p, lot));
        return it == index_.cend() ? nullptr : &rows_[*it];
    }

    // The plan leaves rowid at 0; the writing pass gives a negative one to mark a row not stored
    // yet.
    stock::LocationRow& add(const TransferPlace& p, int lot, double qte, qint64 rowid = 0) {
        stock::LocationRow r;
        r.rowid = rowid;
        r.site = p.site;
        r.allee = p.allee;
        r.poste = p.poste;
        r.lot = lot;
        r.qte = qte;
        rows_.push_back(r);
        remember(rows_.size() - 1);
        return rows_.back();
    }

private:
    void remember(size_t i) {
        const QString k = key(rows_[i]);
        // The first row of a key keeps its index, so a duplicate place and lot is never found and
        // its quantity stays out of the transfer.
        if (!index_.contains(k)) index_.insert(k, i);
    }
    static QString key(const TransferPlace& p, int lot) {
        // The control character keeps neighbouring fields apart: without it allée "A" with poste
        // "B1" would equal allée "AB" with poste "1".
        return p.site + QChar(0x1f) + p.allee + QChar(0x1f) + p.poste + QChar(0x1f) + QString::number(lot);
    }
    static QString key(const stock::LocationRow& r) { return key({r.site, r.allee, r.poste}, r.lot); }

    std::vector<stock::LocationRow> rows_;
    QHash<QString, size_t> index_;
};

// A line listed from a location row that another workstation deleted since.
db::Error originGone(const TransferLine& line) {
    const QString place = placeText(line.place.site, line.place.allee, line.place.poste, line.lot);
    return db::Error(db::err::RecordDeleted,
                     QStringLiteral("L'emplacement d'origine (%1) vient d'être supprimé par un autre utilisateur : "
                                    "aucun déplacement n'a été enregistré.")
                         .arg(place));
}

// Runs head + "group, group, ..." + tail over `count` rows, at most 500 rows
// a statement; fill(i, params) appends the values of row i.
template <class Fill>
void inBatches(size_t count, const QString& head, const QString& group, const QString& tail, Fill fill) {
    constexpr size_t kPerStatement = 500;
    // 1200 rows run as 500, 500 and 200; a count of 0 runs no statement, which would otherwise
    // have an empty VALUES list.
    for (size_t from = 0; from < count; from += kPerStatement) {
        const size_t n = std::min(kPerStatement, count - from);
        db::Params params;
        for (size_t i = from; i < from + n; ++i) fill(i, params);
        DB_Stock.execute(head + QStringList(qsizetype(n), group).join(QStringLiteral(", ")) + tail, params,
                         db::Exec::FailOnError);
    }
}

}  // namespace

std::vector<TransferStep> planTransfer(const QString& codart, const std::vector<TransferLine>& lines,
                                       const TransferPlace& destination, bool multiSite) {
    Rows rows(codart);
    std::vector<TransferStep> steps;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TransferLine& line = lines[i];
        // Such lines yield no step, so steps can be fewer than lines; step.line keeps the index in
        // the full list.
        if (line.toMove == 0 || line.place == destination) continue;
        TransferStep step{i};
        if (stock::LocationRow* origin = rows.find(line.place, line.lot)) {
            // The copy is changed at once, so two lines drawing on one row add up: 10 less 4 then
            // less 6 reaches 0 on the second, and that step alone can ask for the deletion.
            origin->qte -= line.toMove;
            if (origin->qte == 0) {
                const QString site = origin->site;
                const auto ofSite = std::count_if(lines.begin(), lines.end(),
                                                  [&](const TransferLine& l) { return l.place.site == site; });
                // With several sites, deletion is proposed only if another listed line has the
                // same site, so a site's only listed line is kept.
                step.askDelete = !multiSite || ofSite > 1;
            }
        } else if (line.fromRow) {
            throw originGone(line);
        } else {
            // A line that comes from no stored row gets one here with what remains: 10 held and 4
            // moved leave 6.
            rows.add(line.place, line.lot, line.held - line.toMove);
        }
        // Searched only after the origin is settled, since adding a row above may have moved the
        // vector.
        if (stock::LocationRow* target = rows.find(destination, line.lot))
            target->qte += line.toMove;
        else
            rows.add(destination, line.lot, line.toMove);
        steps.push_back(step);
    }
    return steps;
}

void writeTransfer(const TransferWrite& w, const std::vector<TransferLine>& lines,
                   const std::vector<TransferStep>& steps) {
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QString mag2 = stock::Code_Emplacement(w.destination.allee, w.destination.poste);
    db::Transaction tx;
    // The write lock first: the rows read next stay as stored until the commit.
    DB_Stock.lockForWrite();
    Rows rows(w.codart);
    // Every line worked out first: what each stored row gains, the rows this
    // transfer adds (found by later lines under a negative rowid), then all
    // of it written in a few statements.
    std::map<qint64, double> gains;
    struct Made {
        TransferPlace place;
        int lot;
        double qte;
    };
    std::vector<Made> made;
    std::vector<qint64> toDelete;
    // Stored rows gather their change by rowid. An added row's negative rowid gives its position
    // in made: -1 is made[0], -3 is made[2].
    auto gain = [&](const stock::LocationRow& r, double qte) {
        if (r.rowid > 0)
            gains[r.rowid] += qte;
        else
            made[static_cast<size_t>(-r.rowid - 1)].qte += qte;
    };
    // The row is indexed under the place its line shows but stored at the place given, which
    // differ when the origin takes the default place. The push comes first, so the first row made
    // gets -1. Its quantity in rows stays 0 because made holds the real one.
    auto make = [&](const TransferPlace& listedAs, const TransferPlace& place, int lot, double qte) {
        made.push_back({place, lot, qte});
        rows.add(listedAs, lot, 0, -static_cast<qint64>(made.size()));
    };
    for (const TransferStep& step : steps) {
        const TransferLine& line = lines.at(static_cast<size_t>(step.line));
        if (const stock::LocationRow* origin = rows.find(line.place, line.lot)) {
            gain(*origin, -line.toMove);
            // Only a stored row can be deleted; one made by this transfer has no rowid in the
            // table yet.
            if (step.deleteOrigin && origin->rowid > 0) toDelete.push_back(origin->rowid);
        } else if (line.fromRow) {
            throw originGone(line);
        } else {
            make(line.place, w.defaultPlace, line.lot, line.held - line.toMove);
        }
        if (const stock::LocationRow* target = rows.find(w.destination, line.lot))
            gain(*target, line.toMove);
        else
            make(w.destination, w.destination, line.lot, line.toMove);
    }
    // Summing per row first matters because the UPDATE joins on rowid and must meet each row once.
    // A row losing 4 and gaining 4 is written with 0. The copy to a vector lets the batches index
    // by position.
    const std::vector<std::pair<qint64, double>> changed(gains.begin(), gains.end());
    inBatches(changed.size(), QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + d.column2 FROM (VALUES "),
              QStringLiteral("(?, ?)"), QStringLiteral(") AS d WHERE TARTI_LOC.rowid = d.column1"),
              [&](size_t i, db::Params& p) {
                  p.push_back(changed[i].first);
                  p.push_back(changed[i].second);
              });
    inBatches(made.size(),
              QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                             "TARTI_LOC_lot, TARTI_LOC_QTE) VALUES "),
              QStringLiteral("(?, ?, ?, ?, ?, ?)"), QString(), [&](size_t i, db::Params& p) {
                  const Made& m = made[i];
                  p.insert(p.end(), {w.codart, m.place.site, m.place.allee, m.place.poste, m.lot, m.qte});
              });
    // One 'D' movement is written for each step, even where several steps were merged into a
    // single location change.
    inBatches(steps.size(),
              QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_MAG1, "
                             "TMVTS_MAG2, TMVTS_site1, TMVTS_LOT, TMVTS_Site2, TMVTS_Nature, TMVTS_IMP1, TMVTS_IMP2, "
                             "TMVTS_PU) VALUES "),
              QStringLiteral("(?, 'D', ?, ?, ?, ?, ?, ?, ?, '', '', '', ?)"), QString(), [&](size_t i, db::Params& p) {
                  const TransferLine& line = lines.at(static_cast<size_t>(steps[i].line));
                  p.insert(p.end(), {w.codart, today, line.toMove,
                                     stock::Code_Emplacement(line.place.allee, line.place.poste), mag2,
                                     line.place.site, line.lot, w.destination.site, w.pu});
              });
    // Runs after the updates and checks the quantity again: an origin emptied by one line and
    // refilled with 3 by a later one is kept.
    for (qint64 rowid : toDelete)
        DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE rowid = ? AND TARTI_LOC_QTE = 0"), {rowid},
                         db::Exec::FailOnError);
    // An exception thrown earlier skips this commit, so locations and movements are stored
    // together or not at all.
    tx.commit();
}

}  // namespace stockops
