/*
 * Asks Qt which platform plugin runs and counts offscreen and minimal as screenless.
 */
#include "Display.h"

#include <QGuiApplication>

namespace ui {

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace ui
