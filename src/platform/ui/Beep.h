#pragma once
// The warning beep. Under a test script it is counted instead of heard.

namespace ui {

void Beep();

}  // namespace ui
