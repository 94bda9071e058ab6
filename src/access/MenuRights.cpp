#include "access/MenuRights.h"

#include "access/ControlKinds.h"
#include "access/MDP.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <stdexcept>

namespace accessctl {

namespace {

void hideMenuItem(QObject* item) {
    if (auto* action = qobject_cast<QAction*>(item))
        action->setVisible(false);
    else if (auto* menu = qobject_cast<QMenu*>(item))
        menu->menuAction()->setVisible(false);  // the group and every item under it
    else if (auto* widget = qobject_cast<QWidget*>(item))
        widget->setVisible(false);
}

// A hidden item's bar button, when the main window has one named "CMD"
// followed by the item's name without its first character (CMD_ARTI for
// M_ARTI): the tagged pictures below it and the tagged lines beside it move
// up into its place, and it is hidden.
void hideBarButton(const QList<ui::ControlInfo>& controls, const QString& itemName) {
    const QString buttonName = QStringLiteral("CMD") + itemName.toUpper().mid(1);
    for (const ui::ControlInfo& c : controls) {
        auto* button = qobject_cast<QWidget*>(c.object);
        if (!button || c.name.toUpper() != buttonName) continue;
        if (!c.tag.isEmpty()) {
            const int height = button->height();
            for (const ui::ControlInfo& other : controls) {
                auto* w = qobject_cast<QWidget*>(other.object);
                if (!w || w == button || other.tag.isEmpty() || w->parentWidget() != button->parentWidget()) continue;
                const ControlKind kind = controlKind(w);
                if (kind == ControlKind::Line || (kind == ControlKind::PictureBox && w->y() > button->y()))
                    w->move(w->x(), w->y() - height);
            }
        }
        button->setVisible(false);
    }
}

}  // namespace

ui::Form* mainWindow() { return ui::forms().find(QStringLiteral("MENUSTK")); }

std::int16_t menuItemAccess(const QString& menuItem) {
    const ui::Form* main = mainWindow();
    if (!main) return kAccesComplet;
    const QString wanted = menuItem.toUpper();
    for (const ui::ControlInfo& c : main->controls()) {
        if (c.name.toUpper() != wanted) continue;
        return c.tag == kReadOnlyMark ? kAccesLecture : kAccesComplet;
    }
    return kAccesComplet;
}

void applyMenuRights(db::Database& base, const QString& profile) {
    auto rows = base.openRecordset(
        QStringLiteral("SELECT TZMN_NOM, TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = ? AND TZMN_ACCES < 2"),
        db::RecordsetType::Snapshot, {profile});
    if (rows->eof()) return;
    ui::Form* main = mainWindow();
    if (!main) throw std::runtime_error("no main window to mark the menu rights on");
    const QList<ui::ControlInfo> controls = main->controls();
    for (; !rows->eof(); rows->moveNext()) {
        const QString name = rows->value(QStringLiteral("TZMN_NOM")).str();
        const std::int16_t access = rows->value(QStringLiteral("TZMN_ACCES")).toInt();
        // Every control of that exact name (letter case counts): a menu
        // group may be named on its menu and on the menu's own item.
        bool found = false;
        for (const ui::ControlInfo& c : controls) {
            if (!c.name.startsWith(QLatin1String("M_")) || c.name != name) continue;
            found = true;
            if (access == 0)
                hideMenuItem(c.object);
            else
                ui::setTag(c.object, kReadOnlyMark);
        }
        if (found && access == 0) hideBarButton(controls, name);
    }
}

}  // namespace accessctl
