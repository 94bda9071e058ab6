// The incorporation panel of FLIEN: the links of another bill copied into
// the grid before the active row, the components already there having
// their quantity raised instead.

#include "bom/FLIEN.h"

#include "services/ArticleCodes.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QFrame>
#include <QLineEdit>

namespace bom {

namespace {

const QString kTitle = QStringLiteral("NOLURANK: Incorporer un nomenclature");
const QString kLfCr = QStringLiteral("\n\r");

}  // namespace

// Opens the panel only on a writable screen with a parent code filled in. A blank or spaces-only
// parent gives a beep and puts the focus in its box.
void FLIEN::Cmd_Dupli() {
    if (readOnly()) return;
    if (CTX_CODART_Pere->text().trimmed().isEmpty()) {
        ui::Beep();
        CTX_CODART_Pere->setFocus();
        return;
    }
    Frm_ListArtiIncorp->raise();
    Frm_ListArtiIncorp->show();
    CTX_CODART_INCORP->setFocus();
}

// Puts the boxes back to an empty code and variant 00, so the next opening does not show the
// previous bill. CMD_Incorp also ends here after a copy, after a database error, and when its
// first question is refused.
void FLIEN::Cmd_Quit_Incorp() {
    Frm_ListArtiIncorp->hide();
    CTX_CODART_INCORP->clear();
    CTX_VAR_INCORP->setText(QStringLiteral("00"));
    DBG_SaisieLien->setFocus();
}

// The bill is read and both questions are answered before the grid is touched, so each early
// return leaves the rows as they were.
void FLIEN::CMD_Incorp() {
    using shell::TRAD;
    if (readOnly()) return;
    const QString code = CTX_CODART_INCORP->text();
    if (code.isEmpty()) {
        CTX_CODART_INCORP->setFocus();
        return;
    }
    ui::Grid* g = DBG_SaisieLien;
    try {
        const std::vector<LinkRow> source = readBill(shell::DB_Stock, code, CTX_VAR_INCORP->text());
        const int n = int(source.size());
        if (n == 0) {
            ui::MsgBox(TRAD(QStringLiteral("Cet article n'a pas de nomenclature !")), ui::vbOKOnly);
            CTX_CODART_INCORP->setFocus();
            return;
        }
        // Gives the first grid row holding the code, or 0 when there is none, which cannot be
        // mistaken for a hit because the search starts at row 1.
        auto rowOf = [g](const QString& fils) {
            for (int r = 1; r <= g->maxRows(); ++r)
                if (services::sameCode(g->text(cFils, r), fils)) return r;
            return 0;
        };
        // Keeps the codes as the source bill writes them, so the exact contains test in the copy
        // loop finds again the links that sameCode matched here.
        QStringList present;
        for (const LinkRow& l : source)
            if (rowOf(l.fils) > 0) present << l.fils;
        const int k = int(present.size());
        if (k > 0) {
            QString text = (k > 1 ? TRAD(QStringLiteral("Les articles suivants existent déjà dans la nomenclature : "))
                                  : TRAD(QStringLiteral("L'article suivant existe déjà dans la nomenclature : "))) +
                           kLfCr;
            for (const QString& fils : present) text += QStringLiteral("   ") + fils + kLfCr;
            text += k > 1 ? TRAD(QStringLiteral("La quantité de ces articles va être consolidée."))
                          : TRAD(QStringLiteral("La quantité de cet article va être consolidée."));
            if (ui::MsgBox(text, ui::vbOKCancel, kTitle) != ui::vbOK) {
                Cmd_Quit_Incorp();
                return;
            }
        }
        const QString question =
            k > 0 ? TRAD(QStringLiteral("Vous allez incorporer ")) + QString::number(n - k) +
                        TRAD(QStringLiteral(" lignes de composants devant la ligne où se trouve le curseur ")) +
                        TRAD(QStringLiteral("et mettre à jour les quantités de ")) + QString::number(k) +
                        TRAD(QStringLiteral(" lignes de composants "))
                  : TRAD(QStringLiteral("Vous allez incorporer ")) + QString::number(n) +
                        TRAD(QStringLiteral(" lignes de composants devant la ligne où se trouve le curseur"));
        if (ui::MsgBox(question, ui::vbOKCancel, kTitle) != ui::vbOK) {
            CTX_CODART_INCORP->setFocus();
            return;
        }
        g->setEditMode(false);
        // With 5 source links, 2 of them present, and the cursor on row 4, 3 rows are inserted at
        // row 4, p runs through 4, 5 and 6, and the former row 4 becomes row 7. An empty grid
        // starts at row 1.
        const int r = g->maxRows() == 0 ? 1 : std::min(g->activeRow(), g->maxRows());
        if (n - k > 0) g->insertRows(r, n - k);
        int p = r;
        for (const LinkRow& l : source) {
            if (present.contains(l.fils)) {
                // The row is searched again because the insertion may have pushed it down. A
                // quantity of 2 raised by 1.5 becomes 3.5, and a cell without a value counts as 0.
                const int row = rowOf(l.fils);
                const QVariant had = g->value(cQte, row);
                g->setValue(cQte, row, (had.isValid() ? had.toDouble() : 0) + l.qte);
            } else {
                putRow(p, l);
                ++p;
            }
            // Rows copied and quantities raised are written by the next save.
            Modif_Saisie = true;
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Incorp : ") + e.description(), ui::vbOKOnly);
    }
    Cmd_Quit_Incorp();
}

}  // namespace bom
