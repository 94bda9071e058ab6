/*
 * Keeps three replaceable callbacks, so that the code running them need not know who supplied
 * them. An unset callback is skipped, except that a missing login check gives false. Setting or
 * clearing the macro launcher also updates an existing main window.
 */
#include "shell/ProgramHooks.h"

#include "platform/ui/FormRegistry.h"
#include "shell/MENUSTK.h"

namespace shell {

namespace {

LoginCheck& loginCheck() {
    // Created at first use, so a hook can be set during static initialisation.
    static LoginCheck hook;
    return hook;
}
StockTablesOpener& stockTablesOpener() {
    static StockTablesOpener hook;
    return hook;
}
MacroLauncher& macroLauncher() {
    static MacroLauncher hook;
    return hook;
}

void refreshMainWindow() {
    if (MENUSTK* menu = ui::forms().existing<MENUSTK>()) menu->enableMenuItems();
}

}  // namespace

void setLoginCheck(LoginCheck check) { loginCheck() = std::move(check); }

bool runLoginCheck(db::Database& productDatabase) {
    return loginCheck() ? loginCheck()(productDatabase) : false;
}

void setStockTablesOpener(StockTablesOpener opener) { stockTablesOpener() = std::move(opener); }

void runStockTablesOpener() {
    if (stockTablesOpener()) stockTablesOpener()();
}

void setMacroLauncher(MacroLauncher launcher) {
    // Stored before the refresh, which reads it to decide about the macro button.
    macroLauncher() = std::move(launcher);
    refreshMainWindow();
}

bool hasMacroLauncher() { return static_cast<bool>(macroLauncher()); }

void runMacroLauncher() {
    if (macroLauncher()) macroLauncher()();
}

void clearProgramHooks() {
    loginCheck() = nullptr;
    stockTablesOpener() = nullptr;
    macroLauncher() = nullptr;
    refreshMainWindow();
}

}  // namespace shell
