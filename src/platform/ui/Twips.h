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
void setTwipsGeometry(QWidget* widget, const QRect& twips);

}  // namespace ui
