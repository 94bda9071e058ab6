#pragma once
// The controls of a window, found by the names the business code gives them
// (the Qt objectName, compared without regard to case). Several controls may
// share one name as a control array, each then carrying its own index. Any
// control may carry a free text, its tag. Every widget the window places is
// one of its controls, named or not: caption labels, frames and tab pages
// are walked with the others (by the screen fitting, the rights, the
// translation), but only a named control is found by its name.

#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace ui {

struct ControlInfo {
    QObject* object = nullptr;
    QString kind;    // the control's class, e.g. "QLineEdit" or "QAction"
    QString name;
    int index = -1;  // its place in a control array; -1 for a control on its own
    QString tag;
};

void setControlName(QObject* control, const QString& name, int index = -1);
int controlIndex(const QObject* control);

// Makes a widget one of its window's controls without giving it a name.
// Placing a widget in twips (setTwipsGeometry) does it.
void markControl(QWidget* control);

QString tagOf(const QObject* control);
void setTag(QObject* control, const QString& tag);

// Every control of the window, depth first in the order the controls were
// made: named widgets and menu items, and the widgets the window placed
// without a name (their name is empty). Windows of their own are left out.
QList<ControlInfo> controlsOf(const QWidget* window);

// The same controls, in the same order, given to `visit` without their
// kind, index and tag being read, until `visit` returns false.
void forEachControl(const QWidget* window, const std::function<bool(QObject*)>& visit);

// The control of that name (and index, when index is not -1), or nullptr.
QObject* findControl(const QWidget* window, const QString& name, int index = -1);

}  // namespace ui
