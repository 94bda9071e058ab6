/*
 * Builds a small dialog around one grid of depreciation rates and fills it when the window loads.
 * A hidden data control links the grid to the table.
 */
#include "valuation/FDEPREC.h"

#include "platform/db/Error.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/ScreenFit.h"
#include "valuation/RateGrid.h"

#include <QPushButton>

namespace valuation {

FDEPREC::FDEPREC() : ui::Form(QStringLiteral("FDEPREC")) {
    // The customised hints leave a title bar without a close box, so Cmd_Quitter is the visible
    // way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Table des taux de dépréciation"));
    resizeTwips(7000, 5400);
    DBD_DEPR = ui::placed(new ui::DataControl(this), "DBD_DEPR", QRect(0, 0, 0, 0));
    DBD_DEPR->hide();
    DBG_DEPREC = makeRateGrid(this, DBD_DEPR, QStringLiteral("Sans mvt depuis le (JJ/MM/AAAA)"),
                              QRect(120, 120, 6600, 4200), false);
    declareWriteKey(Qt::Key_Delete, DBG_DEPREC);
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(5200, 4500, 1500, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

void FDEPREC::onLoad() {
    shell::centreUnderMenu(*this);
    try {
        // The bare table name asks for no order. The calculation does not depend on the order seen
        // here, since FCALDEPREC reads the same table sorted by date. Source and database are both
        // set before refresh reads the rows.
        DBD_DEPR->setRecordSource(QStringLiteral("TPCDEPR"));
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        services::Init_Decimales_Grilles(*this);
        DBD_DEPR->refresh();
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

}  // namespace valuation
