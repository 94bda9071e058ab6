/*
 * Runs one print of the article list from start to finish: the work table is built and confirmed,
 * carried back when a date was typed, then the request is copied into the global RPT_Params and
 * the modal viewer opens on it. The order matters, since the report's formulas read the rows these
 * steps leave in TMP_INVENT. A step that returns false ends the print before RPT_Params is
 * touched.
 */
#include "movements/InventoryPrint.h"

#include "platform/db/Error.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "services/Choix_Modele.h"
#include "services/DateBoxes.h"
#include "services/F_RPT.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"

namespace movements {

void Imprimer_Liste_Articles(const InventoryChoices& c, const InventoryPrintOptions& o, int mode) {
    try {
        InventoryList list;
        if (!Prepare_Liste_Inventaire(c, list)) return;
        // The build has read the inventory date already: a text left is a date.
        const QString date = c.datInvent.trimmed();
        // With a blank date no movement is undone and no row deleted; the stock filter then rests
        // on the request's selection alone.
        if (!date.isEmpty() && !Traiter_Inven(c, services::boxDate(date))) return;
        const InventoryRequest request = buildInventoryRequest(c, list, o);
        services::RptParams& p = services::RPT_Params;
        p.RPT_Loc[1] = shell::DB_Local.path();
        p.RPT_Loc[2] = shell::Path_Stock + shell::Nom_Base_Stock;
        // The two tables are located by position: names left by another report are emptied.
        p.RPT_Table.fill(QString());
        p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("ARTILST0"));
        p.RPT_Selection = request.selection;
        p.RPT_Mode = static_cast<short>(mode);
        // The slots outlive this call, so 34 to 60 are emptied too, lest another report's formulas
        // stay in them.
        for (int k = 1; k <= 60; ++k) {
            p.RPT_Formule_Nom[k] = k <= 33 ? QString::fromLatin1(kInventoryFormulaNames[k]) : QString();
            p.RPT_Formule_Val[k] = k <= 33 ? request.formulas[k] : QString();
        }
        ui::form<services::F_RPT>().showModal();
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        ui::MsgBox(QStringLiteral("Proc Cmd_Imprimer : ") +
                       (dbError ? dbError->description() : QString::fromUtf8(e.what())),
                   ui::vbOKOnly);
    }
}

}  // namespace movements
