#pragma once
// "NOLURANK: Gestion des liens": the entry of one bill of materials. The
// user names a manufactured parent article and its variant, the window loads
// that bill into the link grid, the user edits its rows (components checked
// as their cell is left), incorporates another bill, prints it one level
// deep, and saves it as a whole. Opened from the menu, or modal from the
// article card, which hands over the parent in shell::Lien_Pere.

#include "bom/BillLinks.h"

#include "platform/ui/Form.h"

#include <QHash>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui { class BoundComboBox; class DataControl; class Grid; }

namespace bom {

// Puts an article list on the first code at or after `code`; when there is
// none, on its last article (elseLast) or its first.
void findAtOrAfter(ui::DataControl& data, ui::Grid& list, const QString& code, bool elseLast);

inline bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

class FLIEN : public ui::Form {
    Q_OBJECT

public:
    FLIEN();
    ~FLIEN() override;

    // The columns of the link grid.
    enum Col { cFils = 1, cVar, cQte, cDeb, cFin, cType, cLib, cUnite, cPoste, cOblig, cTout, cRep, kCols = cRep };

    bool modifSaisie() const { return Modif_Saisie; }
    ui::Grid* grid() const { return DBG_SaisieLien; }

    // The operations of the buttons, as the user starts them.
    void Init_Nomenc();
    void Cmd_Update();
    void Cmd_Delete();
    void Cmd_Annul();
    void Cmd_Imprimer();
    void CMD_Incorp();
    bool Control_LienInverse(const QString& pere, const QString& fils);

protected:
    void onLoad() override;
    void onActivate() override;
    void onQueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FLIEN.cpp: layout, boxes, parent list, window keys.
    void build();
    void buildLists();
    void connectHandlers();
    bool windowKey(int key);
    bool boxEvent(QObject* watched, QEvent* event);
    void CTX_CODART_Pere_Enter();
    void CTX_CODART_Pere_LostFocus();
    void CTX_VARPERE_LostFocus();
    void CTX_CODART_INCORP_Enter();
    void showParentList(const QString& zone);
    bool positionParentList(const QString& code);
    void wireArticleList(ui::Grid* list, ui::DataControl* data, std::function<void()> pick, std::function<void()> close);
    void parentListPick();
    void hideParentList(QWidget* focus);
    void CMD_PosteAll_Click();
    void Cmd_Quitter_Click();
    void clearParentBoxes();
    // Refuses a load while the grid holds unsaved changes; true when the load may go on.
    bool mayReload(bool sameBill);

    // FLIEN_Grid.cpp: the grid and the component list.
    void buildGrid();
    // inPlace: the rows the grid holds stay, only their cells that change written.
    void Charger_Spread(bool inPlace = false);
    bool Control_ProdFils(int row, const QString& code);
    bool componentLeft(int row, bool& refused);
    void DBG_SaisieLien_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void DBG_SaisieLien_KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void DBG_SaisieLien_Click(int col, int row);
    void DBG_SaisieLien_GotFocus();
    void DBG_SaisieLien_RowsDropped(int first, int last, int drop);
    void markRow(int row);
    void deleteRows();
    void newRowAt(int row, bool insert);
    void clearRow(int row);
    void showComponentList(const QString& from);
    void componentListPick();
    void hideComponentList();
    bool setKit(const QString& code);
    std::vector<LinkRow> gridRows(QString& error) const;
    void putRow(int row, const LinkRow& link);
    void showRow(int row, const LinkRow& link, const std::optional<ComponentArticle>& article, bool changedOnly);
    std::optional<ComponentArticle> readArticle(const QString& code);
    bool showSaved();
    void enterFirstCell();
    void Code_Compose_Grid();

    // FLIEN_Incorp.cpp: the incorporation panel.
    void Cmd_Dupli();
    void Cmd_Quit_Incorp();

    QString codePere() const;

    QLineEdit *CTX_CODART_Pere, *CTX_LIBART, *CTX_VARPERE, *CTX_TYPE, *CTX_SOUSTYPE, *CTX_UNITE;
    QPushButton* Cmd_Lst_ArtiPere;
    QGroupBox* Frm_poste;
    ui::BoundComboBox* DBC_Poste;
    QPushButton* CMD_PosteAll;
    QGroupBox* FRM1_SaisieLien;
    ui::Grid* DBG_SaisieLien;
    QFrame* Frm_Boutons_Barre;
    QPushButton *Cmd_Delete_, *Cmd_Dupli_, *Cmd_Update_, *Cmd_Annul_, *Cmd_Imprimer_, *Cmd_Quitter;
    QFrame* Pic_Boutons_Macro;
    QToolButton* TLB_MACRO;
    QGroupBox* FRM_ListArtiPere;
    ui::Grid* DBG_ListArtiPere;
    std::array<QPushButton*, 4> Cmd_Op_ListePere{};
    QPushButton* Cmd_FermerArtiPere;
    QGroupBox* FRM_ListArtiFils;
    ui::Grid* DBG_ListArtiFils;
    std::array<QPushButton*, 4> Cmd_Op_ListeArti{};
    QPushButton* Cmd_FermerArtiFils;
    QFrame* Frm_ListArtiIncorp;
    QLineEdit *CTX_CODART_INCORP, *CTX_VAR_INCORP;
    QPushButton *Cmd_Lst_Incorp, *CMD_Incorp_, *Cmd_Quit_Incorp_;
    ui::DataControl *DBD_CHXARTI, *DBD_TARTI, *DBD_POSTE;

    // The window's state.
    QString Code_Pere, Pere_Charge, Var_Pere = QStringLiteral("00");
    bool Modif_Saisie = false;
    int Ligne_Compose = 0;
    QString Zone_Liste;
    bool Premiere_Activation = true;
    // The links as last loaded or saved: what the save replaces and the cancel shows.
    std::vector<LinkRow> loaded_;
    // The articles read for the grid since articlesMark_ was taken, by the
    // code asked for: a save that nothing else overtook shows its rows with
    // them instead of reading them again.
    QHash<QString, std::optional<ComponentArticle>> articles_;
    db::ChangeMark articlesMark_;
    // The component code a cell of column 1 held when the user came into it.
    QString enteredCode_;
    int enteredRow_ = 0;
    // A component cell is being checked: a composed code waits for the row to be cleared.
    bool checking_ = false;
};

}  // namespace bom
