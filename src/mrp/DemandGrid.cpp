// The demand grid of the requirement windows and its article chooser: the
// check of a typed code, the code composer for a family code, the keys that
// delete, insert and add rows, and the pick of an article in the chooser.

#include "mrp/RequirementsWindow.h"

#include "services/FCOMPART.h"
#include "shell/Translation.h"
#include "stock/G_STOCK.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QFrame>
#include <QPushButton>

namespace mrp {

namespace {

// Qt reports the main Return key and the keypad Enter key as two different codes.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// Links the signals of both grids to the handlers below. The leaveCell and keyDown signals pass
// `cancel` and `key` by reference, so a handler answers through them: `cancel` set to true refuses
// the move, and `key` set to 0 tells the grid that the key has been dealt with.
void RequirementsWindow::connectDemandGrid() {
    connect(DBG_LIST, &ui::Grid::leaveCell, this,
            [this](int col, int row, int newCol, int newRow, bool& cancel) { DBG_LIST_LeaveCell(col, row, newCol, newRow, cancel); });
    connect(DBG_LIST, &ui::Grid::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers modifiers) { DBG_LIST_KeyDown(key, modifiers); });
    connect(DBG_LIST, &ui::Grid::click, this, [this](int col, int row) { DBG_LIST_Click(col, row); });
    connect(DBG_ListArti, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) { DBG_ListArti_KeyDown(key); });
    connect(DBG_ListArti, &ui::Grid::dblClick, this, [this](int, int row) {
        // Row 0 holds the column headers, so a double click there picks nothing.
        if (row > 0) pickArticle();
    });
    connect(Cmd_FermerArti, &QPushButton::clicked, this, [this] { hideChooser(); });
}

// Writes the code left in services::Code_Compose into column 1 of the row that Control_Prod noted
// in Ligne_Code_Compose. An empty code means there is nothing to hand back. The code is cleared
// afterwards, or a later call would write it into the grid again.
void RequirementsWindow::codeHandBack() {
    if (services::Code_Compose.isEmpty()) return;
    DBG_LIST->setFocus();
    DBG_LIST->setText(1, Ligne_Code_Compose, services::Code_Compose);
    services::Code_Compose.clear();
}

// Checks a typed code when the cursor leaves column 1 for a real cell; a target column or row of 0
// or less passes unchecked. An emptied code clears columns 1 to 3 of its row, so no quantity stays
// without an article. A refused code keeps the cursor in its cell.
void RequirementsWindow::DBG_LIST_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel) {
    if (col != 1 || newCol <= 0 || newRow <= 0) return;
    if (DBG_LIST->text(1, row).isEmpty()) {
        DBG_LIST->clearRange(1, row, 3, row);
        return;
    }
    if (!Control_Prod(row, DBG_LIST->text(1, row))) {
        cancel = true;
        return;
    }
    // init_arti reads the current record of stock::RS_TARTI, which the successful Control_Prod
    // just above has placed on this article; nothing may move that recordset in between.
    init_arti(row);
}

// Returns true for an empty code or an exact article code. A family code opens the composer and an
// unknown one opens the chooser; both return false, as does a database error after its message, so
// the caller holds the cursor in the cell.
bool RequirementsWindow::Control_Prod(int row, const QString& code) {
    if (code.isEmpty()) return true;
    try {
        // Noted before the composer opens, because codeHandBack needs the row once the composed
        // code comes back.
        Ligne_Code_Compose = row;
        if (!stock::RS_TFAM || !stock::RS_TARTI) throw db::Error::make(db::err::ObjectNotSet);
        db::Recordset& fam = *stock::RS_TFAM;
        fam.seek(QStringLiteral("="), {code});
        if (!fam.noMatch()) {
            services::Code_Compose = code;
            ui::form<services::FCOMPART>().showModal();
            return false;
        }
        db::Recordset& arti = *stock::RS_TARTI;
        // Seeks the first article at or after the code, so a hit is not yet a match: with "AB1"
        // typed and "AB10" the nearest code, the comparison below fails and the chooser opens.
        // When nothing follows the code, the first record is compared instead.
        arti.seek(QStringLiteral(">="), {code});
        if (arti.noMatch()) arti.moveFirst();
        if (arti.hasCurrent() && arti.value(QStringLiteral("TARTI_CODART")).str() == code) return true;
        ui::Beep();
        chooserTo(code);
        showChooser();
        return false;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Proc. Control_Prod : ") + e.description(), ui::vbOKOnly);
        return false;
    }
}

// Fills columns 1 and 3 from the current record of stock::RS_TARTI without checking that there is
// one. The caller must have found the article first, as Control_Prod and pickArticle do.
void RequirementsWindow::init_arti(int row) {
    db::Recordset& arti = *stock::RS_TARTI;
    DBG_LIST->setText(1, row, arti.value(QStringLiteral("TARTI_CODART")).str());
    DBG_LIST->setText(3, row, arti.value(QStringLiteral("TARTI_UNST_LIB")).str());
}

void RequirementsWindow::showChooser() {
    FRM_ListArti->show();
    FRM_ListArti->raise();
    DBG_ListArti->setFocus();
}

void RequirementsWindow::hideChooser() {
    // The focus moves before the frame is hidden; hiding the focused widget first would let Qt
    // choose where the focus goes.
    DBG_LIST->setFocus();
    FRM_ListArti->hide();
}

void RequirementsWindow::chooserTo(const QString& code) {
    // The rows before the first code at or after the typed one, in the
    // chooser's present list; its last row when every code comes before.
    const db::Value before = DBD_ARTI->database().scalar(
        QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE TARTI_CODART < ?").arg(DBD_ARTI->recordSource()),
        [&] {
            // The parameters of the record source come first, since its text stands before the
            // comparison with the typed code and the placeholders are filled in order.
            db::Params p = DBD_ARTI->recordSourceParams();
            p.push_back(code);
            return p;
        }());
    const int rows = DBG_ListArti->maxRows();
    if (rows <= 0) return;
    // Grid rows count from 1. With A1, B2 and C3 listed, "B" has one code before it and gives row
    // 2; "Z" has three, and 4 is held down to row 3.
    const int row = std::min(int(before.num()) + 1, rows);
    DBG_ListArti->setActiveCell(1, row);
    DBD_ARTI->findFirst(QStringLiteral("TARTI_CODART >= ?"), {code});
}

// Delete and Insert act on whole rows when a block is selected or Shift is held; otherwise they
// reach the last branch as plain editing keys. Setting `key` to 0 keeps the grid from handling it
// as well. Every path except F4 ends with the selection cleared and the cell in edit mode.
void RequirementsWindow::DBG_LIST_KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    ui::Grid& g = *DBG_LIST;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_F4) {
        key = 0;
        if (g.activeCol() == 1) showChooser();
        return;
    }
    if (key == Qt::Key_Delete && (g.isBlockSelected() || shift)) {
        key = 0;
        int first = g.activeRow(), last = g.activeRow();
        if (g.isBlockSelected()) {
            first = g.selBlockRow();
            last = g.selBlockRow2();
        } else {
            // Without a block the active row is selected, so the user sees which row the question
            // is about.
            g.selectBlock(1, first, g.maxCols(), first);
        }
        const int count = last - first + 1;
        bool go = true;
        if (count == 1 || !g.text(1, first).isEmpty())
            go = ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez-vous la suppression?")), ui::vbYesNo) == ui::vbYes;
        if (go) {
            g.setRedraw(false);
            g.deleteRows(first, count);
            g.setRedraw(true);
            g.setActiveCell(1, first);
        }
    } else if (key == Qt::Key_Insert && (g.isBlockSelected() || shift)) {
        key = 0;
        const int row = g.activeRow();
        g.selectBlock(1, row, g.maxCols(), row);
        g.insertRows(row, 1);
        g.setActiveCell(1, row);
    } else {
        const int last = g.maxRows();
        // Enter in the last cell of the last row adds a row but keeps its key value, so the grid
        // still handles it. Down on the last row is swallowed. Both add a row only when the last
        // one has a code, so repeated presses do not pile up blank rows.
        if (isEnter(key) && g.activeRow() == last && g.activeCol() == g.maxCols() && !g.text(1, last).isEmpty())
            g.setMaxRows(last + 1);
        g.clearSelection();
        if (key == Qt::Key_Down && g.activeRow() == last) {
            key = 0;
            if (!g.text(1, last).isEmpty()) g.setMaxRows(last + 1);
        }
    }
    g.clearSelection();
    g.setEditMode(true);
}

// A click in column 0 selects the whole row and leaves edit mode, which lets Delete or Insert act
// on that row without Shift. A click in another column returns to editing.
void RequirementsWindow::DBG_LIST_Click(int col, int row) {
    if (row <= 0) return;
    if (col == 0) {
        DBG_LIST->selectBlock(1, row, DBG_LIST->maxCols(), row);
        DBG_LIST->setEditMode(false);
    } else {
        DBG_LIST->setEditMode(true);
        DBG_LIST->clearSelection();
    }
}

void RequirementsWindow::DBG_ListArti_KeyDown(int& key) {
    if (isEnter(key)) {
        key = 0;
        pickArticle();
        return;
    }
    if (key == Qt::Key_Escape) {
        key = 0;
        hideChooser();
        return;
    }
    QChar c;
    // The Qt codes of these letters and digits equal their character codes, the letters in upper
    // case. Each press starts a new search: A and then B goes to "B", not to "AB".
    if (key >= Qt::Key_A && key <= Qt::Key_Z) c = QChar(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) c = QChar(key);
    if (c.isNull()) return;
    key = 0;
    chooserTo(QString(c));
}

void RequirementsWindow::pickArticle() {
    const int pickRow = DBG_ListArti->activeRow();
    if (pickRow <= 0) return;
    const QString code = DBG_ListArti->text(1, pickRow);
    const int active = DBG_LIST->activeRow();
    for (int r = 1; r <= DBG_LIST->maxRows(); ++r) {
        // An article may stand on one demand row only. The active row is left out of the test, so
        // picking its present code again is accepted. On a duplicate the chooser stays open for
        // another choice.
        if (r != active && DBG_LIST->text(1, r) == code) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Des quantités ont déjà été saisies pour cet article.")), ui::vbOKOnly);
            DBG_ListArti->setFocus();
            return;
        }
    }
    if (!stock::RS_TARTI) return;
    db::Recordset& arti = *stock::RS_TARTI;
    // Looks the article up again, because it may have been deleted since the chooser's list was
    // loaded and init_arti needs it as the current record. If it is gone, the demand row stays as
    // it was and the chooser closes all the same.
    arti.seek(QStringLiteral("="), {code});
    if (arti.noMatch())
        ui::MsgBox(shell::TRAD(QStringLiteral("ATTENTION : L'article ")) + code +
                       shell::TRAD(QStringLiteral(" vient d'être supprimé !")),
                   ui::vbOKOnly);
    else
        init_arti(active);
    hideChooser();
}

}  // namespace mrp
