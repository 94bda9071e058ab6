/*
 * Reports the primary screen's size, converted from pixels at each call, unless a pretended size
 * is set. That size is shared by the whole process; with no screen at all, the answer is the
 * layout size.
 */
#include "Screen.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <optional>

namespace ui {

namespace {

std::optional<QSize> pretended;

QSize realScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {12000, 9000};
    const QSize px = screen->geometry().size();
    return {toTwips(px.width()), toTwips(px.height())};
}

QSize current() { return pretended ? *pretended : realScreen(); }

}  // namespace

int Screen::width() { return current().width(); }
int Screen::height() { return current().height(); }
void Screen::setSize(int widthTwips, int heightTwips) { pretended = QSize(widthTwips, heightTwips); }
void Screen::reset() { pretended.reset(); }

}  // namespace ui
