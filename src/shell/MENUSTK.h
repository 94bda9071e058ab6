#pragma once
// The main window: a thin bar across the top of the screen with the menu,
// the bar of buttons of the open work windows and the macro button. Its load
// runs the program's whole start-up; minimising it minimises every window,
// restoring it restores them; F12 maximises it or makes it normal again;
// quitting through it closes the document-link program's article windows,
// every open database, and ends the program.
//
// Each menu item carries its menu code as its control index and opens one
// window, found among the openers registered by window name
// (WindowOpeners.h); an item whose window has no opener cannot be chosen.

#include "platform/ui/Form.h"

#include <QString>

class QFrame;
class QLabel;
class QMenuBar;
class QToolButton;

namespace shell {

struct MenuItemDef;

class MENUSTK : public ui::Form {
    Q_OBJECT

public:
    MENUSTK();

    // Offers the items whose window has an opener, and the macro button when
    // the macro launcher is there.
    void enableMenuItems();

    // The caption the start-up gives the window: design caption, version and
    // data folder.
    static QString versionCaption(const QString& designCaption, int major, int minor, int revision,
                                  const QString& dataFolder);

protected:
    void onLoad() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenu();
    void buildBar();
    void runStartup(bool& loginPassed);
    void showWelcomeWindow();
    void chooseItem(const MenuItemDef& item);
    void chooseCode(int code);
    void quit();

    QMenuBar* menuBar_;
    QWidget* client_;
    QLabel* Img_Fond;
    QFrame* Pic_Boutons_Macro;
    QToolButton* TLB_MACRO;
    bool resizeGuard_ = false;
};

}  // namespace shell
