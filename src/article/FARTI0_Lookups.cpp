// The look-ups the article card makes while a box is typed in: the usual
// supplier in the purchasing database's supplier list, the purchase account
// in its accounts, and each quality indicator in TINDQ. What the user typed
// reaches them as a bound value.

#include "article/FARTI0.h"

#include "services/ListHelpers.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace article {

namespace {

QString supplierCode(db::Recordset& rs) { return rs.value(QStringLiteral("TFOU_CodFourn")).str(); }

// A failing supplier search says why; nothing was changed.
void supplierSearchFailed(const std::exception& e) {
    const auto* error = dynamic_cast<const db::Error*>(&e);
    ui::MsgBox(QStringLiteral("(Rech. Fou): ") + (error ? error->description() : QString::fromUtf8(e.what())),
               ui::vbOKOnly);
}

}  // namespace

// ---- The usual supplier ---------------------------------------------------------------------

// The supplier list, read when first needed; nullptr without a purchasing database.
db::Recordset* FARTI0::supplierList() {
    if (shell::Path_Achat.isEmpty()) return nullptr;
    if (!DBD_TFOU->recordset()) DBD_TFOU->refresh();
    return DBD_TFOU->recordset();
}

// The first supplier whose code is at or after the text, by the suppliers'
// index; false when none is. suppliers_ is then on it.
bool FARTI0::seekSupplier(const QString& code) {
    if (!suppliers_) {
        suppliers_ = shell::DB_Achat.openRecordset(QStringLiteral("TFOU"), db::RecordsetType::Table);
        suppliers_->setIndex(QStringLiteral("PrimaryKey"));
    }
    suppliers_->seek(QStringLiteral(">="), {code});
    return !suppliers_->noMatch();
}

// The list on a supplier (the last one when `code` is empty). The list's
// set finds the code by the suppliers' index while the file is as the list
// read it, and row by row otherwise.
void FARTI0::showSupplier(const QString& code) {
    db::Recordset* list = supplierList();
    if (!list) return;
    if (code.isEmpty()) DBD_TFOU->moveLast();
    else DBD_TFOU->findFirst(QStringLiteral("TFOU_CodFourn >= ?"), {code});
    services::showCurrentRecord(*DBG_TFOU, *DBD_TFOU, 1);
}

void FARTI0::Fournisseur_LostFocus() {
    const QString typed = CTX_TARTI_FOURN->text();
    if (typed.isEmpty() || !CTX_TARTI_FOURN->holdsEdit()) return;
    if (shell::Path_Achat.isEmpty()) {
        CTL_RSFOURN->clear();
        return;
    }
    if (!shell::DB_Achat.isOpen()) return;
    try {
        db::Recordset* list = supplierList();
        if (!list || (list->bof() && list->eof())) return;
        if (!seekSupplier(typed)) {
            ui::Beep();
            Rech_Fou(1);
        } else if (supplierCode(*suppliers_) != typed) {
            ui::Beep();
            Rech_Fou(0);
        } else {
            CTL_RSFOURN->setText(suppliers_->value(QStringLiteral("TFOU_RSfourn")).str());
        }
    } catch (const std::exception& e) {
        supplierSearchFailed(e);
    }
}

// F4: the whole list, from its first supplier. Nothing without a purchasing database.
bool FARTI0::Fournisseur_F4() {
    if (shell::Path_Achat.isEmpty()) return false;
    try {
        if (supplierList()) DBD_TFOU->moveFirst();
    } catch (const std::exception& e) {
        supplierSearchFailed(e);
        return true;
    }
    Rech_Fou(1);
    return true;
}

void FARTI0::Rech_Fou(int mode) {
    try {
        const QString typed = CTX_TARTI_FOURN->text();
        if (typed.startsWith(QLatin1Char('*'))) return;
        db::Recordset* list = supplierList();
        if (!list) return;
        if (!list->hasCurrent() || supplierCode(*list) != typed) {
            const bool found = seekSupplier(typed);
            db::idleFreeLocks();
            showSupplier(found ? supplierCode(*suppliers_) : QString());
        }
        if (mode == 1 || !list->hasCurrent() || supplierCode(*list) != typed) {
            services::showCurrentRecord(*DBG_TFOU, *DBD_TFOU, 1);
            FRM_FOURN->raise();
            FRM_FOURN->show();
            Focus_Controle(DBG_TFOU);
        } else {
            closePanel(FRM_FOURN);
        }
    } catch (const std::exception& e) {
        supplierSearchFailed(e);
    }
}

// ---- The purchase account -------------------------------------------------------------------

// An account typed must be one of the purchasing database's; an empty one is
// accepted. Without the purchasing database open nothing can be checked and
// the text stays.
void FARTI0::Compte_Achats_LostFocus() {
    const QString account = CTX_TARTI_IMPUT->text();
    if (account.isEmpty() || !mayWrite(CTX_TARTI_IMPUT) || !shell::DB_Achat.isOpen()) return;
    try {
        auto accounts = shell::DB_Achat.openRecordset(QStringLiteral("TIMP"), db::RecordsetType::Table);
        accounts->setIndex(QStringLiteral("PrimaryKey"));
        accounts->seek(QStringLiteral("="), {account});
        if (!accounts->noMatch()) return;
    } catch (const std::exception&) {
        showError(QStringLiteral("CTX_TARTI_IMPUT_LostFocus"));
        return;
    }
    Focus_Controle(CTX_TARTI_IMPUT);
    QPalette colours = CTX_TARTI_IMPUT->palette();
    colours.setColor(QPalette::Base, Qt::yellow);
    CTX_TARTI_IMPUT->setPalette(colours);
    ui::MsgBox(QStringLiteral("Ce n° de compte est inconnu dans la table des imputations du module Achats "
                              "(NOLUSELD) ...)"),
               ui::vbInformation, QStringLiteral("N° de compte Achats"));
    writeBox(CTX_TARTI_IMPUT, QString());
    colours.setColor(QPalette::Base, Qt::white);
    CTX_TARTI_IMPUT->setPalette(colours);
}

// ---- The quality indicators -----------------------------------------------------------------

db::Recordset* FARTI0::indicatorTable() {
    if (!indicators_) {
        indicators_ = shell::DB_Stock.openRecordset(QStringLiteral("TINDQ"), db::RecordsetType::Table);
        indicators_->setIndex(QStringLiteral("PrimaryKey"));
    }
    return indicators_.get();
}

// Each letter or digit typed is an indicator of TINDQ, written as stored;
// F4 offers the list. Other keys pass.
bool FARTI0::Indicateur_Key(const QKeyEvent& key) {
    if (key.key() == Qt::Key_F4) {
        FRM_INDQ->raise();
        FRM_INDQ->show();
        Focus_Controle(DBG_INDQ);
        return true;
    }
    if (!mayWrite(CTX_TARTI_CODINDQ)) return false;
    const QString typed = key.text();
    if (typed.size() != 1) return false;
    const QChar c = typed.at(0);
    const QChar upper = c.toUpper();
    const bool letter = upper >= QLatin1Char('A') && upper <= QLatin1Char('Z');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!letter && !digit) return false;
    QString stored;
    try {
        db::Recordset* table = indicatorTable();
        table->seek(QStringLiteral("="), {QString(c)});
        if (!table->noMatch()) stored = table->value(QStringLiteral("TINDQ_CodIndq")).str().left(1);
    } catch (const std::exception&) {
        indicators_.reset();
        showError(QStringLiteral("CTX_TARTI_CODINDQ_KeyPress"));
        return true;
    }
    if (stored.isEmpty()) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Indicateur qualité inconnu !")), ui::vbOKOnly);
        return true;
    }
    if (stored == typed) return false;
    CTX_TARTI_CODINDQ->insert(stored);
    CTX_TARTI_CODINDQ->setDataChanged(true);
    return true;
}

}  // namespace article
