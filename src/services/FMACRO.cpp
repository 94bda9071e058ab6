/*
 * Edits the macros of TMACRO through one hidden data control, to which the list and the three edit
 * fields are bound, so its current record is the state they share. onLoad attaches the database
 * and sets bound_, which the record methods test before they touch the control. onActivate then
 * locks or unlocks the fields by the record count. Choosing a row moves the record through
 * showRow, and the buttons and keys lead to add, save, cancel, deleteCurrent and leave. adding_
 * carries from add to save the fact that the list must be reread once the new macro is stored.
 */
#include "services/FMACRO.h"

#include "services/BoundMemoBox.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

namespace services {

namespace {

// The parent owns the label, so callers can drop the returned pointer.
QLabel* label(QWidget* parent, const QString& text, const QRect& twips) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    ui::setTwipsGeometry(l, twips);
    return l;
}

// Top, width and height are fixed so that the buttons form one row; the caller chooses the left
// edge. A button at 3100 ends at 4600, which leaves 100 twips before the next one at 4700.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left) {
    auto* b = new QPushButton(text, parent);
    ui::setControlName(b, QString::fromLatin1(name));
    ui::setTwipsGeometry(b, QRect(left, 4560, 1500, 420));
    return b;
}

// The procedure name is a plain tag for the user, as in "Cmd_Update Err. 5 : text" for an error
// numbered 5.
void reportError(const char* procedure, const db::Error& e) {
    ui::MsgBox(QString::fromLatin1(procedure) + QStringLiteral(" Err. ") + QString::number(e.number()) +
                   QStringLiteral(" : ") + e.description(),
               ui::vbOKOnly);
}

// Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Its order is the row order of DBG_AIDE: the constructor and insertKeyCode both take entry
// row - 1.
const std::vector<FMACRO::KeyCode>& FMACRO::keyCodes() {
    static const std::vector<KeyCode> codes = {
        {"%", "Alt."},          {"^", "Ctrl."},       {"+", "Majuscule"},     {"{ENTER}", "Entrée"},
        {"{TAB}", "Tab."},      {"{DEL}", "Suppr."},  {"{BKSP}", "Retour"},   {"{HOME}", "Début"},
        {"{RIGHT}", "  ->"},    {"{LEFT}", "  <-"},   {"{UP}", "Fl. Haut"},   {"{DOWN}", "Fl. Bas"},
        {"{END}", "Fin"},       {"{ESC}", "Echap."},  {"{CAPSLOCK}", "Verr.Maju."}, {"{F2}", "  F2"},
        {"{F4}", "  F4"},       {"{F5}", "  F5"},     {"{F6}", "  F6"},       {"{F7}", "  F7"},
        {"{F8}", "  F8"},       {"{F9}", "  F9"},     {"{F10}", "  F10"},     {"{F11}", "  F11"},
        {"{F12}", "  F12"},     {"{PRTSC}", "Imp. Ecran"}, {"[ImpEcran]", "Imp. Form"},
    };
    return codes;
}

FMACRO::FMACRO() : ui::Form(QStringLiteral("FMACRO")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Création de macros"));
    resizeTwips(10800, 5500);

    // The list and the edit fields take this control as their data source, so moving its record
    // changes what they show together.
    DBD_LSTMAC = new ui::DataControl(this);
    ui::setControlName(DBD_LSTMAC, QStringLiteral("DBD_LSTMAC"));
    DBD_LSTMAC->hide();

    DBG_LSTMAC = new ui::Grid(this);
    ui::setControlName(DBG_LSTMAC, QStringLiteral("DBG_LSTMAC"));
    ui::setTwipsGeometry(DBG_LSTMAC, QRect(120, 120, 2800, 4300));
    DBG_LSTMAC->setMaxCols(1);
    DBG_LSTMAC->setText(1, 0, QStringLiteral("Macros"));
    DBG_LSTMAC->setDataField(1, QStringLiteral("TMACRO_NomMacro"));
    DBG_LSTMAC->setColWidth(1, 24);
    DBG_LSTMAC->setRow(-1);
    DBG_LSTMAC->setCol(1);
    DBG_LSTMAC->setLock(true);
    DBG_LSTMAC->setEnterAction(ui::EnterAction::None);
    DBG_LSTMAC->setDataSource(DBD_LSTMAC);

    label(this, QStringLiteral("Nom de la macro :"), QRect(3100, 120, 2400, 285));
    CTX_NOMMACRO = new ui::BoundTextBox(this);
    ui::setControlName(CTX_NOMMACRO, QStringLiteral("CTX_NOMMACRO"));
    ui::setTwipsGeometry(CTX_NOMMACRO, QRect(3100, 420, 4000, 315));
    CTX_NOMMACRO->setDataField(QStringLiteral("TMACRO_NomMacro"));
    CTX_NOMMACRO->setDataSource(DBD_LSTMAC);

    label(this, QStringLiteral("Limitée au formulaire :"), QRect(3100, 840, 2400, 285));
    CTX_FORNAME = new ui::BoundTextBox(this);
    ui::setControlName(CTX_FORNAME, QStringLiteral("CTX_FORNAME"));
    ui::setTwipsGeometry(CTX_FORNAME, QRect(3100, 1140, 4000, 315));
    CTX_FORNAME->setDataField(QStringLiteral("TMACRO_Form"));
    CTX_FORNAME->setDataSource(DBD_LSTMAC);
    label(this, QStringLiteral("Le signe * signifie que la macro est applicable à tous les formulaires"),
          QRect(3100, 1500, 4000, 450));

    CTX_DETMACRO = new BoundMemoBox(this);
    ui::setControlName(CTX_DETMACRO, QStringLiteral("CTX_DETMACRO"));
    ui::setTwipsGeometry(CTX_DETMACRO, QRect(3100, 2040, 4000, 1700));
    CTX_DETMACRO->setMaxLength(255);
    CTX_DETMACRO->setDataField(QStringLiteral("TMACRO_Detail"));
    CTX_DETMACRO->setDataSource(DBD_LSTMAC);
    label(this,
          QStringLiteral("Choisissez [Imp. Form] si vous souhaitez imprimer la fenêtre active au moment de "
                         "l'execution."),
          QRect(3100, 3800, 4000, 600));

    DBG_AIDE = new ui::Grid(this);
    ui::setControlName(DBG_AIDE, QStringLiteral("DBG_AIDE"));
    ui::setTwipsGeometry(DBG_AIDE, QRect(7300, 120, 3300, 4300));
    DBG_AIDE->setMaxCols(2);
    // The row count follows the table, so a key added to keyCodes() appears without a change here.
    // Grid rows count from 1 and entries from 0: row 1 shows entry 0, "%".
    DBG_AIDE->setMaxRows(static_cast<int>(keyCodes().size()));
    DBG_AIDE->setColHeadersShown(false);
    DBG_AIDE->setRowHeadersShown(false);
    for (int r = 1; r <= DBG_AIDE->maxRows(); ++r) {
        DBG_AIDE->setText(1, r, QString::fromUtf8(keyCodes()[r - 1].code));
        DBG_AIDE->setText(2, r, QString::fromUtf8(keyCodes()[r - 1].label));
    }
    DBG_AIDE->setColWidth(1, 11);
    DBG_AIDE->setColWidth(2, 11);
    DBG_AIDE->setRow(-1);
    DBG_AIDE->setCol(-1);
    DBG_AIDE->setLock(true);

    Cmd_ADD = button(this, "Cmd_ADD", QStringLiteral("Nouveau"), 3100);
    Cmd_Update = button(this, "Cmd_Update", QStringLiteral("Enregistrer"), 4700);
    Cmd_Annul = button(this, "Cmd_Annul", QStringLiteral("Annuler"), 6300);
    Cmd_Quitter = button(this, "Cmd_Quitter", QStringLiteral("Quitter"), 9100);

    connect(Cmd_ADD, &QPushButton::clicked, this, [this] { add(); });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { save(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { cancel(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { leave(); });

    // The result of showRow is not needed on a click; a refused move is dealt with in the
    // leaveCell handler below.
    connect(DBG_LSTMAC, &ui::Grid::click, this, [this](int, int row) { showRow(row); });
    // A move within the same row, or to no row at all (newRow below 1), leaves the record alone.
    connect(DBG_LSTMAC, &ui::Grid::leaveCell, this, [this](int, int row, int, int newRow, bool& cancelMove) {
        // The list stays on its row when the macro shown could not be saved first.
        if (newRow != row && newRow >= 1 && !showRow(newRow)) cancelMove = true;
    });
    // The key arrives by reference and is zeroed before the action, so that the grid has nothing
    // left to act on.
    connect(DBG_LSTMAC, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            key = 0;
            deleteCurrent();
        } else if (key == Qt::Key_F10) {
            key = 0;
            save();
        }
    });
    // F10 saves from here too. Delete is not taken, as these rows are fixed key codes and not
    // records.
    connect(DBG_AIDE, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F10) {
            key = 0;
            save();
        }
    });
    connect(DBG_AIDE, &ui::Grid::dblClick, this, [this](int, int row) { insertKeyCode(row); });

    // The filter sees the keys before the fields do; without it a field could use up Enter or F10
    // itself.
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_NOMMACRO, CTX_FORNAME, CTX_DETMACRO})
        w->installEventFilter(this);

    // What writes TMACRO, refused when the window is read-only.
    declareWriteCommand(Cmd_ADD);
    declareWriteCommand(Cmd_Update);
    declareWriteKey(Qt::Key_F10);
    // Delete is declared for the list alone because in the text fields it is ordinary editing,
    // while F10 saves from anywhere in the window.
    declareWriteKey(Qt::Key_Delete, DBG_LSTMAC);
}

// Leaves bound_ true once TMACRO has been read. When the read fails the error is shown and bound_
// goes back to false, so the record methods then do nothing or report that no database is open.
void FMACRO::onLoad() {
    shell::centreUnderMenu(*this);
    adding_ = false;
    const shell::ProductSlot* slot = shell::slotOf(shell::Num_Appli);
    if (!slot) return;  // no database for this product: the window stays unbound
    // Folder and file are joined with nothing between them, so any separator has to be in the
    // texts themselves.
    Init_Data_Base(*this, *slot->folder + *slot->file);
    // Set before the refresh, so that a handler running during it already finds the window bound.
    bound_ = true;
    DBD_LSTMAC->setRecordSource(QStringLiteral("TMACRO"));
    try {
        DBD_LSTMAC->refresh();
    } catch (const db::Error& e) {
        reportError("FMACRO", e);
        bound_ = false;
    }
}

void FMACRO::onActivate() {
    if (macroCount() > 0)
        Deverrouille_Macro();
    else
        Verrouille_Macro();
}

// An unbound window and a failed count both give 0, which onActivate treats like an empty table by
// locking the fields.
long long FMACRO::macroCount() {
    if (!bound_) return 0;
    try {
        return DBD_LSTMAC->countRecords();
    } catch (const db::Error&) {
        return 0;
    }
}

// The key list is switched along with the fields because a double click in it writes into the
// macro text. The macro list is left out, so it can still be used while the fields are locked. A
// locked field takes the button colour as its background.
void FMACRO::setEditable(bool editable) {
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_NOMMACRO, CTX_FORNAME, CTX_DETMACRO, DBG_AIDE}) {
        w->setEnabled(editable);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, editable ? QColor(Qt::white) : p.color(QPalette::Button));
        w->setPalette(p);
    }
}

void FMACRO::Verrouille_Macro() { setEditable(false); }
void FMACRO::Deverrouille_Macro() { setEditable(true); }

// The macro of a row of the list becomes the current record.
bool FMACRO::showRow(int row) {
    // True means that the grid may move. It is also the answer when there is no record to go to,
    // as otherwise leaveCell would hold the cursor on its row.
    if (!bound_ || row < 1 || row > DBG_LSTMAC->maxRows()) return true;
    DBG_LSTMAC->text(1, row);  // reads the row from the records when it has not been shown yet
    // Asked for after the read above, since a row not yet read may have no bookmark.
    const db::Bookmark target = DBG_LSTMAC->rowBookmark(row);
    if (!target.valid) return true;
    // With no edit pending and the record already current there is nothing to do. With an edit
    // pending the call goes on to setBookmark even for the same record, and its answer decides
    // whether the grid may move.
    const db::Recordset* rs = DBD_LSTMAC->recordset();
    if (rs && rs->hasCurrent() && DBD_LSTMAC->editMode() == db::EditMode::None && rs->bookmark() == target)
        return true;
    return DBD_LSTMAC->setBookmark(target);
}

// The fields are unlocked first because Qt gives no focus to a disabled widget, and CTX_NOMMACRO
// is to receive it below.
void FMACRO::add() {
    Deverrouille_Macro();
    adding_ = true;
    ui::Hourglass hourglass;
    try {
        // Thrown here so that an unbound window takes the same path as a database failure:
        // message, then locked fields.
        if (!bound_) throw db::Error(db::err::ObjectNotSet, QStringLiteral("Aucune base de données n'est ouverte."));
        // A second press while a new macro is being typed changes nothing, so the text already
        // entered is kept.
        if (DBD_LSTMAC->editMode() != db::EditMode::Adding) {
            DBD_LSTMAC->addNew();
            CTX_NOMMACRO->setFocus();
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Add ") + e.description(), ui::vbOKOnly);
        Verrouille_Macro();
    }
}

void FMACRO::save() {
    if (!bound_) return;
    // Taken before the update, because the refresh below moves the record and the bound field
    // changes with it.
    const QString name = CTX_NOMMACRO->text();
    // An empty window name is stored as "*", the sign for a macro that applies to all windows.
    if (CTX_FORNAME->text().trimmed().isEmpty()) CTX_FORNAME->setText(QStringLiteral("*"));
    try {
        DBD_LSTMAC->updateRecord();
    } catch (const db::Error& e) {
        // The macro is not stored: the user is told, and the edit stays to be saved again or cancelled.
        reportError("Cmd_Update", e);
        return;
    }
    // A new macro is not yet in the list as read, so the records are reread and the macro is found
    // again by name to make it current. The name goes in as a parameter, so a quote in it cannot
    // break the condition. By now the macro is stored, and a failure here is merely reported.
    if (adding_) {
        try {
            DBD_LSTMAC->refresh();
            DBD_LSTMAC->findFirst(QStringLiteral("TMACRO_NomMacro = ?"), {name});
        } catch (const db::Error& e) {
            reportError("Cmd_Update", e);
        }
    }
    // Reached once the record is stored, even if rereading failed. The early return above skips
    // it, so a retried save of a new macro still rereads the list.
    adding_ = false;
}

void FMACRO::cancel() {
    if (!bound_) return;
    DBD_LSTMAC->cancelUpdate();
    // Giving up the first macro of an empty table leaves nothing to edit: New then Cancel with 0
    // records locks the fields again.
    if (adding_ && macroCount() == 0) Verrouille_Macro();
}

// Works on the data control's current record, not on the grid's row; showRow is what brings the
// two together.
void FMACRO::deleteCurrent() {
    if (!bound_) return;
    const db::Recordset* rs = DBD_LSTMAC->recordset();
    if (!rs || !rs->hasCurrent()) return;
    // The second button, No, is the default, so a stray Enter keeps the macro.
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Etes-vous sur de vouloir supprimer cette macro ?")),
                   ui::vbYesNo + ui::vbDefaultButton2) != ui::vbYes)
        return;
    try {
        // A failed deletion skips the refresh, as both stand in the same try.
        DBD_LSTMAC->deleteRecord();
        DBD_LSTMAC->refresh();
    } catch (const db::Error& e) {
        reportError("Cmd_Delete", e);
    }
}

// Both grids are locked lists, so their change marks are dropped before Saisie_Modifiee looks at
// the window; only the edit fields should hold it open.
void FMACRO::leave() {
    DBG_LSTMAC->setChangeMade(false);
    DBG_AIDE->setChangeMade(false);
    if (Saisie_Modifiee(*this)) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Veuillez d'abord enregistrer ou annuler vos modifications")),
                   ui::vbOKOnly);
        return;
    }
    unload();
}

// The code of a row of the key list goes into the macro text at the caret,
// without replacing a selection; the caret stands after it.
void FMACRO::insertKeyCode(int row) {
    // Row numbers below 1 are not entries of the key list, and a read-only macro text takes no
    // insertion.
    if (row < 1 || row > static_cast<int>(keyCodes().size()) || CTX_DETMACRO->isReadOnly()) return;
    QTextCursor cursor = CTX_DETMACRO->textCursor();
    // selectionStart is the lower end whichever way the selection was made. With "cd" selected in
    // "abcdef", at is 2; inserting "{TAB}" gives "ab{TAB}cdef" with the caret at 7.
    const int at = cursor.selectionStart();
    cursor.clearSelection();
    cursor.setPosition(at);
    cursor.insertText(QString::fromUtf8(keyCodes()[row - 1].code));
    // textCursor() returned a copy, so the caret in the box moves only when the cursor is set
    // back.
    CTX_DETMACRO->setTextCursor(cursor);
    CTX_DETMACRO->setFocus();
}

// Serves F10 when the focus is on a widget that has not handled it, such as a button.
void FMACRO::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        event->accept();
        save();
        return;
    }
    ui::Form::keyPressEvent(event);
}

bool FMACRO::eventFilter(QObject* watched, QEvent* event) {
    // The macro text is left out, so Enter keeps its usual meaning there while the one-line fields
    // turn it into a Tab.
    const bool oneLine = watched == CTX_NOMMACRO || watched == CTX_FORNAME;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10) {
            save();
            // Returning true ends the event here, so keyPressEvent does not save a second time.
            return true;
        }
        if (oneLine && isEnter(key)) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    } else if (oneLine && event->type() == QEvent::FocusIn) {
        // Focus events are not consumed: they go on to the base class and the field, which need
        // them too.
        Selection_Texte();
    } else if (watched == CTX_FORNAME && event->type() == QEvent::FocusOut) {
        // The same default as in save(), which repeats it because F10 can save while the focus is
        // still in this field.
        if (!CTX_FORNAME->isReadOnly() && CTX_FORNAME->text().trimmed().isEmpty())
            CTX_FORNAME->setText(QStringLiteral("*"));
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace services
