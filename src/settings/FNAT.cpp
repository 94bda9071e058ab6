#include "settings/FNAT.h"

#include "services/TableGridEditing.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"

#include "platform/db/Error.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Script.h"

#include <QPushButton>

namespace settings {

FNAT::FNAT() : ui::Form(QStringLiteral("FNAT")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Table des natures de mouvements"));
    resizeTwips(5100, 5400);

    DBD_NAT = ui::placed(new ui::DataControl(this), "DBD_NAT", QRect(0, 0, 0, 0));
    DBD_NAT->hide();
    DBG_NAT = ui::placed(new ui::Grid(this), "DBG_NAT", QRect(120, 120, 4860, 4200));
    DBG_NAT->setMaxCols(2);
    DBG_NAT->setMaxRows(1);
    const char* headers[] = {"Code", "Libellé"};
    const char* fields[] = {"TNAT_Code", "TNAT_Libelle"};
    const int lengths[] = {2, 30};
    const double widths[] = {8, 34};
    for (int c = 1; c <= 2; ++c) {
        DBG_NAT->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_NAT->setDataField(c, QString::fromLatin1(fields[c - 1]));
        DBG_NAT->setRow(-1);
        DBG_NAT->setCol(c);
        DBG_NAT->setCellType(ui::CellType::Edit);
        DBG_NAT->setMaxLength(lengths[c - 1]);
        DBG_NAT->setColWidth(c, widths[c - 1]);
    }
    DBG_NAT->setEditModePermanent(true);
    DBG_NAT->setDataSource(DBD_NAT);

    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quitter"), this), "Cmd_Quitter", QRect(3600, 4560, 1380, 420));

    // The row header selects a row that Delete removes without a question;
    // Enter in the last cell adds a row, then moves on as the grid does.
    services::TableGridEditing how;
    how.deleteKey = services::GridDelete::DeleteRowAtOnce;
    how.keepEditingOnRowSelect = true;
    how.appendAfterEdit = false;
    services::editInPlace(DBG_NAT, how);
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { shell::runEvent([this] { quit(); }); });
    // A read-only profile deletes nothing: the key never reaches the grid.
    declareWriteKey(Qt::Key_Delete, DBG_NAT);
}

void FNAT::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        setCaption(ownCaption() + QString(17, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        services::Init_Decimales_Grilles(*this);
        DBD_NAT->setRecordSource(QStringLiteral("TNAT"));
        DBD_NAT->refresh();
        if (DBG_NAT->maxRows() == 0) DBG_NAT->setMaxRows(1);  // a row to type the first nature in
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FNAT::quit() {
    // The row being typed is written as leaving it would; a row the table
    // refuses keeps the window open with the row on screen.
    if (!readOnly() && !DBG_NAT->saveChanges()) return;
    unload();
}

}  // namespace settings
