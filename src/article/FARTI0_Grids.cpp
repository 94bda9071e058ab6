// The article card's grids (the list and the grids of the floating panels),
// its composition tree and the handlers of a few card fields.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "services/ListHelpers.h"
#include "services/ListOperations.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace article {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Vb's colour of active window borders.
const QColor kActiveBorder(0xB4, 0xB4, 0xB4);

}  // namespace

// Key handlers receive the key by reference and set it to 0 where they have dealt with it
// themselves; a key they do not want keeps its value.
void FARTI0::connectGrids() {
    // The list.
    connect(DBG_Liste, &ui::Grid::click, this, [this](int col, int) {
        // DBG_Liste_KeyDown reads this column: typing a letter or digit searches the codes only
        // while it is 1.
        Colonne_Active = col;
        shell::Marquer_Colonne(*DBG_Liste);
    });
    connect(DBG_Liste, &ui::Grid::dataFill, this, [this](int row) { DBG_Liste_DataFill(row); });
    connect(DBG_Liste, &ui::Grid::dblClick, this, [this](int col, int row) { DBG_Liste_DblClick(col, row); });
    connect(DBG_Liste, &ui::Grid::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers modifiers) { DBG_Liste_KeyDown(key, modifiers); });
    connect(DBG_Liste, &ui::Grid::rightClick, this,
            [this](int col, int row, const QPoint& at) { DBG_Liste_RightClick(col, row, at); });

    // The movement history.
    connect(DBG_TMVTS, &ui::Grid::dataFill, this, [this](int row) { DBG_TMVTS_DataFill(row); });
    // Focus lands in column 1 of the current row, or of row 1 when the active row is 0.
    connect(DBG_TMVTS, &ui::Grid::gotFocus, this,
            [this] { DBG_TMVTS->setActiveCell(1, std::max(1, DBG_TMVTS->activeRow())); });
    connect(DBG_TMVTS, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        closePanel(FRM1_HISTO);
        Focus_Controle(CTX_TARTI_CODART);
    });

    // The purchase tariffs.
    connect(DBG_Tarifs, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        closePanel(Frm_tarifs);
        DBD_TARIFS->setRecordSource(QString());
    });

    // The supplier choice.
    connect(DBG_TFOU, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key)) {
            key = 0;
            DBG_TFOU_Choose();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            Focus_Controle(CTX_TARTI_FOURN);
            closePanel(FRM_FOURN);
        }
    });
    connect(DBG_TFOU, &ui::Grid::dblClick, this, [this](int, int) { DBG_TFOU_Choose(); });

    // The quality indicators.
    connect(DBG_INDQ, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) { DBG_INDQ_KeyDown(key); });

    // The plan-number history.
    connect(DBG_HISTNP, &ui::Grid::click, this, [this](int col, int row) { DBG_HISTNP_Click(col, row); });
    connect(DBG_HISTNP, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            // What is typed in the row stays: it is written as when the row is left.
            key = 0;
            DBG_HISTNP->setEditMode(false);
            if (!DBG_HISTNP->writesRefused() && DBG_HISTNP->maxRows() > 0) {
                // The article code has to be in column 4 before saveChanges, or a row whose date
                // was just typed would be saved without it.
                DBG_HISTNP_LeaveCell(DBG_HISTNP->activeCol(), DBG_HISTNP->activeRow());
                DBG_HISTNP->saveChanges();
            }
            closePanel(Frm_HistNP);
        } else if (key == Qt::Key_Delete && DBG_HISTNP->isBlockSelected()) {
            // Only a selected block is deleted, such as the row DBG_HISTNP_Click selects on a
            // click left of column 1. Otherwise Delete keeps its value and the row stays.
            key = 0;
            services::Supprimer_Ligne(*DBG_HISTNP);
        }
    });
    connect(DBG_HISTNP, &ui::Grid::leaveCell, this,
            [this](int col, int row, int, int, bool&) { DBG_HISTNP_LeaveCell(col, row); });

    // The composition tree.
    connect(Trw_NOM, &ui::TreeView::nodeClick, this, [this](int node) { Trw_NOM_NodeClick(node); });

    // The figures typed for a new article feed its record.
    connect(CTX3_PMP, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Restricted to a new article: for an existing one, showing a figure here must not write
        // it back into the record's box.
        if (Nouvel_Article) CTX_TARTI_PMP->setText(text);
    });
    connect(CTX3_QTEPHYS, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An emptied box is not passed on, so the quantity last copied stays.
        if (Nouvel_Article && !text.isEmpty()) CTX3_TARTI_QTEDISP->setText(text);
    });
}

// ---- The list -------------------------------------------------------------------------------

void FARTI0::DBG_Liste_DataFill(int row) {
    ui::Grid& g = *DBG_Liste;
    // Physical stock is available plus reserved, the same sum Stock_Negatif_Check uses. With 12 in
    // column 3 and 3 in column 4, column 6 shows 15, column 7 shows 12 and column 13 shows 3.
    const double available = g.value(3, row).toDouble(), reserved = g.value(4, row).toDouble();
    g.setValue(6, row, available + reserved);
    g.setValue(7, row, available);
    g.setValue(13, row, reserved);

    // Columns 18 and 19 turn red when they do not exceed column 5, equality included: against 10,
    // a value of 10 is red and 10.01 is black. The other colour is set explicitly too, so a
    // refilled row keeps no old red.
    const double pmp = g.value(5, row).toDouble();
    g.setRow(row);
    for (int col : {18, 19}) {
        g.setCol(col);
        g.setForeColor(g.value(col, row).toDouble() <= pmp ? Qt::red : Qt::black);
    }
    const QColor typeColour = g.text(11, row) == QLatin1String("F") ? Qt::blue : Qt::black;
    for (int col : {11, 1}) {
        g.setCol(col);
        g.setForeColor(typeColour);
    }
}

void FARTI0::DBG_Liste_DblClick(int col, int row) {
    if (col < 0 || row <= 0) return;
    SST_Onglet->setTab(1);  // positions the card on the article of the active row
    // The tab is read back rather than assumed to be 1, so the focus follows the tab really
    // selected.
    Focus_Onglet(SST_Onglet->tab());
}

void FARTI0::DBG_Liste_KeyDown(int& key, Qt::KeyboardModifiers) {
    if (isEnter(key)) {
        key = 0;
        // The 1, 1 only gets past the guard on column and row; the article opened is still that of
        // the active row.
        DBG_Liste_DblClick(1, 1);
        return;
    }
    if (Colonne_Active != 1) return;
    // Letters and digits, those of the keypad too (Qt gives them the digit keys).
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (!letter && !digit) return;
    // Qt's codes for these keys equal the upper-case character, so Key_M gives "M" with or without
    // Shift. It must be taken before key is set to 0.
    const QString first = QString(QChar(key));
    key = 0;
    ui::Hourglass wait;
    try {
        if (!DBD_TARTI->recordset()) return;
        if (DBD_TARTI->editMode() == db::EditMode::Adding) {
            // The card keeps the new article it holds: only the list goes
            // to the article found.
            const db::Bookmark found = services::firstMatch(*DBD_TARTI, QStringLiteral("TARTI_CODART >= ?"), {first});
            if (found.valid)
                services::showRecord(*DBG_Liste, found, 1);
            else if (DBG_Liste->maxRows() > 0)
                DBG_Liste->setActiveCell(1, DBG_Liste->maxRows());
            return;
        }
        DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART >= ?"), {first});
        // No code at or after the character: the last record is shown instead, as for "Z" when the
        // codes end at "M200".
        if (DBD_TARTI->recordset()->noMatch()) DBD_TARTI->moveLast();
        services::showCurrentRecord(*DBG_Liste, *DBD_TARTI, 1);
    } catch (const db::Error& e) {
        // Database errors end here, reported by the data control, and do not escape into the
        // grid's signal.
        DBD_TARTI->reportError(e);
    }
}

void FARTI0::DBG_Liste_RightClick(int col, int row, const QPoint& globalPos) {
    if (col <= 0) return;
    // A right click on the header has row 0, which is no record: the active row is kept, or row 1
    // if there is none.
    DBG_Liste->setActiveCell(col, row > 0 ? row : std::max(1, DBG_Liste->activeRow()));
    Colonne_Active = col;
    shell::Marquer_Colonne(*DBG_Liste);
    ui::DoEvents();
    const QPoint at = DBG_Liste->mapFromGlobal(globalPos);
    // The header opens the selection, a data row the search. The click position is made relative
    // to the grid, then converted from pixels to twips.
    services::Operation_liste_Pos(row == 0 ? services::OpSelect : services::OpSearch, *DBG_Liste, DBD_TARTI,
                                  leftTwips() + ui::toTwips(at.x()), ui::toTwips(at.y()));
}

// ---- The panels' grids ----------------------------------------------------------------------

void FARTI0::DBG_TMVTS_DataFill(int row) {
    ui::Grid& g = *DBG_TMVTS;
    const bool entry = g.text(2, row) == QLatin1String("E");
    if (entry) {
        // An entry has only a destination.
        g.setText(8, row, g.text(6, row));
        g.setText(6, row, QString());
    }
    g.setRow(row);
    g.setCol(-1);
    g.setForeColor(entry ? Qt::blue : Qt::black);
    g.setBackColor(entry ? kActiveBorder : Qt::white);
}

void FARTI0::DBG_TFOU_Choose() {
    if (!mayWrite(CTX_TARTI_FOURN)) return;  // a locked box takes no choice: the list stays
    // Unless a movement is open, entering the box arms its leave rule, so Fournisseur_LostFocus
    // runs on the chosen code once the box is left.
    Focus_Controle(CTX_TARTI_FOURN);
    closePanel(FRM_FOURN);
    const int row = DBG_TFOU->activeRow();
    // Without an active row the panel closes and the supplier stays as it was.
    if (row > 0) writeBox(CTX_TARTI_FOURN, DBG_TFOU->text(1, row));
}

void FARTI0::DBG_INDQ_KeyDown(int& key) {
    if (isEnter(key)) {
        key = 0;
        if (!mayWrite(CTX_TARTI_CODINDQ)) return;  // locked by the profile: the panel stays
        const int row = DBG_INDQ->activeRow();
        const QString code = row > 0 ? DBG_INDQ->text(1, row) : QString();
        const QString held = CTX_TARTI_CODINDQ->text();
        // A code already held is not added twice: with "AB" held, "C" gives "ABC" while "B" only
        // beeps. Without an active row the code is empty, which counts as contained, so that beeps
        // too. The panel closes in either case.
        if (!held.contains(code))
            writeBox(CTX_TARTI_CODINDQ, held.trimmed() + code);
        else
            ui::Beep();
    } else if (key == Qt::Key_Escape) {
        key = 0;
    } else {
        // Other keys leave the panel open and keep their value.
        return;
    }
    closePanel(FRM_INDQ);
    Focus_Controle(CTX_TARTI_CODINDQ);
}

void FARTI0::DBG_HISTNP_Click(int col, int row) {
    if (row <= 0) return;
    if (col > 0) {
        DBG_HISTNP->clearSelection();
        DBG_HISTNP->setActiveCell(col, row);
        DBG_HISTNP->setEditModePermanent(true);
        DBG_HISTNP->setEditMode(true);
    } else {
        // Permanent editing, switched on by a click in a cell, is switched off before the whole
        // row is selected as a block, the state in which Delete removes it.
        DBG_HISTNP->setEditModePermanent(false);
        DBG_HISTNP->selectBlock(1, row, DBG_HISTNP->maxCols(), row);
    }
}

// A history row typed by the user belongs to the card's article while it has a date.
void FARTI0::DBG_HISTNP_LeaveCell(int, int row) {
    if (row <= 0 || DBG_HISTNP->writesRefused()) return;
    // Column 1 holds the date, column 4 the article code. Erasing the date empties the code as
    // well, so the row no longer belongs to the article.
    const QString code = DBG_HISTNP->text(1, row).isEmpty() ? QString() : CTX_TARTI_CODART->text();
    // A row already right is not marked as changed, so merely moving through the history gives
    // nothing to save.
    if (DBG_HISTNP->text(4, row) == code) return;
    DBG_HISTNP->setText(4, row, code);
    DBG_HISTNP->setCellChanged(4, row);
}

// ---- Fields of the card ---------------------------------------------------------------------

bool FARTI0::fieldEvent(QObject* watched, QEvent* event) {
    // The box rules go first, and a key they consume stops here. buildFieldRules sets no rule for
    // CTX3_PMP, which is why its keys are handled below.
    if (fieldRuleEvent(watched, event)) return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A click on the background puts the focus where the boxes' hand-over would: on the
        // movement's date while one is open, otherwise on the article code. Returning false lets
        // the click continue to the widget.
        if (watched == FND1_Onglet2) Focus_Controle(Mvt_En_Cours ? CTX2_TMVTS_DATE : CTX_TARTI_CODART);
        if (watched == IMG_PLAN) Affiche_Image();
        return false;
    case QEvent::KeyPress: {
        if (watched != CTX3_PMP) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key->key())) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        const QString typed = key->text();
        if (typed.isEmpty()) return false;
        // A result of 0 from the filter means the character is refused: returning true swallows
        // the key before the box sees it. Keys without text, such as the arrows, have already
        // passed.
        return services::Filtre_Numerique(static_cast<short>(typed.at(0).unicode())) == 0;
    }
    default: return false;
    }
}

}  // namespace article
