#pragma once
// Keystroke macros: named texts of keys, rows of TMACRO in the product
// database, typed into the active window on request. The macro button of a
// window calls Lancer_Macro, which plays the window's only macro at once or
// lets the user pick one in FSELMACRO; Jouer_Macro types a text, printing the
// active window wherever the text holds the token "[ImpEcran]".

#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace services {

// The database file that holds the macros, set by each Lancer_Macro.
extern QString Macro_Base;
// The query over TMACRO that gives the macros on offer, and the values bound
// to its parameters: the macros of the active window and those for every
// window ("*", or no window given), the window's name bound as a parameter.
extern QString Macro_SQL;
extern db::Params Macro_Params;

// The token that prints the active window, in exactly this case.
inline constexpr const char* kPrintToken = "[ImpEcran]";

// One step of a macro: keys to type, or the active window to print.
struct MacroStep {
    enum class Kind { Keys, Print };
    Kind kind;
    QString keys;  // Kind::Keys only; never empty
    bool operator==(const MacroStep&) const = default;
};

// The steps of a macro text, in order.
std::vector<MacroStep> macroSteps(const QString& text);

// Finds the macros on offer for the active window and plays the only one,
// or shows FSELMACRO when there are several; does nothing when there is none.
void Lancer_Macro();

// Plays a macro text. A text whose keys cannot be read is refused with a
// message before any key is typed.
void Jouer_Macro(const QString& text);

// Prints the program's active window, its picture on one landscape page of
// the default printer (or of the stand-in file of report/Printing.h).
void printActiveWindow();

}  // namespace services
