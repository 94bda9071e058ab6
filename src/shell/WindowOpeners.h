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

// The Tag a main-menu item carries when the current profile may only read
// through it, and the rights of a menu item: read-only, read and write.
inline const QString kReadOnlyMark = QStringLiteral("*RO*");
inline constexpr int kRightReadOnly = 1;
inline constexpr int kRightReadWrite = 2;

void registerWindowOpener(const QString& windowName, WindowOpener opener);
bool hasWindowOpener(const QString& windowName);  // names compared without regard to case
// The window's single instance, read-only when `right` is kRightReadOnly;
// nullptr without an opener.
ui::Form* openWindowInstance(const QString& windowName, int right = kRightReadWrite);

// Forgets every opener; for test fixtures.
void clearWindowOpeners();

}  // namespace shell
