#pragma once
// What the start-up and the main window call in subsystems built on top of
// the shell: the login of access control, the opening of the shared stock
// tables and the macro launcher. The program's entry point fills them in
// before the main window loads; the shell never links to those subsystems.

#include "platform/db/Database.h"

#include <functional>

namespace shell {

// Controle_MDP: true when the program may go on. Without one the login is
// refused: nobody is let in unchecked.
using LoginCheck = std::function<bool(db::Database& productDatabase)>;
void setLoginCheck(LoginCheck check);
bool runLoginCheck(db::Database& productDatabase);

// Ouvre_Tables_Stock: opens the shared stock record sets; its result is not
// tested by the start-up. Without one nothing is opened.
using StockTablesOpener = std::function<bool()>;
void setStockTablesOpener(StockTablesOpener opener);
void runStockTablesOpener();

// Lancer_Macro for the main window's macro button; the button is disabled
// while there is none.
using MacroLauncher = std::function<void()>;
void setMacroLauncher(MacroLauncher launcher);
bool hasMacroLauncher();
void runMacroLauncher();

// Back to no hook at all; for test fixtures.
void clearProgramHooks();

}  // namespace shell
