#pragma once
// Sends keys, written in the key notation of Keys.h, to our own window that has
// the keyboard focus, as if the user typed them. Like the keys of a keyboard
// they are not handled at once: they queue behind the event being handled and
// each one goes, when its turn comes, to the widget that has the focus then
// (after a {TAB}, the next field). Events that a key posts run before the
// next key, and keys sent while keys are queued go after them.

#include <QString>

namespace ui {

// Throws KeyError, before anything is sent, when the text cannot be read.
void sendKeys(const QString& keys);

bool keysPending();

}  // namespace ui
