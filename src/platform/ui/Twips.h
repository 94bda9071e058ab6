#pragma once
// Positions and sizes in twips, the unit the windows are laid out in: 15 twips
// to a pixel. A window's rectangle is its outer frame on the screen; a control's
// is its place inside its container.

#include <QRect>

class QWidget;

namespace ui {

inline constexpr int TwipsPerPixel = 15;

int toPixels(int twips);
int toTwips(int pixels);

QRect twipsGeometry(const QWidget* widget);
// Places a widget; a widget placed inside a window becomes one of its
// controls (Controls.h), named or not.
void setTwipsGeometry(QWidget* widget, const QRect& twips);

}  // namespace ui
