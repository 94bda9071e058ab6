#pragma once
// The bar of open work windows on the main window: one hidden button per
// non-modal work window (named "CMD_M_..."), shown by the window when it
// loads and hidden when it unloads. The visible buttons stand from the left
// edge, 45 twips apart, in the order their windows were opened.

#include <QString>

namespace shell {

// Shows the named button right of the rightmost visible one. An unknown
// name is reported and changes nothing.
void Allumer_Menu(const QString& buttonName);

// Hides the named button; the buttons right of it close the gap. An unknown
// name is reported and changes nothing.
void Eteindre_Menu(const QString& buttonName);

}  // namespace shell
