/*
 * Shows and saves twelve free texts of the TPARA row, each in a box bound to its column through
 * one hidden data control. Loading points that control at the program's own database handle, reads
 * the table and starts a new row when it is empty. Saving goes the other way: the bound boxes are
 * written to the row first, and after that succeeds the same texts are copied into shell::ParamG,
 * which the rest of the program reads. Boxes must exist and be bound before the record source is
 * set, so build() runs in the constructor and the reading waits for onLoad().
 */
#include "settings/FPERSstk.h"

#include "access/MDP.h"
#include "settings/ParameterControls.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"

#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace settings {

FPERSstk::FPERSstk() : ui::Form(QStringLiteral("FPERSstk")) {
    // The title bar carries no close button, so the user leaves through Quitter.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Personnalisation"));
    resizeTwips(6900, 6600);
    build();
}

void FPERSstk::build() {
    DBD_TPARA = ui::placed(new ui::DataControl(this), "DBD_TPARA", QRect(0, 0, 0, 0));
    DBD_TPARA->hide();

    QFrame* article = headedFrame(this, QStringLiteral("Fiche Article"), QRect(120, 120, 6660, 3180));
    for (int i = 1; i <= 8; ++i) {
        // Rows are 340 twips apart: the first box starts at 420 and the eighth at 420 + 7 * 340 =
        // 2800, ending at 3115, just inside the 3180 of the frame. A ninth row or a taller box
        // needs a taller frame.
        const int top = 420 + (i - 1) * 340;
        ui::placedLabel(article, QStringLiteral("Infos utilisateurs %1").arg(i), QRect(240, top + 20, 2700, 285));
        CTX_TPARA_LABART[i - 1] = boundTextBox(article, QStringLiteral("CTX_TPARA_LABART%1").arg(i),
                                      QStringLiteral("TPARA_LABART%1").arg(i), DBD_TPARA, 20, QRect(3000, top, 3300, 315));
    }
    QFrame* movements = headedFrame(this, QStringLiteral("Mouvements"), QRect(120, 3420, 6660, 2340));
    const struct {
        const char* caption;
        const char* name;
        int length;
    } refs[] = {{"Libellé imputation 1", "LABIMP1", 20},
                {"Libellé imputation 2", "LABIMP2", 20},
                {"Imputation 1 pour inventaire", "LIBIMPINV1", 15},
                {"Imputation 2 pour inventaire", "LIBIMPINV2", 15}};
    ui::BoundTextBox* boxes[4];
    for (int i = 0; i < 4; ++i) {
        const int top = 420 + i * 440;
        const QString name = QString::fromLatin1(refs[i].name);
        ui::placedLabel(movements, QString::fromUtf8(refs[i].caption), QRect(240, top + 20, 2700, 285));
        // The one suffix from the table gives both the control name and the column name, so
        // LABIMP1 is shown by CTX_TPARA_LABIMP1 and stored in TPARA_LABIMP1. The length limits the
        // text and also chooses the width.
        boxes[i] = boundTextBox(movements, QStringLiteral("CTX_TPARA_") + name, QStringLiteral("TPARA_") + name, DBD_TPARA,
                       refs[i].length, QRect(3000, top, refs[i].length == 20 ? 3300 : 2500, 315));
    }
    // The members follow the order of refs; reordering that table without these four lines would
    // save texts under the wrong ParamG fields.
    CTX_TPARA_LABIMP1 = boxes[0];
    CTX_TPARA_LABIMP2 = boxes[1];
    CTX_TPARA_LIBIMPINV1 = boxes[2];
    CTX_TPARA_LIBIMPINV2 = boxes[3];

    Cmd_Update = ui::placed(new QPushButton(QStringLiteral("&Enregistrer"), this), "Cmd_Update", QRect(120, 5940, 1500, 420));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quitter"), this), "Cmd_Quitter", QRect(5400, 5940, 1380, 420));

    // Watched so that Enter moves on from these boxes as Tab does; see eventFilter().
    for (ui::BoundTextBox* e : CTX_TPARA_LABART) e->installEventFilter(this);
    for (ui::BoundTextBox* e : boxes) e->installEventFilter(this);
    connect(DBD_TPARA, &ui::DataControl::reposition, this, [this] { shell::runEvent([this] { repositioned(); }); });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { shell::runEvent([this] { save(); }); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        shell::runEvent([this] {
            services::Liberer_Listes(*this);
            unload();
        });
    });
    declareWriteCommand(Cmd_Update);
}

void FPERSstk::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        // Written through the program's own handle, as every other write of TPARA.
        DBD_TPARA->setDatabase(shell::DB_Stock);
        DBD_TPARA->setRecordSource(QStringLiteral("TPARA"));
        DBD_TPARA->refresh();
        repositioned();
        // A profile that may only read the parameters cannot save them.
        if (accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_PERSO")) == 1) Cmd_Update->setEnabled(false);
        // Set after the field rights are applied, so the window can be left whatever they decide.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

// An empty table: the texts typed become its first row.
void FPERSstk::repositioned() {
    try {
        db::Recordset* rs = DBD_TPARA->recordset();
        if (!rs || readOnly()) return;
        // The edit mode is tested because this runs both from the reposition signal and directly
        // from onLoad(): while a new row is pending the table is still empty, and a second
        // addNew() must not follow the first.
        if (rs->bof() && rs->eof() && DBD_TPARA->editMode() != db::EditMode::Adding) DBD_TPARA->addNew();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("DBD_TPARA/Reposition (ERR. ") + QString::number(e.number()) + QStringLiteral("): ") +
                       e.description(),
                   ui::vbOKOnly);
    }
}

bool FPERSstk::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            // Swallows the key, so the box does not also handle the Enter that was turned into a
            // Tab.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FPERSstk::save() {
    // The button's state is tested as well as readOnly(), because onLoad() disables it for field
    // rights of level 1.
    if (readOnly() || !Cmd_Update->isEnabled()) return;
    {
        ui::Hourglass wait;
        try {
            DBD_TPARA->updateRecord();
        } catch (const db::Error& e) {
            ui::MsgBox(e.description(), ui::vbOKOnly);
            // Leaves before the copies below, so ParamG keeps the old texts when the row could not
            // be written.
            return;
        }
        shell::ParamGBlock& par = shell::ParamG;
        // labart() counts from 1 and the array of boxes from 0: labart(8) takes box 7.
        for (int i = 1; i <= 8; ++i) par.labart(i) = CTX_TPARA_LABART[i - 1]->text();
        par.Par_LABIMP1 = CTX_TPARA_LABIMP1->text();
        par.Par_LABIMP2 = CTX_TPARA_LABIMP2->text();
        par.Par_LIBIMPINV1 = CTX_TPARA_LIBIMPINV1->text();
        par.Par_LIBIMPINV2 = CTX_TPARA_LIBIMPINV2->text();
    }
    Cmd_Quitter->setFocus();
}

}  // namespace settings
