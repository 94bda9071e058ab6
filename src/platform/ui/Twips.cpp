#include "Twips.h"

#include "Controls.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {

int toPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

int toTwips(int pixels) { return pixels * TwipsPerPixel; }

QRect twipsGeometry(const QWidget* widget) {
    const QRect px = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
    return {toTwips(px.x()), toTwips(px.y()), toTwips(px.width()), toTwips(px.height())};
}

void setTwipsGeometry(QWidget* widget, const QRect& twips) {
    const int width = std::max(0, toPixels(twips.width()));
    const int height = std::max(0, toPixels(twips.height()));
    if (!widget->isWindow()) {
        markControl(widget);  // placed by its window: one of its controls, named or not
        widget->setGeometry(toPixels(twips.x()), toPixels(twips.y()), width, height);
        return;
    }
    // A window is moved by its frame; its size is that of the frame less what
    // the window system adds around the client area.
    const QSize frame = widget->frameGeometry().size() - widget->geometry().size();
    widget->move(toPixels(twips.x()), toPixels(twips.y()));
    widget->resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
}

}  // namespace ui
