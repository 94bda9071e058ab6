/*
 * Looks up the current script at each call; without one, the application beeps.
 */
#include "Beep.h"

#include "Script.h"

#include <QApplication>

namespace ui {

void Beep() {
    if (Script* script = Script::current())
        script->recordBeep();
    else
        QApplication::beep();
}

}  // namespace ui
