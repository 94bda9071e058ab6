#pragma once
// The controls the parameter windows lay out over the TPARA row: a text box
// bound to one field, and a framed group with its heading in bold.

#include <QRect>
#include <QString>

class QFrame;
class QWidget;

namespace ui { class BoundTextBox; class DataControl; }

namespace settings {

// A text box named `name`, bound to `field` of the data control; a
// maxLength of 0 leaves its length free.
ui::BoundTextBox* boundTextBox(QWidget* parent, const QString& name, const QString& field, ui::DataControl* data,
                               int maxLength, const QRect& twips);

// A framed group whose heading sits at its top left.
QFrame* headedFrame(QWidget* parent, const QString& heading, const QRect& twips);

}  // namespace settings
