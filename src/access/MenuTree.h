#pragma once
// The main menu as the rights administration sees it: its named items in
// menu order, the depth of each item taken from its menu code, and the
// indented line that shows an item in the menu-rights tree.

#include <QList>
#include <QString>

class QObject;

namespace ui { class Form; }

namespace accessctl {

struct MenuEntry {
    QString name;     // the control's name, M_...
    QString caption;  // as the menu shows it, with its "&"
    int code = -1;    // the menu code the item carries as its index; -1 for none
};

// The menu items of the window whose names begin with "M_", in control order
// (which is the menu's order), separators left out; a name met twice is
// listed once.
QList<MenuEntry> menuEntries(const ui::Form& main);

// The first entry of that name, letter case aside; nullptr when there is none.
const MenuEntry* findEntry(const QList<MenuEntry>& entries, const QString& name);

// Depth of an item from its menu code: 0 for a multiple of 1000, 1 for a
// multiple of 100, 2 for a multiple of 10, 3 otherwise. An item without a
// code stands directly under its group, at depth 1.
int menuLevel(int code);

// Depth given to a rights row whose item is no longer in the menu: deeper
// than any item, so that it follows whatever stands above it.
inline constexpr int kLevelNotInMenu = 99;

// The tree line of an item: its caption trimmed, without its first "&",
// after 4 blanks per level, cut to 60 characters.
QString treeLine(const QString& caption, int level);

}  // namespace accessctl
