/*
 * Takes a finished search to the printed report: tellOutcome decides whether to go on, nameRows
 * completes the rows, and printTrace fills the shared report parameters and opens the viewer.
 */
#include "lots/TracePrint.h"

#include "platform/ui/MsgBox.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "platform/ui/FormRegistry.h"

namespace lots {

QString quotedTitle(const QString& title) {
    QString doubled = title;
    // A title reading Lot "5" becomes "Lot ""5""".
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

bool tellOutcome(const TraceOutcome& out) {
    for (const QString& text : out.messages) ui::MsgBox(text, ui::vbOKOnly);
    if (out.failed()) {
        ui::MsgBox(errorMessage(out.failure), ui::vbOKOnly);
        return false;
    }
    return out.rows > 0;
}

bool nameRows(const Partner& partner) {
    TraceOutcome out;
    runSearch(out, [&] { namePartners(shell::DB_Local, partner); });
    if (out.failed()) ui::MsgBox(errorMessage(out.failure), ui::vbOKOnly);
    return !out.failed();
}

void printTrace(const QString& prefix, const QString& title, int mode) {
    // These parameters are shared, so table and formula names left by another report are emptied.
    // Everything must be set before showModal, which returns only when the viewer closes.
    services::RptParams& p = services::RPT_Params;
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), prefix);
    p.RPT_Formule_Val[1] = quotedTitle(title);
    p.RPT_Formule_Val[2] = QLatin1Char(' ') + QString::number(shell::ParamG.Par_NBRDEC);
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Mode = static_cast<short>(mode);
    p.RPT_Table.fill(QString());
    p.RPT_Formule_Nom.fill(QString());
    ui::form<services::F_RPT>().showModal();
}

}  // namespace lots
