#pragma once
// The administration window of access control: the list of profiles, the
// passwords of the selected profile (shown masked, stored in the one-way
// form), its rights on every item of the main menu as an indented tree, and
// the panels that protect single controls of the window opened last.
// A profile whose Sécurité menu item is read-only sees everything and
// changes nothing.

#include "access/MenuTree.h"
#include "platform/ui/Form.h"

#include <QHash>
#include <QString>
#include <functional>

class QGroupBox;
class QToolButton;

namespace ui {
class DataControl;
class Grid;
}  // namespace ui

namespace accessctl {

class F_INIMDP : public ui::Form {
    Q_OBJECT

public:
    F_INIMDP();

    const QString& profileShown() const { return Profil_Selection; }
    const QString& targetWindow() const { return Fenetre_Cible; }

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildProfiles();
    void buildPasswords();
    void buildMenuRights();
    void buildFieldRights();
    void buildButtons();
    void applyReadOnly();
    // Runs the work of one event: a failure is shown, never thrown into the event loop.
    static void guarded(const std::function<void()>& work);

    // Profiles (F_INIMDP.cpp).
    void selectProfile();
    void locateProfile(const QString& name);
    void createProfile();
    void profileKeyUp(int& key);
    void clearProfileGrids();

    // Passwords (F_INIMDP_Passwords.cpp).
    void fillPasswordRow(int row);
    void passwordLeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    bool commitPassword(int row);  // false: the cell keeps the focus
    void passwordKeyDown(int& key);
    void deletePasswordRow(int row);
    void dropEmptyLastRow();
    void savePendingPasswords();
    bool lastRowIsEmpty() const;

    // Menu rights and field rights (F_INIMDP_Rights.cpp).
    void fillMenuRow(int row);
    void menuLeaveCell(int col, int row, bool& cancel);
    void menuAccessChanged(int col, int row);
    void styleMenuRow(int row, bool grey);
    int menuRowLevel(int row);
    void openFieldRights();
    void protectControl(int row);
    void fieldRightChanged(int col, int row);
    void showResult();
    void closeFieldRights();
    void savePendingRights();

    // Writes what the grids hold that no row change has written yet, before
    // the grids are emptied or the window closes.
    void savePendingEdits();

    QString Profil_Selection;
    QString Fenetre_Cible;
    QString Acces_Groupe;
    QList<MenuEntry> menu_;     // the main menu's items, read when a profile is selected
    QHash<int, int> rowLevels_;  // depth of each row of the menu-rights grid shown so far

    ui::DataControl* DBD_PRF;
    ui::Grid* DBG_PRF;
    ui::DataControl* DBD_MDP;
    ui::Grid* DBG_MDP;
    QGroupBox* Frm_menus;
    ui::DataControl* DBD_AUT;
    ui::Grid* DBG_AUT;
    QToolButton* Cmd_avance;
    QGroupBox* Frm_avance;
    ui::DataControl* DBD_CHP;
    ui::Grid* DBG_CHP;
    QToolButton* CMD_Voir_Avance;
    QToolButton* Cmd_close_avance;
    QGroupBox* FRM_ChoixChp;
    ui::Grid* DBG_ListeChp;
    QWidget* Frm_Boutons_Barre;
    QToolButton* Cmd_ADD;
    QToolButton* Cmd_Quitter;
};

}  // namespace accessctl
