#pragma once
// "NOLURANK: Fichier des articles": the article card. Its outer tab strip
// SST_Onglet shows the list of the articles (tab 0, grid DBG_Liste) or the
// card of the current article (tab 1, the detail tab strip SST_DETAIL and the
// floating panels); both read the data control DBD_TARTI. The button bar
// below serves both tabs.
//
// The window is split by what it holds:
//   FARTI0_Layout.cpp  the controls, as designed;
//   FARTI0_Load.cpp    loading, the cleaning of locations, activation, unloading;
//   FARTI0.cpp         keys, tabs and their focus rules, the query stack, closing;
//   FARTI0_Grids.cpp   the grids, the composition tree and the field handlers;
//   FARTI0_Fields.cpp  what each box of the card does on entering, on a key, on leaving;
//   FARTI0_Lookups.cpp the look-ups while typing: supplier, purchase account, quality indicators;
//   FARTI0_Prices.cpp  the cost and sales prices that follow the margins, and the VAT frame;
//   FARTI0_Record.cpp  the record side (creation, cancel, computed fields ...);
//   FARTI0_Create.cpp  creation, duplication, cancel and deletion;
//   FARTI0_Code.cpp    the code box: composed codes, automatic numbering, existing codes;
//   FARTI0_ToolBar.cpp the list tool bar;
//   FARTI0_Save.cpp    the save, with what a new code or a new unit carries into other tables;
//   FARTI0_Composition.cpp the composition panel (tree and costs: CompositionWalk.cpp);
//   FARTI0_Panels.cpp  the history and tariff panels, the panel buttons, the attached file, the documents.
//
// Read-only (opened from a read-only menu item, or a profile whose right on
// M_ARTI is read-only): the window's read-only state (ui::Form) locks the
// bound boxes and grids and disables the write commands; Lecture_Seule holds
// what Droits_Champs answered, for the record side's own refusals.

#include "platform/ui/Form.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {
class BoundCheckBox;
class BoundComboBox;
class BoundTextBox;
class DataControl;
class Grid;
class Hourglass;
class TabStrip;
class TreeView;
}  // namespace ui

namespace article {

class FARTI0 : public ui::Form {
    Q_OBJECT

public:
    FARTI0();
    ~FARTI0() override;

    // ---- Window variables, declared once for the card and its stock panels ----
    bool Nouvel_Article = false;       // a new article is being entered (DBD_TARTI adding)
    bool Mvt_En_Cours = false;         // a manual stock movement is open (stock panels)
    QString Type_Mvt;                  // "E" or "S" while a movement is open
    bool Ajustement_En_Cours = false;  // the detailed-stock adjustment runs: activation does nothing
    bool Premiere_Activation = true;
    long Colonne_Active = 1;           // column of the list the list operations act on
    bool Retour_Fiche = false;         // a refused change to the list tab is being undone
    QString Ancien_NumPlan;            // TARTI_NUMPLAN of the current article as read
    QString Titre_Fenetre;             // the caption as translated at loading
    bool Article_Duplique = false;     // a duplicate under "###" is being completed
    short Mode_Saisie_Code = 0;        // numbering mode of the family typed in the code box
    bool Histo_A_Recharger = true;     // the movement history must be read again
    bool Lecture_Seule = false;        // the profile may only read the article file
    bool Table_Vide = false;           // TARTI had no row when the save began
    std::unique_ptr<db::Recordset> RS_TARTI_Controle;   // TARTI, read-only, PrimaryKey
    std::unique_ptr<db::Recordset> RS_TARTI_LOC_Fiche;  // TARTI_LOC, NDXART
    std::unique_ptr<db::Recordset> RS_Compo_Articles;   // TARTI, PrimaryKey, for the composition tree

    // ---- The stack of list queries ----
    static constexpr int kPileSize = 5;
    QString SQL_Initial;
    std::array<QString, kPileSize> Pile_SQL;
    short Niveau_Pile = 0;
    void Init_Pile_SQL(ui::DataControl& data);
    void Empiler_SQL(ui::DataControl& data);
    // The query before the last pushed one; `params` receives the values
    // bound to it (a selection binds what the user typed).
    QString Depiler_SQL(ui::DataControl& data, db::Params* params = nullptr);
    void Cmd_RestaureSQL_Click();

    // ---- Card helpers ----
    // Gives the focus to the control when it is shown; never fails.
    static void Focus_Controle(QWidget* control);
    // The focus of the tab shown: the list, or the code box of the card.
    void Focus_Onglet(int page);
    void Masquer_Panneaux();

    // ---- Checks, computed fields, navigation (FARTI0_Record.cpp, FARTI0_Navigation.cpp) ----
    // Whether the card may be saved; shows its own refusals.
    bool Ctrl_Infos();
    void Calcul_Infos();
    void Cmd_Prec_Click();
    void Cmd_Suiv_Click();
    void CMD_REFRESH_Click();

    // ---- The record side (FARTI0_Record.cpp) ----
    void Init_Grilles();
    void Init_Detail_Fiche();
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void Cmd_Dupli_Click();
    void Cmd_Delete_Click();
    void Cmd_Update_Click();
    // The checks and question of a unit change (1: stock unit, 2: purchase
    // unit) and, for the stock unit, the card's boxes in the new unit; the
    // stored rows follow in the save's transaction. False: nothing is saved.
    bool Repercut_UnachCoef(int mode);
    void Cmd_RefreshNom_Click();
    void Cmd_ToolBar_Click(int index);
    void Affiche_Image();

    // ---- Composition tree and side panels (FARTI0_Composition.cpp, FARTI0_Panels.cpp) ----
    // Builds the composition of the card's article: 0 everything, 1 materials
    // only, 2 labour only.
    void Affiche_Composition(int mode);
    void Rafraichir_Composition();
    void CMD_Nomenc_Click();
    void Cmd_Fermer_Decomp_Click();
    void Affiche_Histo();
    void Affiche_Tarifs();
    void Cmd_Images_Click();

    // Run by loading; writes only the location rows with a Null aisle or position.
    void Nettoie_Emplacements();

    // ---- Look-ups while typing (FARTI0_Lookups.cpp) ----
    // Offers the supplier list at the supplier typed: mode 1 always, mode 0
    // only when the list holds no supplier of exactly that code.
    void Rech_Fou(int mode);

    // What the stock panels hook on the card: run when the current article
    // changes (after the card's own work). Empty by default.
    std::function<void()> onArticleChanged;
    // What builds the stock panels on each card, once its own controls are
    // made; set once by the program's wiring. None by default.
    static inline std::function<void(FARTI0&)> buildStockPanels;

    // Controls the tests and the stock panels reach.
    ui::DataControl* data() const { return DBD_TARTI; }
    ui::Grid* list() const { return DBG_Liste; }
    ui::TabStrip* onglets() const { return SST_Onglet; }
    ui::TabStrip* details() const { return SST_DETAIL; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout.
    void buildListTab();
    void buildCard();
    void buildDetailPages();
    void buildPanels();
    void buildButtonBar();
    void connectHandlers();

    // Loading.
    void runLoadStep(const std::function<void()>& step);
    void loadStep10_FreeFields();
    void loadStep12_Locations();
    void loadStep19_Suppliers();
    void loadStep20_Natures();
    void activate();

    // Keys, tabs, closing.
    bool windowKey(int key);  // true: consumed
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    void SST_DETAIL_Click(int previousPage);
    void SST_DETAIL_LostFocus();
    void DBD_TARTI_Reposition();
    void DBD_TARTI_Validate(int& action, bool& save);
    void buildRecordFields();
    void Cmd_Deplace(bool forward);
    void quantiteEnCommande(const QString& code);
    void nomFournisseur();
    // Shows the exception being handled as "<procedure> (ERR. n): description".
    static void showError(const QString& procedure);
    void Cmd_Quitter_Click();
    bool focusCatcher(QObject* watched);  // true: the control was a catcher

    // Creation, duplication, cancel, deletion (FARTI0_Create.cpp).
    bool recordChangeRefused();
    bool mayStartArticle();
    void showCardPage();
    QString storedCode() const;  // null while adding or without a current record
    void copyLinksToDuplicate(const QString& source);
    // The code box (FARTI0_Code.cpp).
    bool Doublon_Signale = false;  // the existing-code warning was shown since the box was last left
    void Code_GotFocus();
    bool Code_KeyPress(const QKeyEvent& key);  // true: the key is consumed
    void Code_LostFocus();

    // The save (FARTI0_Save.cpp).
    struct SaveWork;
    struct UnitRescale {
        int mode = 0;  // 0: no unit change to carry
        double r = 1;
        QString purchaseUnit;
        bool onOrderDone = false;                  // the on-order box is rescaled once
        std::map<const QWidget*, bool> userEdited;  // boxes the user typed, kept as typed
    };
    UnitRescale unitRescale_;
    void saveCard();
    bool saveRefused(const QString& code);
    bool codeTaken(const QString& code);
    void rescaleBoxes();
    void writeSave(SaveWork& work);
    void writeArticleRow();
    void afterSave(bool unitChanged);
    void showInList(const QString& code);

    // Grids, tree, fields (FARTI0_Grids.cpp).
    void connectGrids();
    void DBG_Liste_DataFill(int row);
    void DBG_Liste_DblClick(int col, int row);
    void DBG_Liste_KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void DBG_Liste_RightClick(int col, int row, const QPoint& globalPos);
    void DBG_TMVTS_DataFill(int row);
    void DBG_TFOU_Choose();
    void DBG_INDQ_KeyDown(int& key);
    void DBG_HISTNP_Click(int col, int row);
    void DBG_HISTNP_LeaveCell(int col, int row);
    void Trw_NOM_NodeClick(int node);
    bool fieldEvent(QObject* watched, QEvent* event);  // true: consumed
    void closePanel(QWidget* panel);
    void connectSidePanels();
    void Lien_Fabrique(const QString& code);  // FLIEN on a made article found in RS_Compo_Articles
    static void placeStrip(QWidget* panel, QWidget* strip);
    void leaveMovementPage();

    // Field rules (FARTI0_Fields.cpp): what a box does on entering, on a key
    // and on leaving.
    enum class Entering { None, HandOverOrSelect, HandOverOnly, SelectOnly };
    enum class Keys { NoRule, Free, Decimal, Whole };
    struct FieldRule {
        Entering entering = Entering::None;
        Keys keys = Keys::NoRule;
        bool enterTab = false;                         // Enter moves to the next box
        std::function<bool(const QKeyEvent&)> onKey;   // run first; true: the key is consumed
        std::function<void()> onLeave;
        std::function<void()> onEnter;                 // run on entering, after the hand-over
    };
    void buildFieldRules();
    void connectFieldChanges();
    bool fieldRuleEvent(QObject* watched, QEvent* event);  // true: consumed
    // Whether a rule may write into the box: the window and the box take edits.
    bool mayWrite(const QWidget* box) const;
    // Writes a text into a box as the user would have typed it; nothing when
    // the box may not be written.
    bool writeBox(QLineEdit* box, const QString& text);
    void defaultOnLeave(QLineEdit* box, const QString& value);
    void Type_LostFocus();
    void Type_EnterKey();
    void Sous_Type_LostFocus();
    void pageFabrication();
    void Unite_Stock_LostFocus();
    void Stock_Negatif_Check();
    // Look-ups (FARTI0_Lookups.cpp).
    db::Recordset* supplierList();
    bool seekSupplier(const QString& code);
    void showSupplier(const QString& code);
    void Fournisseur_LostFocus();
    bool Fournisseur_F4();
    void Compte_Achats_LostFocus();
    bool Indicateur_Key(const QKeyEvent& key);
    db::Recordset* indicatorTable();
    // Prices (FARTI0_Prices.cpp).
    void Frais_Generaux_LostFocus();
    void Marge_LostFocus(QLineEdit* margin, QLineEdit* price);
    void Prix_LostFocus(QLineEdit* price, QLineEdit* margin);
    bool Prix2_F5();
    void Taux_Tva_LostFocus();

    std::map<const QObject*, FieldRule> fieldRules_;
    const QObject* entered_ = nullptr;           // the box whose entering rule ran last, until it is left
    std::unique_ptr<db::Recordset> suppliers_;   // TFOU on PrimaryKey, for the supplier typed
    std::unique_ptr<db::Recordset> indicators_;  // TINDQ on PrimaryKey, for the keys of the indicator box

    // The values bound to the queries of the stack, entry by entry.
    std::array<db::Params, kPileSize> pileParams_;
    std::unique_ptr<ui::Hourglass> opening_;  // the hourglass from creation to the first activation

    // ---- Controls ----
    ui::DataControl *DBD_TARTI, *DBD_TARIFS, *DBD_TFOU, *DBD_TINDQ, *DBD_HISTNP, *DBD_Tmvts_Liste, *DBD_SITE,
        *Dbd_loc, *DBD_NATURE;
    ui::TabStrip *SST_Onglet, *SST_DETAIL;
    ui::Grid *DBG_Liste, *DBG_TMVTS, *DBG_Tarifs, *DBG_TFOU, *DBG_INDQ, *DBG_HISTNP, *DBG_ListeLots,
        *DBG_MvtsLots_Invent, *DBG_DetailLOC, *DBG_DetLots, *DBG_Depl_Orig;
    ui::TreeView* Trw_NOM;
    std::vector<QPushButton*> Cmd_ToolBar;
    QPushButton* Cmd_RestaureSQL;
    QLabel* CTL_Infos;
    // The card.
    ui::BoundTextBox *CTX_TARTI_CODART, *CTX_TARTI_LIBART, *CTX_TARTI_TYPE, *CTX_TARTI_FOURN, *CTX_TARTI_FOURN2, *CTX_TARTI_CODINDQ,
        *CTX_TARTI_ALLEE, *CTX_TARTI_POSTE, *CTX_TARTI_COUT_LANC, *CTX_TARTI_DESCR, *CTX_TARTI_REMPL,
        *CTX_TARTI_UNST_LIB, *CTX_TARTI_UNACH_COEF, *CTX_TARTI_PMP, *CTX3_TARTI_QTEDISP, *CTX3_TARTI_QTERES,
        *CTX_NUMPLAN, *CTX_TARTI_FIC_IMAGE, *CTX_TARTI_STKTAMP;
    std::vector<ui::BoundTextBox*> CTX_TARTI_USER;
    std::vector<QLabel*> CTL_TARTI_USER;
    QLabel *CTL_TARTI_FOURN2, *CTL_TARTI_CODINDQ, *CTL_ARTI_Site, *CTL_TARTI_NatureMvt, *CTL_ARTI_36, *ctl_SiteCible,
        *CTL2_MVTS_Imput1, *CTL2_MVTS_Imput2, *CTL2_MVTSEnCours, *CTL_RSFOURN;
    ui::BoundCheckBox *CTX_TARTI_STKNEG, *Chk_TARTI_GestLots;
    ui::BoundTextBox *CTX_TARTI_SOUS_TYPE, *CTX_TARTI_LIBART2, *CTX_TARTI_DATCREA, *CTX_TARTI_DATMAJ, *CTX_TARTI_INFOS,
        *CTX_TARTI_POIDS, *CTX_TARTI_UNACH_LIB, *CTX_TARTI_CONDI, *CTX_TARTI_DL, *CTX_TARTI_DURUP, *CTX_TARTI_IMPUT,
        *CTX_ClotOFAuto, *CTX_TARTI_INITOPER, *CTX_TARTI_COEFFRG, *CTX_TARTI_STKMIN, *CTX_TARTI_STKMAXI,
        *CTX_TARTI_QTEECO, *CTX_PCPERTE, *CTX_TARTI_QTE_LANC, *CTX_TARTI_PVU1, *CTX_TARTI_PVU2, *CTX_TARTI_PVUMIN,
        *CTX_TARTI_COEFU1, *CTX_TARTI_COEFU2, *CTX_TARTI_CLRem, *CTX_TauxTvaDef, *CTX_TARTI_NRU, *CTX3_TARTI_ABC,
        *CTX3_TARTI_S, *CTX3_TARTI_T, *CTX3_TARTI_U;
    ui::BoundCheckBox *CHK_Desactive, *Chk_QteEnt, *Chk_Tarti_DestockManu, *Chk_PasdOF, *Chk_ClotOFAuto, *Chk_EditOF;
    // Unbound copies the card formats from the record, and the economics of the period.
    QLineEdit *CTX_DL_APPRO, *CTX_DL_FAB, *CTX3_U, *CTX3_S, *CTX3_T, *CTX3_STKMIN, *CTX3_QTEECO, *CTX_QTECDE, *CTX3_D,
        *CTX3_CPU, *CTX_PDR;
    QLabel *CTL_COEFAV1, *CTL_COEFAV2, *CTL_UnitPoids, *CTX_PVU1_COMMENT, *CTX_PVU2_COMMENT, *CTX_COND_COMMENT,
        *CTL_ARTI_17;
    QFrame* FRM_Stockage_0;
    QPushButton *CMD_Nomenc, *Cmd_DetStk;
    ui::BoundComboBox* DBC_TARTI_SITE;
    QComboBox *DBC_TARTI_NatureMvt, *DBC_Entree_Site, *DBC_SiteCible;
    QLineEdit *CTX3_PMP, *CTX3_QTEPHYS, *CTX3_QTEDISP, *CTX3_QTERES, *CTX2_TMVTS_DATE, *CTX2_TMVTS_IMP1,
        *CTX2_TMVTS_IMP2;
    QLineEdit *FND1_DEB1, *FND1_FIN0, *FND1_FIN1, *SST1_FIN, *SST2_FIN, *SST3_FIN, *SST4_FIN;
    QFrame *FND1_Onglet2, *Pic_IndQ, *Pic_Entree;
    QLabel* IMG_PLAN;
    // Floating panels.
    QLabel* OLE1;
    QCheckBox *Chk_MatOnly, *CHK_MOOnly;
    QLineEdit *CTX_TARTI_PVU2_TVA, *CTX_TARTI_PVU2_TTC;
    QFrame *FRM1_HISTO, *FRM2_ListeLots, *Frm_tarifs, *FRM_Tampon, *Frm_TVATTC, *Frm_Decomp, *Frm_HistNP,
        *Frm_DetailLoc, *Frm_Deplacement, *FRM_FOURN, *FRM_INDQ;
    QPushButton *Cmd_Tarifs, *Cmd_Deplacement, *Cmd_RefreshNom;
    QFrame *Frm_DetailCout, *Frm_boutons_Histo, *Frm_Boutons_Tarifs, *Frm_Boutons_HistNP, *Frm_Boutons_Fourn, *Frm_Boutons_Indq;
    QLineEdit *CTX_CoutTot, *CTX_CoutMat, *CTX_CoutMO;
    QPushButton *Cmd_Fermer_Decomp, *Cmd_Histo, *Cmd_Fermer_Histo, *Cmd_Fermer_Tarifs, *Cmd_NumPlan, *Cmd_Fermer_HistNP,
        *Cmd_Lst_Fourn, *Cmd_Fermer_Fourn, *Cmd_Lst_Indq, *Cmd_Fermer_Indq, *Cmd_Images;
    // The button bar.
    QFrame *Frm_Boutons_Barre, *Pic_Boutons_7, *Pic_boutons_2;
    QPushButton *Cmd_Prec, *Cmd_Suiv, *Cmd_Annul, *Cmd_Update, *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Dupli,
        *Cmd_Quitter;
    QToolButton* TLB_MACRO;
};

}  // namespace article
