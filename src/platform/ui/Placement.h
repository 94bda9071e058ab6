#pragma once
// Placing a window's controls as designed: a control gets its name (and its
// index in a control array) and its rectangle in twips; a caption label only
// its rectangle.

#include "Controls.h"
#include "Twips.h"

#include <QLabel>
#include <QRect>
#include <QString>

namespace ui {

template <class T>
T* placed(T* control, const char* name, const QRect& twips, int index = -1) {
    setControlName(control, QString::fromLatin1(name), index);
    setTwipsGeometry(control, twips);
    return control;
}

inline QLabel* placedLabel(QWidget* parent, const QString& text, const QRect& twips) {
    auto* l = new QLabel(text, parent);
    setTwipsGeometry(l, twips);
    return l;
}

}  // namespace ui
