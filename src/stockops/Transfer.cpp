#include "stockops/Transfer.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "shell/Globals.h"
#include "stock/Emplacement.h"
#include "stock/LocationRows.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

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

    stock::LocationRow* find(const TransferPlace& p, int lot) {
        const auto it = index_.constFind(key(p, lot));
        return it == index_.cend() ? nullptr : &rows_[*it];
    }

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
        if (!index_.contains(k)) index_.insert(k, i);
    }
    static QString key(const TransferPlace& p, int lot) {
        return p.site + QChar(0x1f) + p.allee + QChar(0x1f) + p.poste + QChar(0x1f) + QString::number(lot);
    }
    static QString key(const stock::LocationRow& r) { return key({r.site, r.allee, r.poste}, r.lot); }

    std::vector<stock::LocationRow> rows_;
    QHash<QString, size_t> index_;
};

// A line listed from a location row that another workstation deleted since.
db::Error originGone(const TransferLine& line) {
    QString place = QStringLiteral("allée « %1 », poste « %2 », lot %3")
                        .arg(line.place.allee, line.place.poste)
                        .arg(line.lot);
    if (!line.place.site.isEmpty()) place = QStringLiteral("site « %1 », ").arg(line.place.site) + place;
    return db::Error(db::err::RecordDeleted,
                     QStringLiteral("L'emplacement d'origine (%1) vient d'être supprimé par un autre utilisateur : "
                                    "aucun déplacement n'a été enregistré.")
                         .arg(place));
}

void addToRow(qint64 rowid, double qte) {
    DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE rowid = ?"),
                     {qte, rowid}, db::Exec::FailOnError);
}

// Adds a location row and returns its rowid.
qint64 newRow(const QString& codart, const TransferPlace& p, int lot, double qte) {
    stock::addLocationRow(codart, p.site, p.allee, p.poste, lot, qte);
    return DB_Stock.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt64();
}

}  // namespace

std::vector<TransferStep> planTransfer(const QString& codart, const std::vector<TransferLine>& lines,
                                       const TransferPlace& destination, bool multiSite) {
    Rows rows(codart);
    std::vector<TransferStep> steps;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TransferLine& line = lines[i];
        if (line.toMove == 0 || line.place == destination) continue;
        TransferStep step{i};
        if (stock::LocationRow* origin = rows.find(line.place, line.lot)) {
            origin->qte -= line.toMove;
            if (origin->qte == 0) {
                const QString site = origin->site;
                const auto ofSite = std::count_if(lines.begin(), lines.end(),
                                                  [&](const TransferLine& l) { return l.place.site == site; });
                step.askDelete = !multiSite || ofSite > 1;
            }
        } else if (line.fromRow) {
            throw originGone(line);
        } else {
            rows.add(line.place, line.lot, line.held - line.toMove);
        }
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
    std::vector<qint64> toDelete;
    db::Transaction tx;
    // The write lock first: the rows read next stay as stored until the commit.
    DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE WHERE 0"), {},
                     db::Exec::FailOnError);
    Rows rows(w.codart);
    for (const TransferStep& step : steps) {
        const TransferLine& line = lines.at(static_cast<size_t>(step.line));
        if (stock::LocationRow* origin = rows.find(line.place, line.lot)) {
            addToRow(origin->rowid, -line.toMove);
            if (step.deleteOrigin) toDelete.push_back(origin->rowid);
        } else if (line.fromRow) {
            throw originGone(line);
        } else {
            const double rest = line.held - line.toMove;
            rows.add(line.place, line.lot, rest, newRow(w.codart, w.defaultPlace, line.lot, rest));
        }
        if (stock::LocationRow* target = rows.find(w.destination, line.lot))
            addToRow(target->rowid, line.toMove);
        else
            rows.add(w.destination, line.lot, line.toMove, newRow(w.codart, w.destination, line.lot, line.toMove));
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
