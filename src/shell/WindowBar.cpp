/*
 * Keeps the row of window buttons on the main window packed from left to right. Showing a button
 * places it after the rightmost visible one; hiding it shifts those on its right back by the same
 * step, so the two calls undo each other's layout. No list of open windows is kept: the buttons'
 * own positions and hidden flags are the state, read afresh from the main window's controls at
 * each call.
 */
#include "shell/WindowBar.h"

#include "platform/db/Error.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QWidget>

namespace shell {

namespace {

constexpr int kGap = 45;

ui::Form& mainWindowOrFail() {
    ui::Form* main = mainWindow();
    if (!main) throw db::Error::make(db::err::ObjectNotSet);
    return *main;
}

bool isBarButton(const ui::ControlInfo& c) { return c.name.toUpper().startsWith(QLatin1String("CMD_M_")); }

}  // namespace

void Allumer_Menu(const QString& buttonName) {
    const QString wanted = buttonName.toUpper();
    QWidget* button = nullptr;
    int keptLeft = 0, keptWidth = 0;
    // The wanted button is left out of the search for the rightmost edge, so its old position
    // cannot count. With no other button visible, both kept values stay 0 and it lands at 45.
    for (const ui::ControlInfo& c : mainWindowOrFail().controls()) {
        auto* w = qobject_cast<QWidget*>(c.object);
        if (!w || !isBarButton(c)) continue;
        if (c.name.toUpper() == wanted) {
            button = w;
            continue;
        }
        const QRect g = ui::twipsGeometry(w);
        // isHidden() reads the button's own flag, so shown buttons count even while the main
        // window itself is not on screen.
        if (!w->isHidden() && g.x() > keptLeft) {
            keptLeft = g.x();
            keptWidth = g.width();
        }
    }
    if (!button) {
        ui::MsgBox(TRAD(QStringLiteral("Procédure Allumer_Menu : Nom de contrôle inconnu ")) + buttonName, ui::vbOKOnly);
        return;
    }
    const QRect g = ui::twipsGeometry(button);
    // With the rightmost button at 45 and 1200 wide, the new one starts at 45 + 1200 + 45 = 1290.
    ui::setTwipsGeometry(button, QRect(keptLeft + keptWidth + kGap, g.y(), g.width(), g.height()));
    button->setVisible(true);
}

void Eteindre_Menu(const QString& buttonName) {
    const QString wanted = buttonName.toUpper();
    const QList<ui::ControlInfo> controls = mainWindowOrFail().controls();
    QWidget* button = nullptr;
    for (const ui::ControlInfo& c : controls)
        if (c.name.toUpper() == wanted)
            if (auto* w = qobject_cast<QWidget*>(c.object)) button = w;  // the last one visited counts
    if (!button) {
        ui::MsgBox(TRAD(QStringLiteral("Procédure Eteindre_Menu : Nom de contrôle inconnu ")) + buttonName, ui::vbOKOnly);
        return;
    }
    const QRect closed = ui::twipsGeometry(button);
    button->setVisible(false);
    for (const ui::ControlInfo& c : controls) {
        auto* w = qobject_cast<QWidget*>(c.object);
        if (!w || !isBarButton(c) || w->isHidden()) continue;
        const QRect g = ui::twipsGeometry(w);
        // If a button at 1290, 1000 wide, is closed, one at 2335 moves left by 1045 and takes its
        // place at 1290.
        if (g.x() > closed.x()) ui::setTwipsGeometry(w, g.translated(-(closed.width() + kGap), 0));
    }
}

}  // namespace shell
