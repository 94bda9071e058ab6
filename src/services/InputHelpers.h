#pragma once
// What the windows call from their keyboard and focus events so that every
// window enters numbers and dates and guards unsaved edits the same way.
// Key codes are the character codes a KeyPress handler receives (0 to 255);
// a handler that keeps 0 discards the character. None of these keeps state.

#include "platform/db/Recordset.h"

#include <functional>

class QEvent;

namespace ui { class Form; }

namespace services {

// The key code to keep for a character typed into the numeric text box that
// has the focus: digits (the user's setting's own too), blanks (the no-break
// ones figures are shown with too) and the user's own thousands separator
// unless a point or a comma, a sign at the start, the user's decimal
// separator once when decimals is not 0 ("," or "."; the user's symbol too
// when it is neither), and the editing keys (Backspace, Ctrl+A, Ctrl+F,
// Ctrl+G, Ctrl+V, Esc). Enter gives 0 silently; any other refused character
// beeps and gives 0.
short Filtre_Numerique(short key, double decimals = 1);

// The same for a date text box: digits, "/" and the editing keys.
short Filtre_Date(short key);

// Selects the whole text of the text box that has the focus, so that typing
// replaces it. Any other focused control is left as it is.
void Selection_Texte();

// Whether the window holds an edit not yet saved: a bound text box, combo or
// check box whose DataChanged is set, or a grid whose ChangeMade is set.
bool Saisie_Modifiee(const ui::Form& form);

// Keeps the article card on its card tab (1) while its record is being
// created or holds unsaved edits: a change to tab 0 is then refused (beep,
// tab strip "SST_Onglet" back to 1, message) and tab becomes 1. Returns tab.
// recordset: the record set of the window's main data control (may be null).
short Controle_Onglet(ui::Form& form, const db::Recordset* recordset, short& tab);

// A key press of F10 saves: the event is accepted, `save` called and true
// returned; any other event gives false.
bool saveOnF10(QEvent* event, const std::function<void()>& save);

// A key press of Enter moves on to the next control, as Tab does; true when
// it was Enter.
bool enterAsTab(QEvent* event);

}  // namespace services
