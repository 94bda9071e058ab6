// The password grid of the administration window: the passwords of the
// selected profile, each shown as four asterisks, typed over or added at
// the end, stored only in the one-way form, and deleted while at least one
// remains.

#include "access/F_INIMDP.h"

#include "access/MDP.h"
#include "access/PasswordHash.h"
#include "access/PasswordStore.h"
#include "access/ProfileAdmin.h"
#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <QTimer>

namespace accessctl {

namespace {

// Columns of the grid.
constexpr int kColMask = 1;
constexpr int kColNote = 2;
constexpr int kColKey = 3;
constexpr int kColProfile = 4;
constexpr int kColHash = 5;

const QString kMask = QStringLiteral("****");

}  // namespace

void F_INIMDP::buildPasswords() {
    DBD_MDP = new ui::DataControl(this);
    ui::setControlName(DBD_MDP, QStringLiteral("DBD_MDP"));
    DBD_MDP->setVisible(false);
    DBG_MDP = new ui::Grid(this);
    ui::setControlName(DBG_MDP, QStringLiteral("DBG_MDP"));
    DBG_MDP->setMaxCols(5);
    DBG_MDP->setMaxRows(0);
    const char* headers[] = {"Mot de passe", "Note", "", "", ""};
    const char* fields[] = {"", "TZPR_NOTE", "TZPR_MDP", "TZPR_PROFIL", "TZPR_HASH"};
    for (int c = 1; c <= 5; ++c) {
        DBG_MDP->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        DBG_MDP->setDataField(c, QString::fromLatin1(fields[c - 1]));
    }
    // The stored value is never shown: an older row's code gives its letters back.
    for (int c : {kColKey, kColProfile, kColHash}) DBG_MDP->setColHidden(c, true);
    DBG_MDP->setRow(-1);
    DBG_MDP->setCol(kColKey);
    DBG_MDP->setCellType(ui::CellType::Integer);
    DBG_MDP->setMinValue(-2147483648.0);
    DBG_MDP->setMaxValue(2147483647.0);
    DBG_MDP->setCol(kColNote);
    DBG_MDP->setMaxLength(50);
    DBG_MDP->setColWidth(kColMask, 12);
    DBG_MDP->setColWidth(kColNote, 20);
    ui::setTwipsGeometry(DBG_MDP, QRect(120, 3120, 2640, 2880));
    DBG_MDP->setDataSource(DBD_MDP);

    connect(DBG_MDP, &ui::Grid::dataFill, this, [this](int row) { fillPasswordRow(row); });
    connect(DBG_MDP, &ui::Grid::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool& cancel) {
        guarded([&] { passwordLeaveCell(col, row, newCol, newRow, cancel); });
    });
    connect(DBG_MDP, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        guarded([&] { passwordKeyDown(key); });
    });
    connect(DBG_MDP, &ui::Grid::click, this, [this](int col, int row) {
        // While the last row is empty, a click elsewhere only takes it away.
        if (col >= 1 && row >= 1 && row != DBG_MDP->maxRows() && lastRowIsEmpty()) {
            DBG_MDP->clearSelection();
            dropEmptyLastRow();
        }
    });
}

void F_INIMDP::fillPasswordRow(int row) {
    const bool stored = DBG_MDP->value(kColKey, row).isValid() || !DBG_MDP->text(kColHash, row).isEmpty();
    DBG_MDP->setText(kColMask, row, stored ? kMask : QString());
}

bool F_INIMDP::lastRowIsEmpty() const {
    const int last = DBG_MDP->maxRows();
    return last >= 1 && DBG_MDP->text(kColMask, last).isEmpty() && !DBG_MDP->rowBookmark(last).valid;
}

void F_INIMDP::dropEmptyLastRow() {
    if (lastRowIsEmpty() && DBG_MDP->activeRow() != DBG_MDP->maxRows()) DBG_MDP->setMaxRows(DBG_MDP->maxRows() - 1);
}

void F_INIMDP::passwordLeaveCell(int col, int row, int /*newCol*/, int newRow, bool& cancel) {
    if (readOnly()) return;
    if (col == kColMask && DBG_MDP->cellChanged(kColMask, row) && !commitPassword(row)) {
        cancel = true;
        return;
    }
    if (newRow == row || !DBG_MDP->text(kColMask, row).isEmpty()) return;
    // A row without a password is never written.
    if (newRow > row) {
        cancel = true;
        return;
    }
    for (int c = 1; c <= DBG_MDP->maxCols(); ++c) DBG_MDP->setCellChanged(c, row, false);
    if (row == DBG_MDP->maxRows()) QTimer::singleShot(0, this, [this] { dropEmptyLastRow(); });
}

// The password typed in the first column of a row, stored in the one-way form
// in place of the row's former one (or as a new row). False when it is
// refused; the user then stays in the cell.
bool F_INIMDP::commitPassword(int row) {
    const QString word = DBG_MDP->text(kColMask, row).toUpper().left(4);
    if (Code_MDP(word) == -1) {
        ui::MsgBox(shell::TRAD(QStringLiteral("4 lettres majuscules pour le mot de passe !")), ui::vbOKOnly);
        return false;
    }
    const bool existing = DBG_MDP->rowBookmark(row).valid;
    const QVariant oldKey = DBG_MDP->value(kColKey, row);
    const QString oldHash = DBG_MDP->text(kColHash, row);
    std::optional<std::int32_t> replacing;
    if (existing && oldKey.isValid()) replacing = static_cast<std::int32_t>(oldKey.toLongLong());
    auto restore = [&] {
        DBG_MDP->setText(kColMask, row, existing ? kMask : QString());
        DBG_MDP->setValue(kColKey, row, oldKey);
        DBG_MDP->setText(kColHash, row, oldHash);
        for (int c : {kColMask, kColKey, kColHash}) DBG_MDP->setCellChanged(c, row, false);
    };

    const QString hash = hashPassword(word);  // slow: before the transaction holds anything
    {
        // Checked and given its key under the write lock: no other workstation
        // gives the profile the same password or key meanwhile.
        db::Transaction tx;
        shell::DB_Stock.lockForWrite();
        if (!profileHoldsPassword(shell::DB_Stock, Profil_Selection, word, replacing)) {
            DBG_MDP->setValue(kColKey, row, static_cast<double>(newHashedKey(shell::DB_Stock, Profil_Selection)));
            DBG_MDP->setText(kColHash, row, hash);
            DBG_MDP->setCellChanged(kColKey, row);
            DBG_MDP->setCellChanged(kColHash, row);
            if (DBG_MDP->text(kColProfile, row).isEmpty()) {
                DBG_MDP->setText(kColProfile, row, Profil_Selection);
                DBG_MDP->setCellChanged(kColProfile, row);
            }
            DBG_MDP->setText(kColMask, row, kMask);
            DBG_MDP->setCellChanged(kColMask, row, false);
            if (!DBG_MDP->saveChanges()) {  // the data control has shown why
                restore();
                return false;
            }
            tx.commit();
            return true;
        }
    }
    // Told once the transaction is over.
    restore();
    ui::MsgBox(shell::TRAD(QStringLiteral("Ce mot de passe existe déjà pour ce profil !")), ui::vbOKOnly);
    return false;
}

// The grid is about to be emptied: a password typed and not yet stored is
// stored now (or refused with its message), notes are written, and a row
// without password is dropped.
void F_INIMDP::savePendingPasswords() {
    if (readOnly() || !DBD_MDP->recordset()) return;
    DBG_MDP->setEditMode(false);  // what is being typed counts
    for (int r = 1; r <= DBG_MDP->storedRows(); ++r) {
        if (DBG_MDP->cellChanged(kColMask, r) && !commitPassword(r)) {
            DBG_MDP->setText(kColMask, r, DBG_MDP->rowBookmark(r).valid ? kMask : QString());
            DBG_MDP->setCellChanged(kColMask, r, false);
        }
        if (DBG_MDP->text(kColMask, r).isEmpty())
            for (int c = 1; c <= DBG_MDP->maxCols(); ++c) DBG_MDP->setCellChanged(c, r, false);
    }
    DBG_MDP->saveChanges();
}

void F_INIMDP::passwordKeyDown(int& key) {
    if (readOnly()) return;
    const int row = DBG_MDP->activeRow();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the note of the last row opens a new row under it.
        if (DBG_MDP->activeCol() == kColNote && row == DBG_MDP->maxRows() && !DBG_MDP->text(kColMask, row).isEmpty())
            DBG_MDP->setMaxRows(row + 1);
        return;
    }
    if (key != Qt::Key_Delete || DBG_MDP->editMode()) return;
    key = 0;
    if (DBG_MDP->isBlockSelected() && DBG_MDP->selBlockCol() == -1 && DBG_MDP->selBlockRow() >= 1)
        deletePasswordRow(DBG_MDP->selBlockRow());
}

void F_INIMDP::deletePasswordRow(int row) {
    if (!DBG_MDP->rowBookmark(row).valid) {
        // A row never written: nothing to delete but the row itself.
        if (row == DBG_MDP->maxRows()) {
            DBG_MDP->clearSelection();
            if (row > 1) DBG_MDP->setActiveCell(1, row - 1);
            DBG_MDP->setMaxRows(row - 1);
        }
        return;
    }
    const long long held = passwordCount(shell::DB_Stock, Profil_Selection);
    if (held <= 1) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Il doit rester au moins 1 mot de passe pour ce profil !")), ui::vbOKOnly);
        return;
    }
    DBG_MDP->clearSelection();
    const int before = DBG_MDP->maxRows();
    DBG_MDP->setRow(row);
    DBG_MDP->deleteRows(row);
    if (passwordCount(shell::DB_Stock, Profil_Selection) == held) return;  // refused by the database (reported)
    DBG_MDP->setMaxRows(before - 1);
    dropEmptyLastRow();
}

}  // namespace accessctl
