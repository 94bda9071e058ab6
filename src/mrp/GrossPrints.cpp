// The two prints of the gross requirements window: the demand list as
// typed, and the materials to supply with what is available, on order and
// missing.

#include "mrp/FBESB.h"

#include "mrp/RequirementPrints.h"
#include "services/Achats.h"
#include "services/FormulaLiterals.h"
#include "shell/Globals.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>

#include <optional>

namespace mrp {

// Each print catches its own database errors while gathering its rows, so a failure there in the
// first does not keep the second from being made.
void FBESB::imprimer() {
    ui::Hourglass wait;
    printDemand();
    Imprimer_LstAservir();
}

// Collects the rows of the demand grid, skipping those without a code, and stores them in the
// local database with fillNom. The report is shown only if this succeeded; an error in a single
// article abandons the whole print.
void FBESB::printDemand() {
    std::vector<NomRow> rows;
    try {
        for (int r = 1; r <= DBG_LIST->maxRows(); ++r) {
            const QString code = DBG_LIST->text(1, r);
            if (code.isEmpty()) continue;
            const PrintArticle a = printArticle(code);
            NomRow row;
            // The texts are cut to fixed widths, here 20 characters for the code and 30 for the
            // label; the materials print allows 50 for the label.
            row.codart = leftIn(code, 20);
            row.libart = leftIn(a.libart, 30);
            row.qte = plainNumber(DBG_LIST->value(2, r).toDouble());
            row.unite = a.unite;
            rows.push_back(row);
        }
        fillNom(shell::DB_Local, rows);
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return;
    }
    showRequirementReport(QStringLiteral("IMPBesBrut1"), {});
}

// Builds one report row for each article of the result grid, joining the figures shown there with
// the stock available, the quantity on order and the delay. The result must be filled beforehand,
// since unit, value and weight are taken from the grid and not calculated again.
void FBESB::Imprimer_LstAservir() {
    std::vector<NomRow> rows;
    try {
        // The purchasing database opened (or its absence told) before the
        // reads, which then share one read scope per database, ended before
        // any message or the viewer.
        services::Controle_Base_Achats();
        // Held in optionals so that they can be ended by hand before fillNom writes. They are
        // declared inside the try block, so an exception also ends them before the handler shows
        // its message. The purchasing scope stays empty when that database is not open.
        std::optional<db::ReadScope> stockReads(std::in_place, shell::DB_Stock), buyingReads;
        if (shell::DB_Achat.isOpen()) buyingReads.emplace(shell::DB_Achat);
        for (int r = 1; r <= DBG_BESN->maxRows(); ++r) {
            const QString code = DBG_BESN->text(1, r);
            if (code.trimmed().isEmpty()) continue;
            const PrintArticle a = printArticle(code);
            NomRow row;
            row.codart = leftIn(code, 20);
            row.libart = leftIn(a.libart, 50);
            const double requirement = DBG_BESN->value(2, r).toDouble();
            row.qte = plainNumber(requirement);
            row.unite = rightIn(DBG_BESN->text(4, r), 5);
            // Takes the requirement, the available stock, the quantity on order and the delay, and
            // enters the resulting figures in `row`.
            supplyFigures(requirement, a.dispo, services::Qte_En_Commande(code), a.delai, row);
            row.valeur = DBG_BESN->value(5, r).toDouble();
            row.poids = DBG_BESN->value(6, r).toDouble();
            rows.push_back(row);
        }
        stockReads.reset();
        buyingReads.reset();
        fillNom(shell::DB_Local, rows);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Proc. Imprimer_LstAservir : ") + e.description(), ui::vbOKOnly);
        return;
    }
    // Value and weight are stored in the rows whatever the boxes say; the "1" or "0" passed here
    // tells the report about the user's choice.
    showRequirementReport(QStringLiteral("IMPBesBrut2"),
                          {{QStringLiteral("VALORISER"), BXK_Valeur->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("PESER"), BXK_Poids->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("TYPEVALO"), services::formulaString(Note_Valorisation)}});
}

}  // namespace mrp
