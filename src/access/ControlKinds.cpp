/*
 * Sorts a control into one kind by trying Qt casts in a fixed order, the first match winning. A
 * cast accepts subclasses too, so narrower classes come before their bases, and a bare QFrame or
 * QWidget is told by its exact class.
 */
#include "access/ControlKinds.h"

#include "platform/ui/Grid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace accessctl {

namespace {

// Unlike qobject_cast, this turns down a subclass that has its own meta-object; one declared
// without Q_OBJECT shares its base's and still passes.
bool exactly(const QObject* o, const QMetaObject& meta) { return o->metaObject() == &meta; }

}  // namespace

ControlKind controlKind(const QObject* c) {
    if (!c) return ControlKind::Other;
    if (qobject_cast<const QAction*>(c) || qobject_cast<const QMenu*>(c)) return ControlKind::MenuItem;
    if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c) ||
        qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QAbstractSpinBox*>(c))
        return ControlKind::TextBox;
    if (qobject_cast<const QComboBox*>(c)) return ControlKind::Combo;
    if (qobject_cast<const QCheckBox*>(c)) return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(c)) return ControlKind::OptionButton;
    if (qobject_cast<const QPushButton*>(c)) return ControlKind::CommandButton;
    if (qobject_cast<const QToolButton*>(c)) return ControlKind::BarButton;
    // Must stay below the check box, radio, push and tool button tests: all four derive from
    // QAbstractButton and would end here.
    if (qobject_cast<const QAbstractButton*>(c)) return ControlKind::OtherButton;
    if (qobject_cast<const ui::Grid*>(c) || qobject_cast<const QTableView*>(c)) return ControlKind::Grid;
    if (qobject_cast<const QToolBar*>(c)) return ControlKind::ToolBar;
    // QLabel is itself a QFrame, so it has to be tested before the frames.
    if (const auto* label = qobject_cast<const QLabel*>(c))
        return label->pixmap().isNull() ? ControlKind::Label : ControlKind::PictureBox;
    if (const auto* frame = qobject_cast<const QFrame*>(c)) {
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) return ControlKind::Line;
        if (exactly(c, QFrame::staticMetaObject)) return ControlKind::PictureBox;
        return ControlKind::Other;
    }
    if (exactly(c, QWidget::staticMetaObject)) return ControlKind::PictureBox;
    return ControlKind::Other;
}

}  // namespace accessctl
