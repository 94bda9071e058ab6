// The two prints of the net requirements window: the demand list as typed,
// and the articles to launch and materials to supply.

#include "mrp/FBESN.h"

#include "mrp/RequirementPrints.h"
#include "services/FormulaLiterals.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include "platform/db/Error.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>

namespace mrp {

// Both prints write to the same TMP_NOM, so the demand list is filled and its report requested
// before the requirements replace it. A db::Error in the first print skips the second as well.
void FBESN::imprimer() {
    ui::Hourglass wait;
    try {
        printNetDemand();
        printNetRequirements();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Imprimer : ") + e.description(), ui::vbOKOnly);
    }
}

void FBESN::printNetDemand() {
    std::vector<NomRow> rows;
    // Grid rows count from 1. A row without a code is passed over here, whereas the requirements
    // print below ends at its first blank code. A code without an article makes printArticle throw
    // before fillNom, so TMP_NOM keeps its former rows.
    for (int r = 1; r <= DBG_LIST->maxRows(); ++r) {
        const QString code = DBG_LIST->text(1, r);
        if (code.isEmpty()) continue;
        const PrintArticle a = printArticle(code);
        NomRow row;
        row.codart = leftIn(code, 20);
        row.libart = leftIn(a.libart, 30);
        row.qte = rightIn(services::Format_Qte(db::Value(DBG_LIST->value(2, r).toDouble()), shell::ParamG.Par_NBRDEC).str(), 10);
        row.unite = rightIn(DBG_LIST->text(3, r), 5);
        rows.push_back(row);
    }
    fillNom(shell::DB_Local, rows);
    showRequirementReport(QStringLiteral("IMPBesNet1"), {});
}

void FBESN::printNetRequirements() {
    std::vector<NomRow> rows;
    for (int r = 1; r <= DBG_BESN->maxRows(); ++r) {
        const QString code = DBG_BESN->text(1, r);
        if (code.trimmed().isEmpty()) break;
        const PrintArticle a = printArticle(code);
        NomRow row;
        row.codart = leftIn(code, 20);
        row.libart = leftIn(a.libart, 50);
        row.qte = plainNumber(DBG_BESN->value(2, r).toDouble());
        row.unite = rightIn(DBG_BESN->text(5, r), 5);
        row.valeur = DBG_BESN->value(6, r).toDouble();
        // The run's mark is translated for the template: "*" becomes "F", and any other mark
        // becomes "A".
        row.type = DBG_BESN->text(3, r) == QLatin1String("*") ? QStringLiteral("F") : QStringLiteral("A");
        rows.push_back(row);
    }
    fillNom(shell::DB_Local, rows);
    const bool valued = BXK_Valeur->isChecked();
    // Both formulas are passed even when the box is unchecked: VALORISER is then "0" and TYPEVALO
    // a null text. The row values are filled in either way, so only the formulas tell the template
    // whether to show them.
    showRequirementReport(QStringLiteral("IMPBesNet2"),
                          {{QStringLiteral("VALORISER"), valued ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("TYPEVALO"), valued ? services::formulaString(Note_Valorisation) : QString()}});
}

}  // namespace mrp
