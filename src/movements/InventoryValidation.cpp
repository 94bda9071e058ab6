#include "movements/InventoryValidation.h"

#include "movements/CountingSheet.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/Emplacement.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace movements {

namespace {

// A counted line of the sheet, and what it adjusts.
struct CountedLine {
    QString codart, allee, poste;
    int lot = 0;
    int kind = ArticleLine;
    double qteOld = 0, counted = 0;   // the book quantity at the date, and the count
    bool inventoriedAtBuild = false;  // the sheet showed it already inventoried on or after the date
    db::Value locationRow;            // the TARTI_LOC row of a location line, found under the lock
};

// The counted lines, article by article, each article's in the order the
// sheet stores them. Throws db::Error 13
// for a count that is no number.
std::vector<CountedLine> countedLines(QString& unreadable) {
    std::vector<CountedLine> lines;
    for (const auto& r : shell::DB_Local.rows(QStringLiteral(
             "SELECT Codart, IFNULL(Allee, ''), IFNULL(Poste, ''), IFNULL(LOT, 0), IFNULL(MultiEmpl, 0), "
             "IFNULL(QTEOLD, 0), QTENEW, CQteOld IS NOT NULL FROM TMP_SAIINV WHERE trim(IFNULL(QTENEW, '')) <> '' "
             "ORDER BY Codart, rowid"))) {
        CountedLine l{r[0].str(), r[1].str(), r[2].str(), int(r[3].num()), int(r[4].num()), r[5].num()};
        l.inventoriedAtBuild = r[7].num() != 0;
        unreadable = r[6].str() + QStringLiteral(" (") + l.codart + QLatin1Char(')');
        l.counted = services::Val_Num(r[6].str());
        lines.push_back(std::move(l));
    }
    unreadable.clear();
    return lines;
}

bool articleExists(const QString& codart) {
    return !shell::DB_Stock.scalar(QStringLiteral("SELECT 1 FROM TARTI WHERE TARTI_CODART = ?"), {codart}).isNull();
}

// The first location row of the line's place and lot, at the chosen site.
db::Value locationRowOf(const CountedLine& l, const QString& siteCode) {
    QString sql = QStringLiteral(
        "SELECT rowid FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? AND IFNULL(TARTI_LOC_Allee, '') = ? COLLATE NOCASE "
        "AND IFNULL(TARTI_LOC_Poste, '') = ? COLLATE NOCASE AND TARTI_LOC_lot = ?");
    db::Params params{l.codart, l.allee, l.poste, l.lot};
    if (!siteCode.isEmpty()) {
        sql += QStringLiteral(" AND TARTI_LOC_Site = ?");
        params.push_back(siteCode);
    }
    sql += QStringLiteral(" ORDER BY TARTI_LOC_Codart, TARTI_LOC_Allee, TARTI_LOC_Poste LIMIT 1");
    return shell::DB_Stock.scalar(sql, params);
}

bool lotExists(const QString& codart, int lot) {
    return !shell::DB_Stock
                .scalar(QStringLiteral("SELECT 1 FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"), {codart, lot})
                .isNull();
}

QString placeMoved(const QString& codart) {
    return shell::TRAD(QStringLiteral("Emplacement modifé pour l'article")) + codart +
           shell::TRAD(QStringLiteral("Inventaire non pris en compte "));
}

// Whether the line's row carries a last-inventory date on or after the
// inventory date: the article's for an article line, the location row's for
// a location line.
bool inventoriedSince(const CountedLine& l, const QDate& date) {
    const db::Value last =
        l.kind == LocationLine
            ? shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_LOC_DatDernInv FROM TARTI_LOC WHERE rowid = ?"),
                                     {l.locationRow})
            : shell::DB_Stock.scalar(QStringLiteral("SELECT TARTI_DatDernInv FROM TARTI WHERE TARTI_CODART = ?"), {l.codart});
    return !last.isNull() && last.toDate() >= date;
}

QString alreadyValidated(const QString& codart) {
    return shell::TRAD(QStringLiteral("L'inventaire de l'article ")) + codart +
           shell::TRAD(QStringLiteral(" a déjà été validé pour cette date : ligne non prise en compte"));
}

// The lines that can be applied, each row found again by its key under the
// write lock; what each other line has to tell is added to `told`, to be
// shown once the transaction is over. A recount (a line the sheet showed
// already inventoried) and a lot line (a lot keeps no inventory date) take
// their book quantity from the row as it stands now, carried to the date:
// the row then ends at the count whatever another workstation validated
// meanwhile. Any other line whose row got an inventory on or after the date
// since the sheet was built was validated by another workstation: applying
// it again would count its difference twice. Every line is checked before
// any is applied.
std::vector<CountedLine> applicable(std::vector<CountedLine> lines, const QDate& date, const QString& siteCode,
                                    QStringList& told) {
    std::vector<CountedLine> kept;
    for (CountedLine& l : lines) {
        if (!articleExists(l.codart)) {
            told << l.codart + QLatin1Char(' ') + shell::TRAD(QStringLiteral("n'existe plus"));
            continue;
        }
        if (l.kind == LocationLine) {
            l.locationRow = locationRowOf(l, siteCode);
            if (l.locationRow.isNull()) {
                told << placeMoved(l.codart);
                continue;
            }
        } else if (l.kind == LotLine && !lotExists(l.codart, l.lot)) {
            told << placeMoved(l.codart);
            continue;
        } else if (l.kind != ArticleLine && l.kind != LocationLine && l.kind != LotLine) {
            continue;
        }
        if (l.inventoriedAtBuild || l.kind == LotLine) {
            l.qteOld = bookQuantityAt(date, siteCode, SheetLineKind(l.kind), l.codart, l.lot, l.locationRow);
        } else if (inventoriedSince(l, date)) {
            told << alreadyValidated(l.codart);
            continue;
        }
        kept.push_back(std::move(l));
    }
    return kept;
}

// One row written, or the row is gone since it was checked.
void exactlyOne(long long changed, const QString& table) {
    if (changed != 1) throw db::Error::make(db::err::RecordDeleted, table);
}

void apply(const CountedLine& l, const QDate& date, const QString& siteCode) {
    const shell::ParamGBlock& p = shell::ParamG;
    db::Database& stock = shell::DB_Stock;
    const double difference = l.counted - l.qteOld;
    const db::Value day(date);
    switch (l.kind) {
    case ArticleLine:
        exactlyOne(stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + ?, TARTI_DatDernInv = ? "
                                                "WHERE TARTI_CODART = ?"),
                                 {difference, day, l.codart}, db::Exec::FailOnError),
                   QStringLiteral("TARTI"));
        break;
    case LocationLine: {
        exactlyOne(stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ?, "
                                                "TARTI_LOC_DatDernInv = ? WHERE rowid = ?"),
                                 {difference, day, l.locationRow}, db::Exec::FailOnError),
                   QStringLiteral("TARTI_LOC"));
        exactlyOne(stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + ? WHERE TARTI_CODART = ?"),
                                 {difference, l.codart}, db::Exec::FailOnError),
                   QStringLiteral("TARTI"));
        const bool lots = p.Par_GestLots &&
                          stock.scalar(QStringLiteral("SELECT TARTI_GestLots FROM TARTI WHERE TARTI_CODART = ?"), {l.codart})
                              .num() != 0;
        // The lot follows its location; a missing lot row is made with the
        // difference, so that the lots still add up to the stock.
        if (lots && stock.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE + ? "
                                                 "WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                                  {difference, l.codart, l.lot}, db::Exec::FailOnError) == 0)
            stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                          {l.codart, l.lot, difference}, db::Exec::FailOnError);
        break;
    }
    case LotLine:
        exactlyOne(stock.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE + ? "
                                                "WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                                 {difference, l.codart, l.lot}, db::Exec::FailOnError),
                   QStringLiteral("TARTIS"));
        exactlyOne(stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP + ?, TARTI_DatDernInv = ? "
                                                "WHERE TARTI_CODART = ?"),
                                 {difference, day, l.codart}, db::Exec::FailOnError),
                   QStringLiteral("TARTI"));
        break;
    }
    if (l.counted == l.qteOld) return;
    // The difference journalled at the cost with overheads, as the article stands now.
    const auto cost = stock.rows(QStringLiteral("SELECT IFNULL(TARTI_PMP, 0), IFNULL(TARTI_COEFFRG, 0) FROM TARTI "
                                                "WHERE TARTI_CODART = ?"),
                                 {l.codart});
    const double pu = services::Arrondi(cost.at(0)[0].num() * (1 + cost.at(0)[1].num() / 100), 2);
    stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_PU, TMVTS_IMP1, "
                                 "TMVTS_IMP2, TMVTS_QTE, TMVTS_LOT, TMVTS_Nature, TMVTS_site1, TMVTS_MAG1, TMVTS_Site2, "
                                 "TMVTS_MAG2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, '', '')"),
                  {l.codart, l.qteOld > l.counted ? QStringLiteral("S") : QStringLiteral("E"), day, pu,
                   p.Par_LIBIMPINV1, p.Par_LIBIMPINV2, std::abs(l.qteOld - l.counted), l.lot, siteCode,
                   stock::Code_Emplacement(l.allee, l.poste)},
                  db::Exec::FailOnError);
}

void failed(const QString& why) {
    ui::MsgBox(QStringLiteral("Validation de l'inventaire : ") + why, ui::vbOKOnly);
}

}  // namespace

ValidationResult validateCountingSheet(const QDate& date, const QString& siteCode) {
    std::vector<CountedLine> lines;
    QString unreadable;
    try {
        lines = countedLines(unreadable);
    } catch (const db::Error& e) {
        if (unreadable.isEmpty()) {
            failed(e.description());
        } else {
            failed(QStringLiteral("la quantité comptée %1 n'est pas un nombre ; rien n'a été enregistré.").arg(unreadable));
        }
        return ValidationResult::Failed;
    }
    if (lines.empty()) return ValidationResult::NotDone;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez vous votre saisie")), ui::vbYesNo) != ui::vbYes)
        return ValidationResult::NotDone;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Les compteurs de stock et les mouvements d'inventaire vont être traités. "
                                              "Confirmez encore")),
                   ui::vbYesNo) != ui::vbYes)
        return ValidationResult::NotDone;
    QStringList told;
    try {
        db::Transaction tx;
        // The write lock first: the rows are found and checked as they stand
        // when the lines are applied, with no other workstation's change in between.
        shell::DB_Stock.lockForWrite();
        lines = applicable(std::move(lines), date, siteCode, told);
        for (const CountedLine& l : lines) apply(l, date, siteCode);
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TSAVEINV"), {}, db::Exec::FailOnError);
        tx.commit();
    } catch (const db::Error& e) {
        failed(e.description() + QStringLiteral(" ; rien n'a été enregistré."));
        return ValidationResult::Failed;
    }
    for (const QString& message : told) ui::MsgBox(message, ui::vbOKOnly);
    return ValidationResult::Done;
}

}  // namespace movements
