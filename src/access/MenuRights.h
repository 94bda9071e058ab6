#pragma once
// The menu rights of a profile, marked on the main window at login: a menu
// item with access 0 is hidden, one with access 1 carries the Tag "*RO*",
// which the windows opened from it read to know they allow no change.

#include "platform/db/Database.h"
#include "shell/WindowOpeners.h"

#include <QString>
#include <cstdint>

namespace ui { class Form; }

namespace accessctl {

// The Tag of a read-only menu item.
using shell::kReadOnlyMark;

// The main window (MENUSTK) when it is loaded, else nullptr.
ui::Form* mainWindow();

// The access a main-menu item gives the window opened from it: 1 when the
// main window's control of that name (letter case aside) carries the
// read-only mark, 2 otherwise (also when there is no such item or no main window).
std::int16_t menuItemAccess(const QString& menuItem);

// Marks the profile's TZMN rows of access 0 and 1 on the main window.
// Throws (a database failure, or std::runtime_error when rights are to be
// marked and there is no main window): a profile whose rights could not be
// marked must not be let in.
void applyMenuRights(db::Database& base, const QString& profile);

}  // namespace accessctl
