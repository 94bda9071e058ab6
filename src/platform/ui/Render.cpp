/*
 * Polishes the window before grabbing it, so that its style is applied even when unshown.
 */
#include "Render.h"

#include <QPixmap>
#include <QWidget>

namespace ui {

QImage renderImage(QWidget& window) {
    window.ensurePolished();
    return window.grab().toImage();
}

bool renderToPng(QWidget& window, const QString& path) {
    return renderImage(window).save(path, "PNG");
}

}  // namespace ui
