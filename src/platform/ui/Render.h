#pragma once
// A picture of a window as it would look on screen, children included; the
// window need not be shown.

#include <QImage>
#include <QString>

class QWidget;

namespace ui {

QImage renderImage(QWidget& window);
bool renderToPng(QWidget& window, const QString& path);  // false when the file cannot be written

}  // namespace ui
