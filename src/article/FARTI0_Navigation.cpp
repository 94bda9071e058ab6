// Moving through the article file from the card: the previous and next
// articles, the re-reading of the file, and the rule that a move of the data
// control never writes the card's row.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QLineEdit>
#include <QPushButton>

namespace article {

namespace {

const QString kSaisieEnCours = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

bool isMove(int action) {
    switch (action) {
    case ui::vbDataActionMoveFirst:
    case ui::vbDataActionMovePrevious:
    case ui::vbDataActionMoveNext:
    case ui::vbDataActionMoveLast:
    case ui::vbDataActionAddNew:
    case ui::vbDataActionFind:
    case ui::vbDataActionBookmark: return true;
    default: return false;
    }
}

}  // namespace

// Only the save writes the card's row, after its checks. A move while the
// card holds the user's edits (or a new article) is cancelled and the card
// stays as typed; any other move drops what code left in the bound boxes.
void FARTI0::DBD_TARTI_Validate(int& action, bool& save) {
    if (isMove(action) && (DBD_TARTI->editMode() != db::EditMode::None || services::Saisie_Modifiee(*this))) {
        action = ui::vbDataActionCancel;
        return;
    }
    save = false;
}

void FARTI0::Cmd_Prec_Click() { Cmd_Deplace(false); }
void FARTI0::Cmd_Suiv_Click() { Cmd_Deplace(true); }

// The previous or next article of the list; nothing on the first or last one.
void FARTI0::Cmd_Deplace(bool forward) {
    try {
        const int rows = DBG_Liste->maxRows();
        db::Recordset* rs = DBD_TARTI->recordset();
        if (rows < 1 || !rs) return;
        const QString end = DBG_Liste->text(1, forward ? rows : 1);
        if (rs->hasCurrent() && rs->value(QStringLiteral("TARTI_CODART")).str() == end) return;
        if (forward ? rs->eof() : rs->bof()) return;
        DBG_Liste->setChangeMade(false);
        DBG_MvtsLots_Invent->setChangeMade(false);
        if (services::Saisie_Modifiee(*this) || DBD_TARTI->editMode() != db::EditMode::None) {
            ui::MsgBox(shell::TRAD(kSaisieEnCours), ui::vbOKOnly);
            return;
        }
        if (forward) {
            if (!DBD_TARTI->moveNext()) return;
            if (rs->eof()) DBD_TARTI->moveLast();
        } else {
            if (!DBD_TARTI->movePrevious()) return;
            if (rs->bof()) DBD_TARTI->moveFirst();
        }
        Init_Detail_Fiche();
    } catch (const std::exception&) {
        showError(forward ? QStringLiteral("Cmd_Suiv") : QStringLiteral("Cmd_Prec"));
    }
}

// The article file read again, on the article of the list's active row.
void FARTI0::CMD_REFRESH_Click() {
    Mode_Saisie_Code = 0;
    CTX3_QTEPHYS->setReadOnly(true);
    CTX3_PMP->setReadOnly(true);
    std::unique_ptr<ui::Hourglass> hourglass;
    try {
        db::Recordset* rs = DBD_TARTI->recordset();
        if (DBD_TARTI->editMode() == db::EditMode::Adding ||
            (rs && rs->hasCurrent() && rs->value(QStringLiteral("TARTI_CODART")).str() == QLatin1String("###"))) {
            ui::Beep();
            Focus_Controle(CTX_TARTI_CODART);
            return;
        }
        DBG_Liste->setChangeMade(false);
        DBG_MvtsLots_Invent->setChangeMade(false);
        DBG_Depl_Orig->setChangeMade(false);
        if (services::Saisie_Modifiee(*this)) {
            ui::Beep();
            ui::Beep();
            ui::MsgBox(shell::TRAD(kSaisieEnCours), ui::vbOKOnly);
            Focus_Controle(Cmd_Annul);
            return;
        }
        QString code;
        const int row = DBG_Liste->activeRow();
        if (rs && row > 0 && row <= DBG_Liste->maxRows())
            DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {DBG_Liste->text(1, row)});
        if (rs && rs->hasCurrent()) code = rs->value(QStringLiteral("TARTI_CODART")).str();
        hourglass = std::make_unique<ui::Hourglass>();
        CMD_REFRESH->setEnabled(false);
        DBD_TARTI->refresh();
        rs = DBD_TARTI->recordset();
        if (rs && !(rs->bof() && rs->eof())) {
            DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART >= ?"), {code});
            if (rs->noMatch()) DBD_TARTI->moveFirst();
        }
        Init_Detail_Fiche();
        Focus_Onglet(SST_Onglet->tab());
        shell::Marquer_Colonne(*DBG_Liste);
    } catch (const std::exception&) {
        showError(QStringLiteral("Cmd_Refresh"));
    }
    Article_Duplique = false;
    CMD_REFRESH->setEnabled(true);
}

}  // namespace article
