/*
 * Edits one family at a time together with the segment rows that belong to it. DBD_FAM feeds the
 * text boxes and the pop-up list; each time it changes record, readSegments() reloads DBD_FAMDET,
 * which feeds the segment grid. Grid edits stay in the grid until save() writes the family and its
 * rows in one transaction. The flag saving_ marks that stretch: it holds back the reload and keeps
 * segment errors for later. onLoad() must give both data controls their database before anything
 * is read.
 */
#include "settings/FFAM.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "shell/WindowBar.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace settings {

namespace {

// `what` brings its own trailing space: "Cmd_Add Err. " with number 5 and text x shows "Cmd_Add
// Err. 5 : x".
void tell(const char* what, int number, const QString& description) {
    ui::MsgBox(QString::fromLatin1(what) + QString::number(number) + QStringLiteral(" : ") + description, ui::vbOKOnly);
}

// The column is named before the source is attached, so the box already knows its field when it is
// bound. The parent widget owns the box.
ui::BoundTextBox* boundBox(QWidget* parent, const char* name, const QRect& twips, int maxLength, const char* field,
                           ui::DataControl* source) {
    auto* box = ui::placed(new ui::BoundTextBox(parent), name, twips);
    box->setMaxLength(maxLength);
    box->setDataField(QString::fromLatin1(field));
    box->setDataSource(source);
    return box;
}

}  // namespace

FFAM::FFAM() : ui::Form(QStringLiteral("FFAM")) {
    setCaption(QStringLiteral("Gestion des familles (composition des codes articles)"));
    resizeTwips(11000, 7000);
    DBD_FAM = ui::placed(new ui::DataControl(this), "DBD_FAM", QRect(120, 1500, 4000, 330));
    // Without size and hidden, since the user never steps through segments with it; it only
    // supplies the grid.
    DBD_FAMDET = ui::placed(new ui::DataControl(this), "DBD_FAMDET", QRect(0, 0, 0, 0));
    DBD_FAMDET->hide();

    ui::placedLabel(this, QStringLiteral("Famille"), QRect(120, 140, 1200, 285));
    CTX_CODE = boundBox(this, "CTX_CODE", QRect(1400, 120, 1400, 315), 8, "TFAM_CODE", DBD_FAM);
    CTX_LIBELLE = boundBox(this, "CTX_LIBELLE", QRect(3000, 120, 7800, 315), 100, "TFAM_LIBELLE", DBD_FAM);
    ui::placedLabel(this, QStringLiteral("Format du champ compteur automatique :"), QRect(120, 620, 4000, 285));
    CTX_MODSAI = boundBox(this, "CTX_MODSAI", QRect(4200, 600, 800, 315), 8, "TFAM_MODSAI", DBD_FAM);
    ui::placedLabel(this, QStringLiteral("( 0 : pas de champ compteur)"), QRect(5100, 620, 3500, 285));
    // The filter gives these three boxes F10, Enter as Tab and selection on entry. The segment
    // grid has its own key handling.
    for (QWidget* w : {static_cast<QWidget*>(CTX_CODE), static_cast<QWidget*>(CTX_LIBELLE), static_cast<QWidget*>(CTX_MODSAI)})
        w->installEventFilter(this);

    // Must come before the write keys are declared below, because one of them is tied to
    // DBG_DETAIL.
    buildSegmentGrid();

    FRA_Choix = ui::placed(new QFrame(this), "FRA_Choix", QRect(2000, 1000, 6000, 4200));
    FRA_Choix->setFrameShape(QFrame::Box);
    FRA_Choix->setAutoFillBackground(true);
    DBG_CHOIX = ui::placed(new ui::Grid(FRA_Choix), "DBG_CHOIX", QRect(60, 60, 5880, 3500));
    DBG_CHOIX->setMaxCols(2);
    DBG_CHOIX->setText(1, 0, QStringLiteral("Famille"));
    DBG_CHOIX->setText(2, 0, QStringLiteral("Libellé"));
    DBG_CHOIX->setDataField(1, QStringLiteral("TFAM_CODE"));
    DBG_CHOIX->setDataField(2, QStringLiteral("TFAM_LIBELLE"));
    DBG_CHOIX->setColWidth(2, 40);
    // Row and column -1 address the whole grid, so the lock that follows covers every cell: the
    // list is for choosing only.
    DBG_CHOIX->setRow(-1);
    DBG_CHOIX->setCol(-1);
    DBG_CHOIX->setLock(true);
    // The list shares its source with the text boxes, so a bookmark taken from one of its rows can
    // be given straight to DBD_FAM.
    DBG_CHOIX->setDataSource(DBD_FAM);
    Cmd_Fermer_Choix = ui::placed(new QPushButton(QStringLiteral("Fermer"), FRA_Choix), "Cmd_Fermer_Choix",
                                  QRect(4400, 3650, 1500, 420));
    ui::setTag(Cmd_Fermer_Choix, QStringLiteral("Fermer la fenêtre"));
    FRA_Choix->hide();
    connect(DBG_CHOIX, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        // Other keys are left to the grid for moving about in the list.
        if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return;
        const db::Bookmark b = DBG_CHOIX->rowBookmark(DBG_CHOIX->activeRow());
        // Escape closes the list without moving. Enter moves to the row's family if the row holds
        // a record, and closes the list either way.
        if (key != Qt::Key_Escape && b.valid) DBD_FAM->setBookmark(b);
        // A zeroed key tells the grid that the key has been dealt with.
        key = 0;
        showList(false);
    });
    connect(DBG_CHOIX, &ui::Grid::dblClick, this, [this](int, int row) {
        const db::Bookmark b = DBG_CHOIX->rowBookmark(row);
        // A double click on a row without a record only closes the list.
        if (b.valid) DBD_FAM->setBookmark(b);
        showList(false);
    });
    connect(Cmd_Fermer_Choix, &QPushButton::clicked, this, [this] { showList(false); });

    // `slot` points at the member to fill, so one loop can create each button and store it in its
    // own field.
    struct Button {
        QPushButton** slot;
        const char* name;
        const char* caption;
        const char* tag;
    } buttons[] = {{&Cmd_ADD, "Cmd_ADD", "Nouveau", "Nouveau"},
                   {&Cmd_Delete, "Cmd_Delete", "Supprimer", "Supprimer"},
                   {&CMD_REFRESH, "CMD_REFRESH", "Actualiser", "Actualiser"},
                   {&Cmd_Update, "Cmd_Update", "Enregistrer", "Enregistrer"},
                   {&Cmd_Annul, "Cmd_Annul", "Annuler", "Annuler"},
                   {&Cmd_Liste, "Cmd_Liste", "Liste", "Liste des familles"},
                   {&Cmd_Quitter, "Cmd_Quitter", "Quitter", "Quitter"}};
    // The step of 1530 is a button's 1450 plus a gap of 80. The seventh button starts at 120 + 6 ×
    // 1530 = 9300 and ends at 10750, inside the window's 11000.
    int x = 120;
    for (const Button& b : buttons) {
        *b.slot = ui::placed(new QPushButton(QString::fromUtf8(b.caption), this), b.name, QRect(x, 6300, 1450, 420));
        ui::setTag(*b.slot, QString::fromUtf8(b.tag));
        x += 1530;
    }
    for (QPushButton* w : {Cmd_ADD, Cmd_Delete, Cmd_Update}) declareWriteCommand(w);
    declareWriteKey(Qt::Key_F10);
    declareWriteKey(Qt::Key_Delete, DBG_DETAIL);
    connect(Cmd_ADD, &QPushButton::clicked, this, [this] { add(); });
    connect(Cmd_Delete, &QPushButton::clicked, this, [this] { remove(); });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { save(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { cancel(); });
    connect(Cmd_Liste, &QPushButton::clicked, this, [this] { showList(true); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { quit(); });
    connect(DBD_FAM, &ui::DataControl::reposition, this, [this] {
        // The update made by a save can reposition DBD_FAM. Reloading the segments at that moment
        // would throw away grid rows not yet written.
        if (!saving_) readSegments();
    });
    // A segment row the database refuses is told after the save has rolled back.
    connect(DBD_FAMDET, &ui::DataControl::error, this, [this](int number, const QString& description, bool& handled) {
        // Outside a save the error is left unhandled for the control to deal with. During one it
        // is only noted, so no message box opens inside the transaction; save() turns it into an
        // exception.
        if (!saving_) return;
        segmentError_ = number;
        segmentErrorText_ = description;
        handled = true;
    });
}

void FFAM::buildSegmentGrid() {
    DBG_DETAIL = ui::placed(new ui::Grid(this), "DBG_DETAIL", QRect(120, 1900, 10700, 4200));
    ui::setTag(DBG_DETAIL, QStringLiteral("Grille détail"));
    DBG_DETAIL->setMaxCols(6);
    // The three arrays run in step: grid column c takes entry c - 1 of each.
    const char* fields[] = {"TFAM_DETAIL_CODE", "TFAM_DETAIL_NUMSEQ", "TFAM_DETAIL_TITRE",
                            "TFAM_DETAIL_TYPE", "TFAM_DETAIL_LONG",   "TFAM_DETAIL_NBRDEC"};
    const char* headers[] = {"", "N°", "Nom du champ", "Type (C,N,K)", "Longueur", "Décimales"};
    // Wide enough for every heading to show whole.
    const double widths[] = {8, 4.75, 58, 12, 10, 10};
    for (int c = 1; c <= 6; ++c) {
        DBG_DETAIL->setDataField(c, QString::fromLatin1(fields[c - 1]));
        DBG_DETAIL->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_DETAIL->setColWidth(c, widths[c - 1]);
        // Row -1 with a column number addresses that whole column for the settings that follow.
        DBG_DETAIL->setRow(-1);
        DBG_DETAIL->setCol(c);
        // Columns 2, 5 and 6 take whole numbers; the others take text of at most 8, 80 and 1
        // characters for columns 1, 3 and 4. The 8 matches the limit of CTX_CODE, whose text is
        // copied into column 1.
        if (c == 2 || c >= 5) {
            DBG_DETAIL->setCellType(ui::CellType::Float);
            DBG_DETAIL->setDecimals(0);
            DBG_DETAIL->setMinValue(-99999999);
            DBG_DETAIL->setMaxValue(99999999);
        } else {
            DBG_DETAIL->setCellType(ui::CellType::Edit);
            DBG_DETAIL->setMaxLength(c == 3 ? 80 : c == 4 ? 1 : 8);
        }
    }
    // The family code is hidden because the user does not type it: leaveSegmentCell() and save()
    // fill it in.
    DBG_DETAIL->setColHidden(1, true);
    DBG_DETAIL->setRow(-1);
    DBG_DETAIL->setCol(1);
    DBG_DETAIL->setLock(true);
    DBG_DETAIL->setEnterAction(ui::EnterAction::Next);
    DBG_DETAIL->setAutoSave(false);  // the rows are written by the save, with the family
    DBG_DETAIL->setDataSource(DBD_FAMDET);
    connect(DBG_DETAIL, &ui::Grid::gotFocus, this, [this] {
        if (DBG_DETAIL->writesRefused()) return;
        // An empty grid gets one blank row to type in. From row 1 the cursor goes to column 2, the
        // first visible one; on another row it stays where it was.
        if (DBG_DETAIL->maxRows() == 0) DBG_DETAIL->setMaxRows(1);
        if (DBG_DETAIL->activeRow() == 1) DBG_DETAIL->setActiveCell(2, 1);
    });
    connect(DBG_DETAIL, &ui::Grid::click, this, [this](int col, int row) {
        // A click on the row heading selects the whole row and turns typing off, so that Delete
        // acts on the row. A click in a cell does the reverse.
        if (col == 0) {
            DBG_DETAIL->setEditModePermanent(false);
            DBG_DETAIL->selectBlock(0, row, DBG_DETAIL->maxCols(), row);
        } else {
            DBG_DETAIL->clearSelection();
            DBG_DETAIL->setEditModePermanent(true);
            DBG_DETAIL->setEditMode(true);
        }
    });
    connect(DBG_DETAIL, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers m) { segmentKey(key, m); });
    connect(DBG_DETAIL, &ui::Grid::leaveCell, this,
            [this](int col, int row, int newCol, int newRow, bool& cancelMove) { leaveSegmentCell(col, row, newCol, newRow, cancelMove); });
}

void FFAM::segmentKey(int& key, Qt::KeyboardModifiers modifiers) {
    if (DBG_DETAIL->writesRefused()) return;
    // Enter in the last cell adds a row: with 3 rows and 6 columns, in cell (6, 3), the grid grows
    // to 4. The key is not cleared, so the grid's own Enter action can still move on into the new
    // row.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DBG_DETAIL->activeRow() == DBG_DETAIL->maxRows() &&
        DBG_DETAIL->activeCol() == DBG_DETAIL->maxCols()) {
        DBG_DETAIL->setMaxRows(DBG_DETAIL->maxRows() + 1);
        return;
    }
    // Delete alone, with no row selected, stays with the cell being edited. Shift+Delete takes the
    // active row as if its heading had been clicked.
    if (key != Qt::Key_Delete || (!DBG_DETAIL->isBlockSelected() && !(modifiers & Qt::ShiftModifier))) return;
    key = 0;
    if (!DBG_DETAIL->isBlockSelected())
        DBG_DETAIL->selectBlock(0, DBG_DETAIL->activeRow(), DBG_DETAIL->maxCols(), DBG_DETAIL->activeRow());
    const int first = DBG_DETAIL->selBlockRow(), last = DBG_DETAIL->selBlockRow2();
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression?")), ui::vbYesNo) == ui::vbYes) {
        DBG_DETAIL->setRedraw(false);
        // Both ends are included: rows 2 to 4 make 4 - 2 + 1 = 3 rows.
        DBG_DETAIL->deleteRows(first, last - first + 1);  // the records leave the table at the next save
        DBG_DETAIL->setRedraw(true);
        DBG_DETAIL->setChangeMade(true);
        // The active row is held within what is left: if rows 4 and 5 of 5 go, row 5 becomes row
        // 3. With no row left there is no cell to activate.
        if (DBG_DETAIL->maxRows() > 0) DBG_DETAIL->setActiveCell(2, std::min(DBG_DETAIL->activeRow(), DBG_DETAIL->maxRows()));
    }
    // Done whether the answer was yes or no, so that typing works again.
    DBG_DETAIL->clearSelection();
    DBG_DETAIL->setEditModePermanent(true);
}

// The move itself is never refused; this only tidies the row being left.
void FFAM::leaveSegmentCell(int col, int row, int /*newCol*/, int newRow, bool& /*cancelMove*/) {
    if (DBG_DETAIL->writesRefused()) return;
    const int last = DBG_DETAIL->maxRows();
    // Takes back a blank row opened at the end and then left. A row with a valid bookmark stands
    // for a stored record and is kept.
    if (row == last && newRow != row && DBG_DETAIL->text(col, row).trimmed().isEmpty() &&
        !DBG_DETAIL->rowBookmark(row).valid) {
        DBG_DETAIL->setMaxRows(last - 1);
        return;
    }
    // A title is what makes a row a segment, so the defaults wait for one. A title typed in row 3
    // of family AB gives code AB, number 3, type C, length 0 and decimals 0; cells already filled
    // keep their values.
    if (col != 3 || DBG_DETAIL->text(3, row).trimmed().isEmpty()) return;
    const QString defaults[] = {CTX_CODE->text(), QString::number(row), QString(), QStringLiteral("C"),
                                QStringLiteral("0"), QStringLiteral("0")};
    for (int c = 1; c <= 6; ++c)
        if (c != 3 && DBG_DETAIL->text(c, row).isEmpty()) DBG_DETAIL->setText(c, row, defaults[c - 1]);
    // The cells above were set by code, so the row is marked explicitly for saveChanges() to
    // write.
    DBG_DETAIL->markRowChanged(row);
    DBG_DETAIL->setChangeMade(true);
}

void FFAM::onLoad() {
    moveTwips(leftTwips(), shell::Bas_Menu + 1);
    shell::centreUnderMenu(*this);
    // The centring may also change the height at which the window stands. This keeps its left edge
    // and puts the top back just under the menu.
    moveTwips(leftTwips(), shell::Bas_Menu + 1);
    shell::Allumer_Menu(QStringLiteral("CMD_M_FAM"));
    // Cleared before the first refresh below, because the reposition slot reads it.
    saving_ = false;
    try {
        DBD_FAM->setRecordSource(QStringLiteral("select * from TFAM"));
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        // One connection for the family and its segments: a save writes both in one transaction.
        if (shell::DB_Stock.isOpen()) {
            DBD_FAM->setDatabase(shell::DB_Stock);
            DBD_FAMDET->setDatabase(shell::DB_Stock);
        }
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_FAM"));
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Comes after the access rights, and also after a failed opening, so the user can in each case
    // cancel and leave.
    for (QPushButton* b : {Cmd_Quitter, Cmd_Annul}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
    FRA_Choix->lower();
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    // A separate try: an error above has been told, and the window still gets its buttons and
    // caption before the reading is attempted.
    try {
        DBD_FAM->refresh();
        readSegments();
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

void FFAM::onUnload(bool& /*cancel*/) { shell::Eteindre_Menu(QStringLiteral("CMD_M_FAM")); }

// The code comes from the stored record, not from the box, so a code being retyped still shows the
// segments it has in the table. While a family is being added, the recordset's current record is
// passed over, so the segments of the family left behind are not shown.
void FFAM::readSegments() {
    const db::Recordset* rs = DBD_FAM->recordset();
    const QString code = rs && rs->hasCurrent() && DBD_FAM->editMode() != db::EditMode::Adding
                             ? rs->value(QStringLiteral("TFAM_CODE")).str()
                             : QString();
    // The code is bound as a parameter, so a quote in it cannot break the statement.
    DBD_FAMDET->setRecordSource(QStringLiteral("select * from TFAM_DETAIL where TFAM_DETAIL_CODE = ? "
                                               "order by TFAM_DETAIL_NUMSEQ"),
                                {code});
    DBD_FAMDET->refresh();
    // Loading rows is no edit by the user, so the grid starts as unchanged.
    DBG_DETAIL->setChangeMade(false);
}

void FFAM::add() {
    if (readOnly()) return;
    try {
        // addNew() comes first: readSegments() looks at the edit mode to know that the family is
        // new.
        DBD_FAM->addNew();
        readSegments();
        CTX_CODE->setFocus();
    } catch (const db::Error& e) {
        tell("Cmd_Add Err. ", e.number(), e.description());
    }
}

void FFAM::save() {
    if (readOnly()) return;
    const QString code = CTX_CODE->text();
    // Kept from before the write, since the reload after a failure overwrites the boxes.
    const QString typed[3] = {CTX_CODE->text(), CTX_LIBELLE->text(), CTX_MODSAI->text()};
    const bool wasNew = DBD_FAM->editMode() == db::EditMode::Adding;
    const db::Recordset* rs = DBD_FAM->recordset();
    // The code as stored, which the typed one may replace: when AB is retyped as AC, `stored` is
    // AB and `code` is AC. After a failure only AB can be found again.
    const QString stored = !wasNew && rs && rs->hasCurrent() ? rs->value(QStringLiteral("TFAM_CODE")).str() : QString();
    // Set before the transaction opens, so that the reposition and error slots already behave as a
    // save needs.
    saving_ = true;
    segmentError_ = 0;
    try {
        db::Transaction tx;
        // When only segments were changed, the family is not in edit; this gives updateRecord() an
        // edit to finish.
        if (DBD_FAM->editMode() == db::EditMode::None) DBD_FAM->edit();
        DBD_FAM->updateRecord();
        // The segments belong to the family as typed now.
        for (int r = 1; r <= DBG_DETAIL->maxRows(); ++r) {
            // Rows with neither title nor number are passed over. The others take the typed code,
            // so renaming AB to AC carries its segments along in the same transaction.
            if (DBG_DETAIL->text(3, r).trimmed().isEmpty() && DBG_DETAIL->text(2, r).isEmpty()) continue;
            if (DBG_DETAIL->text(1, r) != code) {
                DBG_DETAIL->setText(1, r, code);
                DBG_DETAIL->markRowChanged(r);
            }
        }
        // saveChanges() reports a refusal by its result; throwing here sends it down the same path
        // as a family error. When no segment error was noted, the internal error number stands in.
        if (!DBG_DETAIL->saveChanges())
            throw db::Error(segmentError_ ? segmentError_ : db::err::Internal, segmentErrorText_);
        tx.commit();
    } catch (const db::Error& e) {
        // `tx` has left its scope uncommitted by now, so the reading below sees the stored data.
        // The flag is cleared first so that repositioning reloads segments again.
        saving_ = false;
        // Nothing of the save stays: the family is shown again as stored, in
        // edit with what the user typed, and its segments as stored.
        try {
            DBD_FAM->refresh();
            if (wasNew) {
                DBD_FAM->addNew();
            } else {
                DBD_FAM->findFirst(QStringLiteral("TFAM_CODE = ?"), {stored});
                DBD_FAM->edit();
            }
            readSegments();
            ui::BoundTextBox* boxes[3] = {CTX_CODE, CTX_LIBELLE, CTX_MODSAI};
            for (int i = 0; i < 3; ++i) {
                boxes[i]->setText(typed[i]);
                // Marked as changed because the text was set by code; the next save then has the
                // user's values to write.
                if (boxes[i]->holdsEdit()) boxes[i]->setDataChanged(true);
            }
        } catch (const db::Error&) {
            // The failure is told below either way.
        }
        // Told last, when the transaction is over and the window is in order again.
        tell("Cmd_Update Err. ", e.number(), e.description());
        return;
    }
    saving_ = false;
    // The save is already committed here, so an error in this block concerns only the display. The
    // refresh may lose the place, hence the search by the new code.
    try {
        DBD_FAM->refresh();
        DBD_FAM->findFirst(QStringLiteral("TFAM_CODE = ?"), {code});
        readSegments();
    } catch (const db::Error& e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
    DBG_DETAIL->setChangeMade(false);
}

void FFAM::cancel() {
    try {
        // Ending the edit first takes DBD_FAM out of adding mode, so readSegments() goes back to
        // the current family's rows.
        DBD_FAM->cancelUpdate();
        readSegments();
    } catch (const db::Error& e) {
        tell("Cmd_Annul Err. ", e.number(), e.description());
    }
    DBG_DETAIL->setChangeMade(false);
}

void FFAM::remove() {
    if (readOnly()) return;
    // A button that is disabled or hidden cannot take the focus, and access rights may do that to
    // Cmd_ADD; onLoad() has made Cmd_Quitter visible and enabled.
    const auto focusAway = [this] {
        if (Cmd_ADD->isEnabled() && Cmd_ADD->isVisible())
            Cmd_ADD->setFocus();
        else
            Cmd_Quitter->setFocus();
    };
    try {
        // With no family there is nothing to confirm, so only the focus moves.
        if (DBD_FAM->countRecords() == 0) return focusAway();
        if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression de la famille ?")), ui::vbYesNo) != ui::vbYes)
            return;
        DBD_FAM->deleteRecord();  // its segment rows stay in TFAM_DETAIL
        // The deleted record is no longer a place to stand on, so the window moves to the last
        // family. When none is left, the segments are read all the same, to take the old rows off
        // the grid.
        if (DBD_FAM->countRecords() > 0) {
            DBD_FAM->moveLast();
            readSegments();
        } else {
            readSegments();
            focusAway();
        }
    } catch (const db::Error& e) {
        tell("Cmd_Delete Err. ", e.number(), e.description());
    }
}

void FFAM::quit() {
    // Unsaved input is not dropped on quitting: the user must first save or cancel.
    if (services::Saisie_Modifiee(*this)) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")), ui::vbOKOnly);
        return;
    }
    unload();
}

// Focus follows the list, because Enter and Escape reach the list's key handler only while the
// list has it.
void FFAM::showList(bool shown) {
    FRA_Choix->setVisible(shown);
    if (shown) {
        FRA_Choix->raise();
        DBG_CHOIX->setFocus();
    } else {
        FRA_Choix->lower();
        CTX_CODE->setFocus();
    }
}

bool FFAM::eventFilter(QObject* watched, QEvent* event) {
    // F10 is tried first, and either match consumes the event.
    if (services::saveOnF10(event, [this] { save(); }) || services::enterAsTab(event)) return true;
    if (event->type() == QEvent::FocusIn) services::Selection_Texte();
    return ui::Form::eventFilter(watched, event);
}

// Catches F10 when the focus is outside the three filtered boxes. A press consumed by the filter
// does not arrive here, so it saves once.
void FFAM::keyPressEvent(QKeyEvent* event) {
    if (!services::saveOnF10(event, [this] { save(); })) ui::Form::keyPressEvent(event);
}

}  // namespace settings
