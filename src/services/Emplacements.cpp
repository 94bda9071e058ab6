#include "services/Emplacements.h"

#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "shell/Failures.h"

#include <optional>

namespace services {

namespace {

const QString kCode = QStringLiteral("TARTI_LOC_Codart");
const QString kSite = QStringLiteral("TARTI_LOC_Site");
const QString kAisle = QStringLiteral("TARTI_LOC_Allee");
const QString kPosition = QStringLiteral("TARTI_LOC_Poste");
const QString kLot = QStringLiteral("TARTI_LOC_lot");
const QString kQuantity = QStringLiteral("TARTI_LOC_QTE");

bool ofArticle(db::Recordset& rs, const QString& code) {
    const db::Value v = rs.value(kCode);
    return !v.isNull() && db::equalNoCase(v.str(), code);
}

// The place of a row being merged into an earlier one.
struct Place {
    QString site, aisle, position;
    std::optional<qint64> lot;  // empty: the row has no lot and matches nothing
};

std::optional<qint64> lotOf(db::Recordset& rs) {
    const db::Value v = rs.value(kLot);
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return v.toInt64();
}

// Whether the current (earlier) row is at that place. Its empty aisle counts
// as empty text; its empty site, position or lot matches nothing.
bool samePlace(db::Recordset& rs, const Place& p) {
    const db::Value site = rs.value(kSite);
    const db::Value position = rs.value(kPosition);
    const std::optional<qint64> lot = lotOf(rs);
    if (site.isNull() || position.isNull() || !lot || !p.lot) return false;
    return site.str() == p.site && rs.value(kAisle).str() == p.aisle && position.str() == p.position &&
           *lot == *p.lot;
}

void mergeRuns(const QString& code, db::Recordset& rs) {
    rs.seek(QStringLiteral("="), {code});
    db::idleFreeLocks();
    if (rs.noMatch()) return;

    db::Bookmark runStart = rs.bookmark();
    QString runSite = rs.value(kSite).str();
    rs.moveNext();
    while (!rs.eof() && ofArticle(rs, code)) {
        const QString site = rs.value(kSite).str();
        if (site != runSite) {  // a new run starts here
            runStart = rs.bookmark();
            runSite = site;
            rs.moveNext();
            continue;
        }
        const Place place{site, rs.value(kAisle).str(), rs.value(kPosition).str(), lotOf(rs)};
        const double quantity = rs.value(kQuantity).num();
        const db::Bookmark later = rs.bookmark();

        // The first earlier row of the run at the same place receives the quantity.
        bool merged = false;
        rs.setBookmark(runStart);
        while (!(rs.bookmark() == later)) {
            if (samePlace(rs, place)) {
                rs.edit();
                rs.setValue(kQuantity, rs.value(kQuantity).num() + quantity);
                rs.update();
                rs.setBookmark(later);
                rs.remove();
                merged = true;
                break;
            }
            rs.moveNext();
        }
        if (!merged) rs.setBookmark(later);
        rs.moveNext();  // the row after the one just looked at (or deleted)
    }
}

}  // namespace

void mergeLocationRows(const QString& code, db::Recordset& locations) { mergeRuns(code, locations); }

bool Maj_Emplacement(const QString& code, db::Recordset& locations, QString& failure) {
    try {
        db::Transaction tx;
        mergeLocationRows(code, locations);
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        failure = shell::errorDescription(e);
        return false;
    }
}

void Maj_Emplacement(const QString& code, db::Recordset& locations) {
    QString failure;
    if (!Maj_Emplacement(code, locations, failure)) ui::MsgBox(failure, ui::vbOKOnly);
}

}  // namespace services
