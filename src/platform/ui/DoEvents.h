#pragma once
// Lets the events that are waiting run now, in the middle of a long operation.

namespace ui {

int DoEvents();  // returns the number of loaded windows

}  // namespace ui
