/*
 * Pushes a wait cursor onto Qt's stack of override cursors and pops it on destruction, so nesting
 * needs no counter.
 */
#include "Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

Hourglass::Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

Hourglass::~Hourglass() { QGuiApplication::restoreOverrideCursor(); }

bool hourglassShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

}  // namespace ui
