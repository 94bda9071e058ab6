/*
 * Gathers the articles chosen in the selection frame and the rates shown in the grid, and passes
 * both to calculerDepreciations once the user has confirmed. The constructor builds the controls,
 * onLoad fills the grid from TPCDEPR, and executer does the run.
 */
#include "valuation/FCALDEPREC.h"

#include "platform/db/Error.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "valuation/RateGrid.h"
#include "valuation/SelectionFrame.h"

#include <QPushButton>
#include <optional>

namespace valuation {

FCALDEPREC::FCALDEPREC() : ui::Form(QStringLiteral("FCALDEPREC")) {
    setCaption(QStringLiteral("Calcul des % de dépréciation"));
    resizeTwips(8600, 7600);
    Selection = new SelectionFrame(this, SelectionVariant::FCALDEPREC, QRect(120, 120, 8200, 2700));
    DBD_DEPR = ui::placed(new ui::DataControl(this), "DBD_DEPR", QRect(0, 0, 0, 0));
    DBD_DEPR->hide();
    DBG_DEPREC = makeRateGrid(this, DBD_DEPR, QStringLiteral("Sans mvt depuis le"), QRect(120, 3000, 5600, 3000), true);
    declareWriteKey(Qt::Key_Delete, DBG_DEPREC);
    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("E&xécuter"), this), "Cmd_OK", QRect(4900, 6400, 1600, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    declareWriteCommand(Cmd_OK);
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(6700, 6400, 1600, 420));
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { executer(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

void FCALDEPREC::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    shell::centreUnderMenu(*this);
    Selection->captionFreeFields(par.Par_LABART1, par.Par_LABART2, par.Par_LABART3);
    try {
        // Date order matters: Taux_Depreciation takes the first row dated on or after the last
        // movement. With 01/01/2020 at 50 and 01/01/2022 at 20, a last movement in June 2021 gives
        // 20 and one in 2019 gives 50; in the reverse order, 2019 would give 20 as well.
        DBD_DEPR->setRecordSource(QStringLiteral("select * from TPCDEPR order by TPCDEPR_DATE"));
        services::Init_Decimales_Grilles(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_DEPR->refresh();
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Done outside the try, so the data folder's name is shown even when the load failed.
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

void FCALDEPREC::executer() {
    if (readOnly()) return;
    const QString question = shell::TRAD(QStringLiteral("Vous allez calculer et mettre à jour les % de dépréciation ")) +
                             QChar(13) +
                             shell::TRAD(QStringLiteral("dans les fiches articles concernées par la sélection")) +
                             QChar(13) + shell::TRAD(QStringLiteral("Confirmation ?"));
    if (ui::MsgBox(question, ui::vbYesNo) != ui::vbYes) return;
    std::optional<ui::Hourglass> busy;
    // Held in an optional so that the hourglass can be ended before a message box opens, on
    // success and on failure alike.
    busy.emplace();
    try {
        // The rates come from the grid and not from the table, so the run uses what the user sees.
        calculerDepreciations(shell::DB_Stock, Selection->selection(), ratesShown(DBG_DEPREC),
                              {shell::ParamG.Par_EenDEPREC, shell::ParamG.Par_LIBIMPINV1});
    } catch (const db::Error& e) {
        busy.reset();
        ui::MsgBox(QStringLiteral("Cmd_OK Err. ") + QString::number(e.number()) + QStringLiteral(" : ") + e.description(),
                   ui::vbOKOnly);
        // After a failure the focus is left alone and no closing message is shown; the transaction
        // has written nothing.
        return;
    }
    busy.reset();
    ui::MsgBox(shell::TRAD(QStringLiteral("Traitement terminé")), ui::vbOKOnly);
    Cmd_Quitter->setFocus();
}

}  // namespace valuation
