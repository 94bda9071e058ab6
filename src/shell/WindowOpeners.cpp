/*
 * Keeps a table from upper-cased window names to the functions that supply the windows. Adding an
 * opener or clearing the table has an existing main menu recompute its items, so menu and table
 * stay in step.
 */
#include "shell/WindowOpeners.h"

#include "platform/ui/FormRegistry.h"
#include "shell/MENUSTK.h"

#include <map>

namespace shell {

namespace {

std::map<QString, WindowOpener>& openers() {
    // Built at the first call, so a registration does not depend on the order of static
    // initialisation.
    static std::map<QString, WindowOpener> map;  // by upper-case window name
    return map;
}

}  // namespace

void registerWindowOpener(const QString& windowName, WindowOpener opener) {
    // A second registration under the same name replaces the first.
    openers()[windowName.toUpper()] = std::move(opener);
    // A main window that already exists offers the item from now on.
    if (MENUSTK* menu = ui::forms().existing<MENUSTK>()) menu->enableMenuItems();
}

bool hasWindowOpener(const QString& windowName) { return openers().count(windowName.toUpper()) > 0; }

ui::Form* openWindowInstance(const QString& windowName, int right) {
    const auto it = openers().find(windowName.toUpper());
    if (it == openers().end() || !it->second) return nullptr;
    ui::Form& window = it->second();
    if (right == kRightReadOnly) window.makeReadOnly();
    return &window;
}

void clearWindowOpeners() {
    openers().clear();
    if (MENUSTK* menu = ui::forms().existing<MENUSTK>()) menu->enableMenuItems();
}

}  // namespace shell
