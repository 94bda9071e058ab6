#pragma once
// The size of the screen in twips. The windows are laid out for a screen of
// 12000 x 9000 twips; a test can pretend the screen has any size.

namespace ui {

struct Screen {
    static int width();
    static int height();

    // Pretend the screen is this size (twips) until reset() goes back to the real one.
    static void setSize(int widthTwips, int heightTwips);
    static void reset();
};

}  // namespace ui
