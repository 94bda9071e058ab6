#pragma once
// The hourglass pointer for the life of the object; nested ones keep it until
// the outermost one ends.

namespace ui {

class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

bool hourglassShown();

}  // namespace ui
