#pragma once
// The pictures the program carries with it, drawn when first asked for: the
// background of the main window's bar and the welcome window's picture.

#include <QColor>
#include <QPixmap>

namespace shell {

// The main window's background colour (red 125, green 173, blue 253).
inline const QColor kMenuBackground{125, 173, 253};

// The colour of the welcome picture's lower edge.
inline const QColor kWelcomeBackground{38, 50, 82};

QPixmap menuBackgroundPicture();
QPixmap welcomePicture();

}  // namespace shell
