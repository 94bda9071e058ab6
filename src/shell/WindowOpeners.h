#pragma once
// The windows the main menu opens belong to subsystems built on top of the
// shell. Each of them makes its windows known here, by window name, from the
// program's entry point, before the main window loads; a menu item whose
// window has no opener stays visible but cannot be chosen.

#include <QString>
#include <functional>

namespace ui { class Form; }

namespace shell {

// Gives the single instance of a window, made when it does not exist yet
// (usually [] () -> ui::Form& { return ui::form<FARTI0>(); }). The release-notes
// viewer's opener also runs Prepare_Evolution first, as its menu item asks.
using WindowOpener = std::function<ui::Form&()>;

void registerWindowOpener(const QString& windowName, WindowOpener opener);
bool hasWindowOpener(const QString& windowName);  // names compared without regard to case
ui::Form* openWindowInstance(const QString& windowName);  // nullptr without an opener

// Forgets every opener; for test fixtures.
void clearWindowOpeners();

}  // namespace shell
