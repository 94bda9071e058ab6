/*
 * Builds controls for the parameter windows: each helper creates its widget under the given
 * parent, places it in twips and returns it for further setup.
 */
#include "settings/ParameterControls.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/Placement.h"

#include <QFrame>

namespace settings {

ui::BoundTextBox* boundTextBox(QWidget* parent, const QString& name, const QString& field, ui::DataControl* data,
                               int maxLength, const QRect& twips) {
    auto* e = new ui::BoundTextBox(parent);
    ui::setControlName(e, name);
    ui::setTwipsGeometry(e, twips);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setDataField(field);
    e->setDataSource(data);
    return e;
}

QFrame* headedFrame(QWidget* parent, const QString& heading, const QRect& twips) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    ui::setTwipsGeometry(f, twips);
    // The 240 taken off leaves 120 twips on each side: a frame 3000 wide gets a heading 2760 wide.
    ui::placedLabel(f, heading, QRect(120, 60, twips.width() - 240, 285))->setStyleSheet(QStringLiteral("font-weight: bold"));
    return f;
}

}  // namespace settings
