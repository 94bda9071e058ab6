// The composition panel of the article card: the tree of the article's bill
// of materials with its operations, the material and labour totals, and the
// way from a made article of the tree to the link window.

#include "article/CompositionWalk.h"
#include "article/FARTI0.h"

#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/Translation.h"
#include "shell/WindowOpeners.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QScopeGuard>

#include <optional>

namespace article {

using shell::TRAD;

void FARTI0::CMD_Nomenc_Click() {
    Masquer_Panneaux();
    Chk_MatOnly->setChecked(false);
    CHK_MOOnly->setChecked(false);
    Rafraichir_Composition();
}

void FARTI0::Cmd_RefreshNom_Click() { Rafraichir_Composition(); }

void FARTI0::Cmd_Fermer_Decomp_Click() { closePanel(Frm_Decomp); }

// The mode follows the two check boxes as they stand.
void FARTI0::Rafraichir_Composition() {
    try {
        Affiche_Composition(Chk_MatOnly->isChecked()  ? CompositionWalk::MaterialsOnly
                            : CHK_MOOnly->isChecked() ? CompositionWalk::LabourOnly
                                                      : CompositionWalk::Everything);
    } catch (const std::exception&) {
        showError(QStringLiteral("Rafraichir_Composition"));
    }
}

void FARTI0::Affiche_Composition(int mode) {
    std::optional<ui::Hourglass> wait(std::in_place);
    Trw_NOM->clearNodes();
    Trw_NOM->setIndentationTwips(360);
    const QString code = CTX_TARTI_CODART->text();
    RS_Compo_Articles = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
    RS_Compo_Articles->setIndex(QStringLiteral("PrimaryKey"));
    db::idleFreeLocks();

    CompositionWalk walk(mode, [this](int parent, const QString& text) { return Trw_NOM->addNode(parent, text); });
    Trw_NOM->setUpdatesEnabled(false);  // painted once, when complete
    const auto paint = qScopeGuard([this] { Trw_NOM->setUpdatesEnabled(true); });
    const CompositionWalk::Start start = walk.run(code);
    switch (start) {
    case CompositionWalk::Start::NoComposition:
        if (ui::MsgBox(TRAD(QStringLiteral("L'article ") + code + QStringLiteral(" est sans décomposition ...")) +
                           QStringLiteral("\n\n") + TRAD(QStringLiteral("Désirez-vous créer sa nomenclature ?")),
                       ui::vbYesNo + ui::vbQuestion) == ui::vbYes) {
            wait.reset();
            shell::Lien_Pere = code;
            Lien_Fabrique(code);
        }
        return;
    case CompositionWalk::Start::Built: break;
    }

    if (walk.lastNode() > 0) Trw_NOM->ensureVisible(walk.lastNode());
    db::Value material = walk.material(), labour = walk.labour(), total = walk.material() + walk.labour();
    CTX_CoutMat->setText(services::Format_Montant(material));
    CTX_CoutMO->setText(services::Format_Montant(labour));
    CTX_CoutTot->setText(services::Format_Montant(total));
    Frm_DetailCout->setVisible(!Chk_MatOnly->isChecked() && !CHK_MOOnly->isChecked());
    Frm_Decomp->raise();
    Frm_Decomp->show();
    Focus_Controle(Trw_NOM);
}

// A click on a node: the code of its first 20 characters goes to the link
// window when it is a made article (operation nodes begin with "***" and find nothing).
void FARTI0::Trw_NOM_NodeClick(int node) {
    shell::Lien_Pere = Trw_NOM->nodeText(node).left(20).trimmed();
    Lien_Fabrique(shell::Lien_Pere);
}

// The link window opened modal on a made article; it takes Lien_Pere as its
// parent article and applies its own rights.
void FARTI0::Lien_Fabrique(const QString& code) {
    try {
        if (!RS_Compo_Articles) {
            RS_Compo_Articles = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
            RS_Compo_Articles->setIndex(QStringLiteral("PrimaryKey"));
        }
        RS_Compo_Articles->seek(QStringLiteral("="), {code});
        db::idleFreeLocks();
        if (RS_Compo_Articles->noMatch() || RS_Compo_Articles->value(QStringLiteral("TARTI_TYPE")).str() != "F")
            return;
    } catch (const db::Error& e) {
        data()->reportError(e);
        return;
    }
    if (ui::Form* links = shell::openWindowInstance(
            QStringLiteral("FLIEN"), readOnly() ? shell::kRightReadOnly : shell::kRightReadWrite))
        links->showModal();
}

}  // namespace article
