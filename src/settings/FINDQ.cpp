/*
 * Edits the rows of one table through a single data control that feeds both a locked list and the
 * two boxes beside it. Clicking a list row moves the control to that record, and the boxes follow
 * because they are bound to it. The edit mode of the control is the state the commands share: it
 * tells a row being added from a stored one, and so decides whether a save opens an edit and
 * whether the list is read again. After an added row is saved or cancelled, and after a deletion,
 * refresh() brings the list and the current record back into step.
 */
#include "settings/FINDQ.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/BoundMemoBox.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QKeyEvent>
#include <QPushButton>

namespace settings {

namespace {

const QString kCreation = QStringLiteral(" (Création)");

// The number and description come from the database error; the text before them names the command
// that failed, so each caller passes its own prefix.
void tell(const char* what, const db::Error& e) {
    ui::MsgBox(QString::fromLatin1(what) + QString::number(e.number()) + QStringLiteral(" : ") + e.description(),
               ui::vbOKOnly);
}

}  // namespace

FINDQ::FINDQ() : ui::Form(QStringLiteral("FINDQ")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Table des indicateurs qualité"));
    resizeTwips(9000, 5400);

    // The control is created first because the grid and both boxes below take its pointer as their
    // source.
    DBD_TINDQ = ui::placed(new ui::DataControl(this), "DBD_TINDQ", QRect(120, 4300, 3900, 330));
    DBG_Liste = ui::placed(new ui::Grid(this), "DBG_Liste", QRect(120, 120, 3900, 4100));
    DBG_Liste->setMaxCols(2);
    DBG_Liste->setText(1, 0, QStringLiteral("Code"));
    DBG_Liste->setText(2, 0, QStringLiteral("Description"));
    DBG_Liste->setDataField(1, QStringLiteral("TINDQ_CodIndq"));
    DBG_Liste->setDataField(2, QStringLiteral("TINDQ_Texte"));
    DBG_Liste->setColWidth(1, 6);
    DBG_Liste->setColWidth(2, 30);
    // Row -1 with column -1 addresses the whole grid, so the lock that follows covers all the
    // cells and not just one.
    DBG_Liste->setRow(-1);
    DBG_Liste->setCol(-1);
    DBG_Liste->setLock(true);
    DBG_Liste->setDataSource(DBD_TINDQ);
    connect(DBG_Liste, &ui::Grid::click, this, [this](int, int row) {
        // The record is reached by bookmark, not by row number. A row that has no valid bookmark
        // leaves the current record where it is.
        const db::Bookmark b = DBG_Liste->rowBookmark(row);
        if (b.valid) DBD_TINDQ->setBookmark(b);
    });

    ui::placedLabel(this, QStringLiteral("Code"), QRect(4200, 140, 1500, 285));
    CTX_CodIndQ = ui::placed(new ui::BoundTextBox(this), "CTX_CodIndQ", QRect(5800, 120, 800, 315));
    CTX_CodIndQ->setDataField(QStringLiteral("TINDQ_CodIndq"));
    CTX_CodIndQ->setDataSource(DBD_TINDQ);
    CTX_CodIndQ->installEventFilter(this);
    ui::placedLabel(this, QStringLiteral("Description"), QRect(4200, 560, 1500, 285));
    CTX_Texte = ui::placed(new services::BoundMemoBox(this), "CTX_Texte", QRect(5800, 540, 3000, 2000));
    CTX_Texte->setDataField(QStringLiteral("TINDQ_Texte"));
    CTX_Texte->setDataSource(DBD_TINDQ);

    // Each entry holds the address of the member pointer to fill, so one loop creates, names and
    // places the six buttons. An entry missing here would leave its member unset for the
    // connections below.
    struct Button {
        QPushButton** slot;
        const char* name;
        const char* caption;
    } buttons[] = {{&Cmd_ADD, "Cmd_ADD", "Nouveau"},         {&Cmd_Delete, "Cmd_Delete", "Supprimer"},
                   {&CMD_REFRESH, "CMD_REFRESH", "Rafraîchir"}, {&Cmd_Update, "Cmd_Update", "Enregistrer"},
                   {&Cmd_Annul, "Cmd_Annul", "Annuler"},      {&Cmd_Quitter, "Cmd_Quitter", "Quitter"}};
    int x = 120;
    for (const Button& b : buttons) {
        *b.slot = ui::placed(new QPushButton(QString::fromUtf8(b.caption), this), b.name, QRect(x, 4800, 1400, 420));
        ui::setTag(*b.slot, QString::fromUtf8(b.caption));
        // The step is the width of 1400 plus a gap of 80. The buttons start at 120, 1600, 3080 and
        // so on; the sixth starts at 7520 and ends at 8920, just inside the form's 9000.
        x += 1480;
    }
    for (QPushButton* w : {Cmd_ADD, Cmd_Delete, Cmd_Update}) declareWriteCommand(w);
    declareWriteKey(Qt::Key_F10);
    connect(Cmd_ADD, &QPushButton::clicked, this, [this] { add(); });
    connect(Cmd_Delete, &QPushButton::clicked, this, [this] { remove(); });
    connect(CMD_REFRESH, &QPushButton::clicked, this, [this] { refresh(); });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { save(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { cancel(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

void FINDQ::onLoad() {
    shell::centreUnderMenu(*this);
    try {
        DBD_TINDQ->setRecordSource(QStringLiteral("TINDQ"));
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_TINDQ->refresh();
        // Taken before the folder name is appended at the end of this method, since add(), save()
        // and cancel() rebuild the caption from it.
        title_ = ownCaption();
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_TINDQ"));
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // A database error above can skip the assignment in the try block; the later captions still
    // need a title.
    if (title_.isEmpty()) title_ = ownCaption();
    // Done after the access rights have been applied, so that whatever they did to these two
    // buttons, the user can still abandon an entry and close the window.
    for (QPushButton* b : {Cmd_Quitter, Cmd_Annul}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

bool FINDQ::adding() const { return DBD_TINDQ->editMode() == db::EditMode::Adding; }

void FINDQ::add() {
    if (readOnly()) return;
    try {
        // Pressing the button again during an add starts no second row; it only returns to the
        // code box. The list grows by one to make room for the row being typed.
        if (!adding()) {
            DBD_TINDQ->addNew();
            DBG_Liste->setMaxRows(DBG_Liste->maxRows() + 1);
        }
        CTX_CodIndQ->setFocus();
        setCaption(title_ + kCreation);
    } catch (const db::Error& e) {
        tell("Cmd_Add Err.", e);
    }
}

void FINDQ::save() {
    if (readOnly()) return;
    // Read before the update, because once the row is written the edit mode can no longer be
    // relied on to say that it was new.
    const bool wasNew = adding();
    try {
        // An edit is opened only when none is under way. An add, or an edit already begun, goes
        // straight to the update.
        if (!wasNew && DBD_TINDQ->editMode() == db::EditMode::None) DBD_TINDQ->edit();
        DBD_TINDQ->updateRecord();
        setCaption(title_);
        CTX_CodIndQ->setFocus();
    } catch (const db::Error& e) {
        // The row stays in edit, to be corrected or cancelled.
        tell("Cmd_Update Err. ", e);
        return;
    }
    // Only an added row needs the list read again. The code still in the box lets refresh() find
    // the row it has just written.
    if (wasNew) refresh();
}

void FINDQ::cancel() {
    const bool wasNew = adding();
    try {
        DBD_TINDQ->cancelUpdate();
        setCaption(title_);
        CTX_CodIndQ->setFocus();
    } catch (const db::Error& e) {
        tell("Cmd_Annul Err. ", e);
        return;
    }
    // The list was lengthened by add() for the row now abandoned; refresh() sets its length back
    // to the stored count.
    if (wasNew) refresh();
}

void FINDQ::remove() {
    if (readOnly()) return;
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmer la suppression")), ui::vbYesNo) != ui::vbYes) {
        CTX_CodIndQ->setFocus();
        return;
    }
    try {
        const db::Recordset* rs = DBD_TINDQ->recordset();
        if (rs && rs->hasCurrent()) {
            DBD_TINDQ->deleteRecord();
            // The record after the deleted one becomes current, or the last one when there is none
            // after it. Its code, shown in the bound box, is what refresh() then searches for.
            if (!DBD_TINDQ->moveNext()) DBD_TINDQ->moveLast();
            CTX_CodIndQ->setFocus();
        } else if (Cmd_ADD->isEnabled() && Cmd_ADD->isVisible()) {
            Cmd_ADD->setFocus();
        } else {
            Cmd_Quitter->setFocus();
        }
    } catch (const db::Error& e) {
        tell("Cmd_Delete Err. ", e);
        return;
    }
    refresh();
}

// During an add the table is not read again, which would disturb the row being typed; only the
// list length is recomputed. Otherwise the code is kept aside before the reread and used to return
// to the same record.
void FINDQ::refresh() {
    try {
        if (!adding()) {
            const QString code = CTX_CodIndQ->text();
            DBD_TINDQ->refresh();
            // With an empty code there is nothing to look for, and the control stays where the
            // reread left it.
            if (!code.isEmpty()) DBD_TINDQ->findFirst(QStringLiteral("TINDQ_Codindq = ?"), {code});
        }
        // The row being added is not stored yet, so it is counted apart: with 12 stored rows the
        // list has 13 during an add and 12 otherwise.
        DBG_Liste->setMaxRows(int(DBD_TINDQ->countRecords()) + (adding() ? 1 : 0));
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
    CTX_CodIndQ->setFocus();
}

// The constructor installs this filter on the code box, where focus selects the text and Enter
// acts as Tab. F10 is tried here too, so that it saves before the box handles the key;
// keyPressEvent() covers the keys that reach the form itself.
bool FINDQ::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CTX_CodIndQ) {
        if (event->type() == QEvent::FocusIn) services::Selection_Texte();
        if (services::enterAsTab(event)) return true;
    }
    if (services::saveOnF10(event, [this] { save(); })) return true;
    return ui::Form::eventFilter(watched, event);
}

void FINDQ::keyPressEvent(QKeyEvent* event) {
    if (!services::saveOnF10(event, [this] { save(); })) ui::Form::keyPressEvent(event);
}

}  // namespace settings
