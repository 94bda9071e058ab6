#pragma once
// Whether our windows reach a real screen. Without one (the offscreen
// platform of the tests) nobody can answer a box, so waiting for an answer
// would hang.

namespace ui {

bool hasDisplay();

}  // namespace ui
