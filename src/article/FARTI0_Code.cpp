// The code box of the card: a composed code handed back by the composer, the
// apostrophe refused, Enter proposing the next free number of the prefix typed
// (or opening the composer on a family code), and the warning when the code
// typed belongs to another article.

#include "article/FARTI0.h"

#include "services/FCOMPART.h"
#include "stock/G_STOCK.h"
#include "shell/M_WINDOWS.h"
#include "shell/Translation.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"

#include <QKeyEvent>

namespace article {

namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void FARTI0::Code_GotFocus() {
    if (!services::Code_Compose.isEmpty()) {
        writeBox(CTX_TARTI_CODART, services::Code_Compose);
        services::Code_Compose.clear();
    }
}

bool FARTI0::Code_KeyPress(const QKeyEvent& key) {
    if (key.text() == QLatin1String("'")) return true;
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    try {
        const QString typed = CTX_TARTI_CODART->text().trimmed();
        db::Recordset* codes = RS_TARTI_Controle.get();
        const bool numbering = codes && CTX_TARTI_CODART->dataChanged() && codes->recordCount() > 0;
        if (numbering) {
            if (db::Recordset* families = stock::RS_TFAM.get(); families && !typed.isEmpty()) {
                families->seek(QStringLiteral("="), {typed});
                if (!families->noMatch()) {
                    Mode_Saisie_Code = static_cast<short>(families->value(QStringLiteral("TFAM_MODSAI")).num());
                    services::Code_Compose = typed;
                    ui::form<services::FCOMPART>().showModal();
                    // The composed code, or the family code after Esc, comes back into the box.
                    Code_GotFocus();
                    return true;
                }
            }
            // The greatest code not above the prefix followed by "z".
            codes->seek(QStringLiteral(">"), {typed + QLatin1Char('z')});
            if (codes->noMatch())
                codes->moveLast();
            else
                codes->movePrevious();
            if (!codes->bof() && codes->hasCurrent()) {
                const QString found = codes->value(QStringLiteral("TARTI_CODART")).str().trimmed();
                if (found != typed) {
                    if (found.startsWith(typed)) {
                        const QString tail = found.mid(typed.size());
                        if (allDigits(tail)) {
                            // The width never grows: 999 is followed by 000.
                            const QString next = QString::number(tail.toLongLong() + 1).rightJustified(tail.size(), QLatin1Char('0'));
                            writeBox(CTX_TARTI_CODART, typed + next.right(tail.size()));
                        }
                    } else if (Mode_Saisie_Code != 0) {
                        writeBox(CTX_TARTI_CODART, typed + QString(Mode_Saisie_Code, QLatin1Char('0')));
                    }
                }
            }
        }
    } catch (const std::exception&) {
        showError(QStringLiteral("CTX_TARTI_CODART"));
    }
    shell::Envoi_Touches(QStringLiteral("{TAB}"));
    return true;
}

void FARTI0::Code_LostFocus() {
    if (Doublon_Signale) {
        Doublon_Signale = false;
        return;
    }
    if (!CTX_TARTI_CODART->dataChanged()) return;
    try {
        db::Recordset* rs = DBD_TARTI->recordset();
        if (DBD_TARTI->editMode() != db::EditMode::Adding && rs && rs->hasCurrent() &&
            CTX_TARTI_CODART->text() == rs->value(QStringLiteral("TARTI_CODART")).str()) {
            CTX_TARTI_CODART->setDataChanged(false);
            return;
        }
        if (!RS_TARTI_Controle) return;
        RS_TARTI_Controle->seek(QStringLiteral("="), {CTX_TARTI_CODART->text()});
        if (RS_TARTI_Controle->noMatch()) return;
    } catch (const std::exception&) {
        showError(QStringLiteral("CTX_TARTI_CODART"));
        return;
    }
    Doublon_Signale = true;
    ui::MsgBox(shell::TRAD(QStringLiteral("Cet article existe déjà")), ui::vbOKOnly);
    Focus_Controle(CTX_TARTI_CODART);
}

}  // namespace article
