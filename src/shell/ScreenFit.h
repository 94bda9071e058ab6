#pragma once
// Where the windows stand on the screen. The windows are laid out for a
// screen of 12000 x 9000 twips; the main window is a bar across the top of
// the screen and the work windows use the free area under it.

#include <QtGlobal>

namespace ui { class Form; }

namespace shell {

// The main window's outer height plus 1 (0 on a screen exactly 9000 twips
// high), and the height of the free area under it (set by the welcome
// window; 0 while it is not loaded). Twips.
extern qint32 Bas_Menu;
extern qint32 Haut_Zone;

// The main window: the first window the program loaded; nullptr before.
ui::Form* mainWindow();

// Places a dialog or a work window in the middle of the free area under the
// main window: top = (Haut_Zone - its height) / 2 + Bas_Menu,
// left = (main window's width - its width) / 2.
void centreUnderMenu(ui::Form& window);

// Fits a window laid out for the design screen to the real one. `mode` is
// the value the window keeps between calls (-1 at load, then the result of
// the previous call); the result is the value to keep:
//   -1  at load, the window is wider than the main window: nothing changed;
//   -2  the window is minimised: nothing changed;
//    0  the window is normal (also: the screen is 9000 twips high, nothing changed);
//    2  the window is maximised.
// At load the window becomes as wide as the main window and stands just under
// it; its height and its controls (places, sizes, fonts, grid columns) are
// scaled by one factor. Never fails towards the caller: a step that cannot be
// made is passed over.
//
// The controls are told apart by their Qt class: a control whose name begins
// with "Z" is never touched; menus, lines (QFrame lines) and the invisible
// file dialogs keep everything; bar buttons (QToolButton) keep their size and
// stay centred on their scaled place; standard combos keep their height;
// text boxes grow in height only with scroll bars; frames (QGroupBox),
// labels, text boxes, command buttons (QPushButton) and combos scale their
// font, check boxes and option buttons too; grids (ui::Grid) widen their
// columns; tab strips (ui::TabStrip) scale the height of their tabs; combos
// whose list is a table scale its columns, width and row height. A box named
// "PIC_BOUTONS..." or a frame named "FRM_BOUTONS..." holding a row of
// buttons keeps its height; the command buttons directly in such a row are
// bar buttons. Every control of the window is fitted, named or not (caption
// labels, frames); tab pages follow their tab strip.
short Ajuste_Ecran(ui::Form& window, short mode);

// Back to the state before start-up; for test fixtures.
void resetScreenFit();

}  // namespace shell
