// The bill of FLIEN as a whole: loading, saving, deleting, cancelling, the
// one-level loop guard and the one-level print.

#include "bom/BillPrint.h"
#include "bom/FLIEN.h"

#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/ListHelpers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>

namespace bom {

// Answers true when fils may become a component of pere. The test runs the other way round: if A
// already contains B and the user types A in the bill of B, the call gets pere B and fils A, finds
// B directly under A and refuses. Only that one level is looked at; a longer loop is reported at
// save, through LoopingBill. A failed read also gives false, so componentLeft clears the row as
// for a refusal.
bool FLIEN::Control_LienInverse(const QString& pere, const QString& fils) {
    try {
        if (!isDirectComponent(shell::DB_Stock, pere, fils)) return true;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Control_LienInverse : ") + e.description(), ui::vbOKOnly);
        return false;
    }
    ui::MsgBox(shell::TRAD(QStringLiteral("L'article [")) + pere + shell::TRAD(QStringLiteral("] est un composant de [")) +
                   fils + QStringLiteral("].") + QStringLiteral("\n\r") +
                   shell::TRAD(QStringLiteral("Cet article ne peut être sélectionné.")),
               ui::vbOKOnly);
    return false;
}

// Fixes the keys that Cmd_Update and Cmd_Delete work on: they use Code_Pere and Var_Pere, not the
// boxes. Nothing here asks about unsaved edits; the fill overwrites them and resets Modif_Saisie,
// so a caller that must keep them has to check first.
void FLIEN::Init_Nomenc() {
    Code_Pere = CTX_CODART_Pere->text();
    Pere_Charge = Code_Pere;
    Var_Pere = CTX_VARPERE->text();
    try {
        loaded_ = readBill(shell::DB_Stock, Code_Pere, Var_Pere);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Proc. Init_Nomenc ") + e.description(), ui::vbOKOnly);
        return;
    }
    // Loading one bill after another: what both show is not repainted.
    Charger_Spread(true);
    // The fill leaves the focus in the grid; when the workstation box is shown, it takes the focus
    // instead, as newRowAt copies its choice into new rows.
    if (DBC_Poste->isVisibleTo(this)) DBC_Poste->setFocus();
}

void FLIEN::Cmd_Update() {
    if (readOnly()) return;
    ui::Grid* g = DBG_SaisieLien;
    if (CTX_CODART_Pere->text().isEmpty() || Code_Pere.isEmpty()) {
        ui::Beep();
        CTX_CODART_Pere->setFocus();
        return;
    }
    if (CTX_VARPERE->text().isEmpty()) CTX_VARPERE->setText(QStringLiteral("00"));
    // A component typed and not left yet is checked first, as if left.
    g->setEditMode(false);
    const int row = g->activeRow();
    // A cell still holding the code it was entered with is not checked again. Entered with A1 and
    // retyped as B2, it goes through componentLeft, which may ask a question, or clear the row and
    // stop the save.
    if (g->activeCol() == cFils && row >= 1 && row <= g->maxRows() && !g->text(cFils, row).isEmpty() &&
        (row != enteredRow_ || g->text(cFils, row) != enteredCode_)) {
        bool refused = false;
        if (!componentLeft(row, refused)) return;
    }
    QString error;
    const std::vector<LinkRow> rows = gridRows(error);
    // Tested before rows is used: on an unreadable date or mark gridRows returns an empty list,
    // which would otherwise pass for a bill with no components.
    if (!error.isEmpty()) {
        ui::MsgBox(QStringLiteral("Cmd_Update/Err_update : ") + error, ui::vbOKOnly);
        return;
    }
    bool overtaken = true;
    std::optional<QString> looping;
    {
        // Failures are only noted inside this block and shown after it, so the hourglass has ended
        // before a message box opens.
        ui::Hourglass wait;
        try {
            overtaken = !writeBill(shell::DB_Stock, Code_Pere, Var_Pere, loaded_, rows, &articlesMark_);
        } catch (const LoopingBill& l) {
            looping = l.component;
        } catch (const db::Error& e) {
            error = e.description();
        }
    }
    // Both failures return before loaded_ and Modif_Saisie are touched: the grid stays as typed,
    // still counts as unsaved, and a second attempt replaces the same earlier rows.
    if (looping) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + Code_Pere +
                       shell::TRAD(QStringLiteral(" et ")) + *looping,
                   ui::vbOKOnly);
        return;
    }
    if (!error.isEmpty()) {
        ui::MsgBox(QStringLiteral("Cmd_Update/Err_update : ") + error, ui::vbOKOnly);
        return;
    }
    loaded_ = rows;
    // gridRows leaves pere unset, so it is filled in here.
    for (LinkRow& l : loaded_) l.pere = Code_Pere;
    // The articles are read again when anything else changed the file since they were.
    if (overtaken || !showSaved()) Charger_Spread();
    Modif_Saisie = false;
}

void FLIEN::Cmd_Delete() {
    if (readOnly()) return;
    if (CTX_CODART_Pere->text().trimmed().isEmpty()) {
        ui::Beep();
        CTX_CODART_Pere->setFocus();
        return;
    }
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmez la suppression de la nomenclature de l'article ")) +
                       CTX_CODART_Pere->text(),
                   ui::vbOKCancel) != ui::vbOK)
        return;
    try {
        deleteBill(shell::DB_Stock, Code_Pere, Var_Pere);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Delete : ") + e.description(), ui::vbOKOnly);
        return;
    }
    // Reloading also renews loaded_, which would otherwise still hold the deleted links and hand
    // them to the next save as the rows to replace.
    Init_Nomenc();
}

void FLIEN::Cmd_Annul() {
    if (CTX_CODART_Pere->text().trimmed().isEmpty()) {
        // While Code_Pere is empty, Cmd_Update stops before writing.
        Code_Pere.clear();
        Var_Pere.clear();
        CTX_CODART_Pere->setFocus();
        DBG_SaisieLien->setMaxRows(0);
        Modif_Saisie = false;
        return;
    }
    // Goes back to loaded_ without reading the links again; only their articles are read.
    Charger_Spread();
    Modif_Saisie = false;
}

// Prints the rows as the grid shows them, unsaved edits included.
void FLIEN::Cmd_Imprimer() {
    ui::Hourglass wait;
    if (CTX_CODART_Pere->text().trimmed().isEmpty()) {
        ui::Beep();
        CTX_CODART_Pere->setFocus();
        return;
    }
    ui::Grid* g = DBG_SaisieLien;
    g->setFocus();
    g->setEditMode(false);
    const QString title = printTitle(CTX_CODART_Pere->text(), CTX_LIBART->text(), CTX_VARPERE->text());
    try {
        std::vector<PrintRow> rows;
        for (int r = 1; r <= g->maxRows(); ++r) {
            // Rows without a component are passed over.
            if (g->text(cFils, r).isEmpty()) continue;
            PrintRow p;
            p.codart = g->text(cFils, r);
            p.libart = g->text(cLib, r);
            p.variante = g->text(cVar, r);
            p.type = g->text(cType, r);
            p.poste = g->text(cPoste, r);
            const QVariant qte = g->value(cQte, r);
            p.qte = qte.isValid() ? qte.toDouble() : 0;
            p.unite = g->text(cUnite, r);
            for (auto [col, target] : {std::pair{int(cDeb), &p.debAppli}, std::pair{int(cFin), &p.finAppli}}) {
                const QString text = g->text(col, r).trimmed();
                if (text.isEmpty()) continue;
                QDateTime d;
                // One unreadable date abandons the whole print, before the buffer is filled.
                if (!services::readDate(text, d)) throw db::Error::make(db::err::TypeMismatch);
                *target = db::Value(d.date());
            }
            // The plan number has no grid column, hence the lookup. A component whose article is
            // not found is still printed, without it.
            if (const auto article = findArticle(shell::DB_Stock, p.codart.trimmed())) p.numPlan = article->numPlan;
            rows.push_back(std::move(p));
        }
        fillPrintBuffer(shell::DB_Local, rows);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Imprimer_Click : ") + e.description(), ui::vbOKOnly);
        return;
    }
    services::RptParams& p = services::RPT_Params;
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPLIENS"));
    // RPT_Params is shared, so tables and selection left by an earlier report are emptied before
    // the window opens.
    p.RPT_Table.fill(QString());
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Selection.clear();
    p.RPT_Formule_Nom[1] = QStringLiteral("{@TITRE}");
    p.RPT_Formule_Val[1] = services::formulaString(title);
    p.RPT_Mode = 0;
    ui::form<services::F_RPT>().showModal();
}

}  // namespace bom
