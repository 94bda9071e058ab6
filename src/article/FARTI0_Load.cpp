// The article card's loading in its steps, the cleaning of the location
// rows, its activation and its unloading.

#include "article/FARTI0.h"

#include "access/MDP.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/WindowBar.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace article {

// A failing step shows its technical message and loading goes on with the next one.
void FARTI0::runLoadStep(const std::function<void()>& step) {
    // Number 0 marks an exception that carries no database error number, so a standard exception
    // reads "Form_Load (Err. 0): " followed by its text.
    auto report = [this](int number, const QString& text) {
        ui::MsgBox(name() + QStringLiteral("Form_Load (Err. ") + QString::number(number) + QStringLiteral("): ") + text,
                   ui::vbOKOnly);
    };
    try {
        // The step runs at once, inside this call, which is why the lambdas of onLoad may capture
        // its local paths by reference.
        step();
    } catch (const db::Error& e) {
        report(e.number(), e.description());
    } catch (const std::exception& e) {
        report(0, QString::fromUtf8(e.what()));
    }
}

// Each numbered step is guarded on its own, so no step may assume that an earlier one succeeded. A
// recordset whose opening failed stays null, for instance, and activate() tests RS_TARTI_Controle
// before using it. The order still matters: sources are set before the data controls are
// refreshed, and the details are filled last.
void FARTI0::onLoad() {
    const QString productDatabase = shell::Path_Stock + shell::Nom_Base_Stock;
    const QString purchasingDatabase = shell::Path_Achat + shell::Nom_Base_Achat;
    const shell::ParamGBlock& par = shell::ParamG;

    runLoadStep([this] {  // 1
        Article_Duplique = false;
        // Makes the first activate() do its one-time work; the flag is cleared there.
        Premiere_Activation = true;
    });
    runLoadStep([this] { shell::Ajuste_Ecran(*this, -1); });                             // 2
    runLoadStep([] { shell::Allumer_Menu(QStringLiteral("CMD_M_ARTI")); });             // 3
    runLoadStep([&] {                                                                   // 4
        // The general call comes first because the next statement replaces, for DBD_TARTI alone,
        // the database it works on.
        services::Init_Data_Base(*this, productDatabase);
        // The article row is written inside the save's transaction, through
        // the product database the other tables of that save are written by.
        if (shell::DB_Stock.isOpen()) DBD_TARTI->setDatabase(shell::DB_Stock);
    });
    runLoadStep([this] {                                                                // 5
        // Taken before step 23 appends the data folder's name to the window's caption.
        Titre_Fenetre = ownCaption();
        Colonne_Active = 1;
    });
    runLoadStep([&] {  // 6
        // An empty path means there is no purchasing database; purchasingDatabase would then hold
        // a bare file name. Step 19 makes the same test.
        if (!shell::Path_Achat.isEmpty())
            DBD_TARIFS->setDatabaseName(purchasingDatabase);
        else
            Cmd_Tarifs->hide();
    });
    runLoadStep([this] {  // 7
        SST_Onglet->setTab(0);
        SST_DETAIL->setTab(0);
    });
    runLoadStep([this] {  // 8
        // lower() changes only the stacking order, not the visibility: a panel put behind its
        // siblings has to be raised before it can be used.
        for (QWidget* panel : {FRM1_HISTO, FRM2_ListeLots, Frm_tarifs, FRM_Tampon, Frm_TVATTC, Frm_Decomp,
                               Frm_HistNP, Frm_DetailLoc, Frm_Deplacement})
            panel->lower();
    });
    runLoadStep([this] {  // 9
        Histo_A_Recharger = true;
        Mvt_En_Cours = false;
        Ancien_NumPlan.clear();
        Mode_Saisie_Code = 0;
    });
    runLoadStep([this] { loadStep10_FreeFields(); });
    runLoadStep([&] {  // 11
        // A label set in the parameters replaces the caption; without one the entry box is hidden
        // and the caption control is left as it is.
        if (!par.Par_LABIMP1.isEmpty())
            CTL2_MVTS_Imput1->setText(par.Par_LABIMP1);
        else
            CTX2_TMVTS_IMP1->hide();
        if (!par.Par_LABIMP2.isEmpty())
            CTL2_MVTS_Imput2->setText(par.Par_LABIMP2);
        else
            CTX2_TMVTS_IMP2->hide();
    });
    runLoadStep([this] { loadStep12_Locations(); });
    runLoadStep([this] { Init_Grilles(); });                                 // 13
    runLoadStep([this] { services::Init_Decimales_Grilles(*this); });       // 14
    runLoadStep([this] {                                                     // 15
        // This set stays open until onUnload() releases it. activate() reads the size of
        // TARTI_LIBART from it.
        RS_TARTI_Controle = shell::DB_Stock.openRecordset(QStringLiteral("TARTI"), db::RecordsetType::Table);
        RS_TARTI_Controle->setIndex(QStringLiteral("PrimaryKey"));
        db::idleFreeLocks();
    });
    runLoadStep([this] {  // 16
        // Kept open like the previous set, but ordered by NDXART instead of the primary key.
        RS_TARTI_LOC_Fiche = shell::DB_Stock.openRecordset(QStringLiteral("TARTI_LOC"), db::RecordsetType::Table);
        RS_TARTI_LOC_Fiche->setIndex(QStringLiteral("NDXART"));
        db::idleFreeLocks();
    });
    runLoadStep([this] {  // 17: the profile's field rights; read-only is kept for the record side
        Lecture_Seule = accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_ARTI")) ==
                        accessctl::kAccesLecture;
        // The lead-time boxes only carry what is typed into the bound one.
        if (!mayWrite(CTX_TARTI_DL))
            for (QLineEdit* leadTime : {CTX_DL_APPRO, CTX_DL_FAB}) leadTime->setReadOnly(true);
    });
    runLoadStep([this] {  // 18
        // Placed after the rights step so that these three buttons can be used whatever state the
        // earlier steps left them in.
        for (QPushButton* b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH}) {
            b->show();
            b->setEnabled(true);
        }
    });
    runLoadStep([&] { loadStep19_Suppliers(); });
    runLoadStep([this] { loadStep20_Natures(); });
    runLoadStep([this] { Nettoie_Emplacements(); });  // 21
    runLoadStep([this] {                              // 22
        SST_Onglet->setTab(0);
        // Sizes are in twips and each depends on the one before. With a client width of 12000, the
        // strip gets 11800 and the list 11700; left edges do not move.
        QRect strip = ui::twipsGeometry(SST_Onglet);
        strip.setWidth(clientWidthTwips() - 200);
        ui::setTwipsGeometry(SST_Onglet, strip);
        QRect list = ui::twipsGeometry(DBG_Liste);
        list.setWidth(strip.width() - 100);
        ui::setTwipsGeometry(DBG_Liste, list);
        QRect bar = ui::twipsGeometry(Frm_Boutons_Barre);
        // Top plus height is used because QRect::bottom() is one unit less: a strip at 600 with a
        // height of 7000 puts the bar at 7600.
        bar.moveTop(strip.top() + strip.height());
        ui::setTwipsGeometry(Frm_Boutons_Barre, bar);
    });
    runLoadStep([this] {  // 23
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    });
    runLoadStep([this] { Init_Pile_SQL(*DBD_TARTI); });  // 24
    // The data controls read their sources once the window is loaded.
    runLoadStep([this] {
        // The three reads share one step, so if one throws, those after it are not made.
        DBD_SITE->refresh();
        DBD_TINDQ->refresh();
        DBD_TARTI->refresh();
    });
    // Needs the refresh above: as after a move or a re-reading, the details are set up once the
    // article row is current.
    runLoadStep([this] { Init_Detail_Fiche(); });
}

void FARTI0::loadStep10_FreeFields() {
    for (int i = 1; i <= 8; ++i) {
        // Labels are numbered from 1 and the control arrays from 0, so label 1 goes to element 0
        // and label 8 to element 7.
        const QString caption = shell::ParamG.labart(i);
        if (!caption.isEmpty()) {
            CTL_TARTI_USER[i - 1]->setText(caption);
            ui::setTag(CTX_TARTI_USER[i - 1], caption);
        }
        else
            CTX_TARTI_USER[i - 1]->hide();
    }
}

// Three cases: with several sites the entry panel is shown and its site box stays usable; with
// several locations only, the panel is shown but the site box is emptied and disabled; with
// neither, only the Cmd_Deplacement button is hidden.
void FARTI0::loadStep12_Locations() {
    const bool multiSite = shell::ParamG.Par_MultiSite;
    if (multiSite || shell::ParamG.Par_MultiEmpl) {
        Pic_Entree->show();
        if (!multiSite) {
            DBC_Entree_Site->clear();
            DBC_Entree_Site->setEnabled(false);
        }
    } else {
        Cmd_Deplacement->hide();
    }
}

void FARTI0::loadStep19_Suppliers() {
    if (!shell::Path_Achat.isEmpty()) {
        DBD_TFOU->setDatabaseName(shell::Path_Achat + shell::Nom_Base_Achat);
        // Only the source is set here; supplierList() reads it when first needed. The order by
        // code matters to showSupplier(), which looks for the first code at or after the typed one
        // and falls back on the last row.
        DBD_TFOU->setRecordSource(QStringLiteral("select * from TFOU order by TFOU_CodFourn"));
    } else {
        // Without a purchasing path the second supplier box and its label are shown, and the
        // quality indicator controls are hidden.
        CTX_TARTI_FOURN2->show();
        CTL_TARTI_FOURN2->show();
        CTX_TARTI_CODINDQ->hide();
        CTL_TARTI_CODINDQ->hide();
        Pic_IndQ->hide();
    }
}

void FARTI0::loadStep20_Natures() {
    auto natures = shell::DB_Stock.openRecordset(QStringLiteral("TNAT"), db::RecordsetType::Dynaset);
    // A newly opened set is at its end only when it has no rows, so an empty TNAT hides both the
    // label and the box.
    const bool none = natures->eof();
    CTL_TARTI_NatureMvt->setVisible(!none);
    DBC_TARTI_NatureMvt->setVisible(!none);
}

// Every location row without an aisle or a position gets an empty one, in
// one statement; the rows that have both are not written.
void FARTI0::Nettoie_Emplacements() {
    // COALESCE keeps the half that is filled: a null aisle with position 'B' becomes '' and 'B'.
    // Once cleaned, a row no longer matches the WHERE clause. FailOnError turns a failure into an
    // error that the load step reports.
    shell::DB_Stock.execute(
        QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_Allee = COALESCE(TARTI_LOC_Allee, ''), "
                       "TARTI_LOC_Poste = COALESCE(TARTI_LOC_Poste, '') "
                       "WHERE TARTI_LOC_Allee IS NULL OR TARTI_LOC_Poste IS NULL"),
        {}, db::Exec::FailOnError);
}

// ---- Activation -----------------------------------------------------------------------------

void FARTI0::onActivate() {
    opening_.reset();
    // While an adjustment is under way, coming back to the window must not move the tabs or the
    // focus.
    if (Ajustement_En_Cours) return;
    try {
        activate();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("(Activate): ") + e.description(), ui::vbOKOnly);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("(Activate): ") + QString::fromUtf8(e.what()), ui::vbOKOnly);
    }
}

// Runs at each activation, not just the first, so what stands outside the Premiere_Activation
// block has to bear repeating.
void FARTI0::activate() {
    db::Recordset* articles = DBD_TARTI->recordset();
    // Both ends at once means no rows; a missing recordset counts as empty too. A window with a
    // tag does not start a new article by itself.
    if (tag().isEmpty() && (!articles || (articles->eof() && articles->bof()))) {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
        if (Cmd_ADD->isEnabled()) Cmd_ADD_Click();
    }
    if (!shell::ParamG.Par_MultiSite) {
        for (QWidget* w : std::initializer_list<QWidget*>{DBC_TARTI_SITE, CTL_ARTI_Site, DBC_Entree_Site, CTL_ARTI_36,
                                                          DBC_SiteCible, ctl_SiteCible})
            w->hide();
        DBG_DetailLOC->setColHidden(1, true);
        DBG_Depl_Orig->setColHidden(1, true);
    }
    // Only a table-type set takes an index, and one already chosen is kept, so later activations
    // leave it alone.
    if (db::Recordset* indicators = DBD_TINDQ->recordset();
        indicators && indicators->type() == db::RecordsetType::Table && indicators->index().isEmpty()) {
        indicators->setIndex(QStringLiteral("PrimaryKey"));
        db::idleFreeLocks();
    }
    for (int r = 1; r <= DBG_INDQ->maxRows(); ++r) DBG_INDQ->setRowHeight(r, 42.7);
    for (QWidget* panel : {Frm_tarifs, Frm_Decomp, FRM_FOURN}) panel->move(0, panel->y());
    if (Premiere_Activation) {
        // The card's own buttons belong to the card tab: a first article
        // begun at once on an empty file keeps them.
        if (SST_Onglet->tab() == 0) {
            Pic_boutons_2->hide();
            Pic_Boutons_7->hide();
        }
        // The set is null if step 15 failed, and a negative index means the field was not found;
        // in both cases the box keeps its own limit. Otherwise typing stops at the column's size.
        if (RS_TARTI_Controle) {
            const int field = RS_TARTI_Controle->fieldIndex(QStringLiteral("TARTI_LIBART"));
            if (field >= 0) CTX_TARTI_LIBART->setMaxLength(RS_TARTI_Controle->fieldSize(field));
        }
    }
    // Cleared only once the work above is done: if an exception cuts it short, the next activation
    // tries again.
    Premiere_Activation = false;
    Ajustement_En_Cours = false;
    Focus_Controle(DBG_Liste);
}

// ---- Unloading ------------------------------------------------------------------------------

void FARTI0::onUnload(bool&) {
    // Every error is ignored: nothing keeps the window loaded.
    try {
        // Guarded separately so that a failure here does not prevent the recordsets below from
        // being released.
        shell::Eteindre_Menu(QStringLiteral("CMD_M_ARTI"));
    } catch (...) {
    }
    RS_TARTI_Controle.reset();
    RS_TARTI_LOC_Fiche.reset();
    RS_Compo_Articles.reset();
    // This set and the next are opened by the look-ups on first use, so they may still be null,
    // which reset() accepts.
    indicators_.reset();
    suppliers_.reset();
    try {
        // The document-link program's windows opened for articles.
        const QString title = QStringLiteral("NOLU-ARTICLES");
        if (shell::Chercher_Fenetre(title) != 0) shell::Fermer_Fenetres(title);
    } catch (...) {
    }
}

}  // namespace article
