/*
 * Folds focus changes into one queued check: pending_ lets changed() post once, and check(),
 * whether queued or run early by beforePaint(), clears it and repaints only if the look differs
 * from shown_.
 */
#include "FocusLook.h"

#include <QMetaObject>

namespace ui {

FocusLook::Look FocusLook::now() const {
    return {focused_(), control_->window()->testAttribute(Qt::WA_KeyboardFocusChange)};
}

void FocusLook::changed() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(control_, [this] { check(); }, Qt::QueuedConnection);
}

void FocusLook::check() {
    // Made already by a painting that came first.
    if (!pending_) return;
    pending_ = false;
    const Look look = now();
    if (look == shown_) return;
    shown_ = look;
    repaint_();
}

}  // namespace ui
