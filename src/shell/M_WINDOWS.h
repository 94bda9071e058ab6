#pragma once
// Windows found and closed by a text in their title, the help file, and keys
// sent to the active window as if typed.
//
// The top-level windows looked at are this program's own windows and the
// programs it started (os/StartedProcesses.h), each with its title; the
// windows of any other program are never looked at nor closed.

#include <QString>
#include <QtGlobal>

namespace ui { class Form; }

namespace shell {

// A top-level window: 0 for none.
using WindowHandle = quintptr;

// Asks every top-level window, visible or not, whose title contains `text`
// (letter case significant) to close, and waits until each has handled the
// request. An empty text closes nothing.
void Fermer_Fenetres(const QString& text);

// The first visible top-level window with a title containing `text`
// (letter case ignored), our own windows first, from the front; 0 when none
// or when the text is empty.
WindowHandle Chercher_Fenetre(const QString& text);

// The system's version: major, ".", minor (the kernel's here).
QString Version_OS();

// Chooses the help file: name + ".hlp", or the compiled help name + ".chm"
// beside the program when it is there and the system's version begins with 6.
extern bool Aide_CHM;
void Init_Aide(const QString& name);
QString helpFile();

// Sets the window's help context to 0 when the compiled help is in use.
void Aide_Contexte(ui::Form& window);

// Sends keys, in the key notation of ui/Keys.h ("{TAB}", "+{TAB}", "{F4}" ...),
// to our window that has the focus, after the current event; keys that
// cannot be sent are dropped quietly. `wait` is not used.
void Envoi_Touches(const QString& keys, bool wait = false);

// Back to the state before start-up; for test fixtures.
void resetWindowsModule();

}  // namespace shell
