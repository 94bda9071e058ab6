/*
 * Turns a change of the lot and location modes into questions, then into SQL rewrites of the
 * tables in shell::DB_Stock. askSwitches compares the wanted modes with those in force and fills a
 * SwitchPlan, which is all applySwitches has to work from. Only a plan whose `go` is true may be
 * applied: one refused at the locations can already carry an accepted lot switch. stopForNewMode
 * comes last, since it ends the program.
 */
#include "settings/ModeSwitches.h"

#include "services/Emplacements.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/os/EndProgram.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

namespace settings {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Passes FailOnError so that a failed statement throws and the later steps of a switch do not run.
long long run(const QString& sql, const db::Params& params = {}) {
    return shell::DB_Stock.execute(sql, params, db::Exec::FailOnError);
}

// The scalar is null exactly when the table has no row. The name goes into the SQL text unbound,
// so pass only fixed table names.
bool anyRow(const QString& table) {
    return !shell::DB_Stock.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isNull();
}

// The three questions of the lot switch-off; false on a cancel.
bool lotsOffConfirmed() {
    const QString title = shell::TRAD(QStringLiteral("NOLURANK: Désactivation de la gestion par lots"));
    ui::Beep();
    const QString warning =
        shell::TRAD(QStringLiteral("ATTENTION !!!")) + kCrLf +
        shell::TRAD(QStringLiteral("Vous demandez de désactiver la gestion par lots.")) + kCrLf +
        shell::TRAD(QStringLiteral("Le détail par lots va être détruit pour tous les articles (quantité en stock inchangée)."));
    if (ui::MsgBox(warning, ui::vbOKCancel + ui::vbExclamation, title) == ui::vbCancel) return false;
    ui::MsgBox(shell::TRAD(QStringLiteral("ATTENTION : Si d'autre postes en réseau utilisent actuellemnt NOLURANK, ")) +
                   QLatin1Char('\r') + shell::TRAD(QStringLiteral("            ils doivent le quitter immédiatement.")),
               ui::vbOKOnly);
    return ui::MsgBox(shell::TRAD(QStringLiteral("Confirmation")), ui::vbOKCancel + ui::vbExclamation, title) != ui::vbCancel;
}

// The lots found when lot management is switched on; false on a cancel.
bool strayLotsAccepted() {
    if (!anyRow(QStringLiteral("TARTIS"))) return true;
    return ui::MsgBox(shell::TRAD(QStringLiteral("ATTENTION !!!")) + kCrLf +
                          shell::TRAD(QStringLiteral("Des lots existaient anormalement, ils vont d'abord être détruits")),
                      ui::vbOKCancel + ui::vbQuestion, QStringLiteral("NOLURANK: Activation de la gestion par lots")) !=
           ui::vbCancel;
}

// The articles that still hold stock in two places of one site and lot
// (lot 0 for every row once the lots go in the same save); empty when the
// locations may go.
QString locationsOffRefusal(bool lotsGoing) {
    // Example: on one site an article has 5 in lot 1 and 3 in lot 2. Grouped by lot, each group
    // counts one row and nothing is refused; with the lots going, both rows fall into one group of
    // 2 and the switch is refused. Rows at quantity 0 do not count, nor do single rows on
    // different sites.
    const QString lot = lotsGoing ? QString() : QStringLiteral(", TARTI_LOC_LOT");
    const auto groups = shell::DB_Stock.rows(
        QStringLiteral("SELECT TARTI_LOC_CODART, COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_QTE <> 0 "
                       "GROUP BY TARTI_LOC_CODART, TARTI_LOC_SITE%1 HAVING COUNT(*) > 1 ORDER BY COUNT(*) DESC")
            .arg(lot));
    if (groups.empty()) return {};
    QString list;
    for (const auto& g : groups) list += g[0].str() + kCrLf;
    return shell::TRAD(QStringLiteral("Il existe encore ")) + QString::number(groups.size()) +
           shell::TRAD(QStringLiteral(" articles multi emplacements ")) + QStringLiteral(" : ") +
           shell::TRAD(QStringLiteral("Décochage impossible")) + kCrLf + list;
}

}  // namespace

SwitchPlan askSwitches(const SwitchRequest& request) {
    SwitchPlan plan;
    if (request.lotsWanted != request.lotsInForce) {
        const bool accepted = request.lotsWanted ? strayLotsAccepted() : lotsOffConfirmed();
        if (!accepted) {
            plan.go = false;
            plan.cancelledBox = QStringLiteral("BXK_TPARA_GestLots");
            return plan;
        }
        plan.lotsOn = request.lotsWanted;
        plan.lotsOff = !request.lotsWanted;
    }
    if (request.locationsWanted != request.locationsInForce) {
        if (!request.locationsWanted) {
            // The lot answer must be settled before this call, because plan.lotsOff decides how
            // the rows are grouped. A refusal leaves cancelledBox empty, as the user cancelled
            // nothing.
            const QString refusal = locationsOffRefusal(plan.lotsOff);
            if (!refusal.isEmpty()) {
                ui::MsgBox(refusal, ui::vbOKOnly);
                plan.go = false;
                return plan;
            }
        }
        plan.locationsOn = request.locationsWanted;
        plan.locationsOff = !request.locationsWanted;
    }
    return plan;
}

void Init_Emplacements() {
    // Two rows are enough to tell none, one and several sites apart.
    const auto sites = shell::DB_Stock.rows(QStringLiteral("SELECT TSITE_Code FROM TSITE LIMIT 2"));
    if (sites.size() > 1) return;  // the rows per site stay as they are
    const QString site = sites.empty() ? QString() : sites.front()[0].str();
    // Clearing first keeps the insert from adding a further row to an article that has some; rows
    // whose article is not in TARTI are left alone.
    run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_CODART IN (SELECT TARTI_CODART FROM TARTI)"));
    // TARTI_QTEDISP 12 and TARTI_QTERES 3 give a row of 15; a null in either counts as 0, so the
    // sum is never null.
    run(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                       "TARTI_LOC_QTE, TARTI_LOC_lot) SELECT TARTI_CODART, ?, COALESCE(TARTI_Allee, ''), "
                       "COALESCE(TARTI_Poste, ''), COALESCE(TARTI_QTEDISP, 0) + COALESCE(TARTI_QTERES, 0), 0 "
                       "FROM TARTI ORDER BY TARTI_CODART"),
        {site});
}

void applySwitches(const SwitchPlan& plan) {
    ui::Hourglass wait;
    shell::DB_Stock.lockForWrite();
    if (plan.lotsOff) {
        run(QStringLiteral("DELETE FROM TARTIS"));
        run(QStringLiteral("UPDATE TMVTS SET TMVTS_LOT = 0"));
        // Lot numbers go to 0 before the merge below, so rows that differed only by lot are
        // already alike when mergeLocationRows is called.
        run(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_LOT = 0"));
        const auto managed = shell::DB_Stock.rows(
            QStringLiteral("SELECT TARTI_CODART FROM TARTI WHERE COALESCE(TARTI_GESTLOTS, 0) <> 0 ORDER BY TARTI_CODART"));
        if (!managed.empty() && anyRow(QStringLiteral("TARTI_LOC"))) {
            auto locations = shell::DB_Stock.openRecordset(QStringLiteral("TARTI_LOC"), db::RecordsetType::Table);
            locations->setIndex(QStringLiteral("NDXART"));
            for (const auto& article : managed) services::mergeLocationRows(article[0].str(), *locations);
        }
    }
    if (plan.lotsOn) run(QStringLiteral("DELETE FROM TARTIS"));
    // Runs after the lot steps: when lots go off in the same save, the rebuild replaces the rows
    // just merged, unless there are several sites.
    if (plan.locationsOn) Init_Emplacements();
    if (plan.locationsOff) {
        // With sites, the stock of each site stays in its rows: only the empty ones go.
        if (anyRow(QStringLiteral("TSITE"))) run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_QTE = 0"));
        else run(QStringLiteral("DELETE FROM TARTI_LOC"));
    }
}

void stopForNewMode() {
    ui::MsgBox(shell::TRAD(QStringLiteral("NOLURANK va maintenant s'arrêter. Lors de sa prochaine exécution, ")) +
                   QLatin1Char('\r') + shell::TRAD(QStringLiteral("il prendra en compte le nouveau mode de gestion.")),
               ui::vbOKOnly);
    os::endProgram();
}

}  // namespace settings
