// The record side of the article card, as far as the window itself needs it.
// The window calls these at their places (loading, activation, tabs, keys,
// buttons); the card's record work fills them: the layout of the grids,
// the computed fields, the creation, cancel and save of an article, the
// composition tree and the attached picture. Until then each does the part
// the window's own rules rely on, and no more.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "services/ListOperations.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace article {

// The grids' layout that depends on the general parameters, once at loading.
void FARTI0::Init_Grilles() {
    const shell::ParamGBlock& par = shell::ParamG;
    for (int i = 1; i <= 4; ++i) {
        const QString caption = shell::ParamG.labart(i).trimmed();
        if (caption.isEmpty())
            DBG_Liste->setColHidden(13 + i, true);
        else
            DBG_Liste->setText(13 + i, 0, caption);
    }
    for (int col : {3, 4, 6, 7, 13}) {
        DBG_Liste->setRow(-1);
        DBG_Liste->setCol(col);
        DBG_Liste->setDecimals(par.Par_NBRDEC);
    }
    DBG_TMVTS->setText(9, 0, par.Par_LABIMP1);
    DBG_TMVTS->setText(10, 0, par.Par_LABIMP2);
    DBG_TMVTS->setColHidden(11, !par.Par_GestLots);
}

// The computed fields of the current article.
void FARTI0::Init_Detail_Fiche() { Histo_A_Recharger = true; }

// A new article: the empty record is added and the card shown.
void FARTI0::Cmd_ADD_Click() {
    if (readOnly() || Lecture_Seule) return;
    if (Mvt_En_Cours) {
        ui::Beep();
        Focus_Controle(CTX2_TMVTS_DATE);
        return;
    }
    Focus_Controle(CTX_TARTI_CODART);
    Mode_Saisie_Code = 0;
    if (DBD_TARTI->editMode() == db::EditMode::Adding) return;
    DBG_Liste->setChangeMade(false);
    if (services::Saisie_Modifiee(*this)) {
        ui::Beep();
        Focus_Controle(CTX_TARTI_CODART);
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou Annulez d'abord vos modifications.")), ui::vbOKOnly);
        return;
    }
    setCaption(Titre_Fenetre + QStringLiteral("  (Création)"));
    DBD_TARTI->addNew();
    Init_Detail_Fiche();
    Nouvel_Article = true;
    if (SST_Onglet->tab() == 0) {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
    }
}

// The pending edit, or the new article, is given up.
void FARTI0::Cmd_Annul_Click() {
    if (Mvt_En_Cours) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Terminez votre mouvement")), ui::vbOKOnly);
        Focus_Controle(CTX2_TMVTS_DATE);
        return;
    }
    DBD_TARTI->cancelUpdate();
    Init_Detail_Fiche();
    Focus_Controle(CTX_TARTI_CODART);
    setCaption(Titre_Fenetre);
    Nouvel_Article = false;
    Article_Duplique = false;
}

// The save of the card (the button and F10 on the card tab).
void FARTI0::Cmd_Update_Click() {}

// The list tool bar: select, search, sort, print, export the list; a
// selection or a sort is pushed on the query stack.
void FARTI0::Cmd_ToolBar_Click(int index) {
    CTL_Infos->setText(QStringLiteral("Traitement en cours ..."));
    services::Operation_liste(static_cast<qint16>(index), *DBG_Liste, DBD_TARTI);
    CTL_Infos->clear();
    if (index == services::OpSelect || index == services::OpSort) Empiler_SQL(*DBD_TARTI);
}

// The composition tree of the current article.
void FARTI0::Cmd_RefreshNom_Click() {}

// The article's attached picture.
void FARTI0::Affiche_Image() {}

}  // namespace article
