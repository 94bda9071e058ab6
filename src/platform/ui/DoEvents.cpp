/*
 * Runs Qt's pending events first, then counts the windows still loaded.
 */
#include "DoEvents.h"

#include "FormRegistry.h"

#include <QCoreApplication>

namespace ui {

int DoEvents() {
    QCoreApplication::processEvents();
    return forms().count();
}

}  // namespace ui
