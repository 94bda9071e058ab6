#include "Controls.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

constexpr const char* IndexProperty = "Index";
constexpr const char* TagProperty = "Tag";
constexpr const char* PlacedProperty = "nolu_placed";

// Qt names the pieces it builds inside its own widgets "qt_..."; nameless
// objects are parts too, unless the window placed them itself. Neither is a
// control of ours.
bool isNamedControl(const QObject* object) {
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The mark of markControl, a property of the object's own, which only
// markControl sets, to true: looked for among those, not read by name,
// which first looks through every property the object's classes declare,
// and the walks of a window's controls ask each of its hundreds of widgets.
bool placedByWindow(const QWidget* widget) {
    const QList<QByteArray> own = widget->dynamicPropertyNames();
    return std::any_of(own.begin(), own.end(), [](const QByteArray& name) { return name == PlacedProperty; });
}

bool isControl(const QWidget* widget) { return isNamedControl(widget) || placedByWindow(widget); }

ControlInfo infoOf(QObject* object) {
    return {object, QString::fromLatin1(object->metaObject()->className()), object->objectName(),
            controlIndex(object), tagOf(object)};
}

// False when `visit` asked to stop.
bool visitControls(const QObject* parent, const std::function<bool(QObject*)>& visit) {
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            // Windows of their own are other windows; drop-down menus belong to this one.
            if (widget->isWindow() && widget->windowType() != Qt::Popup) continue;
            if (isControl(widget) && !visit(widget)) return false;
            if (!visitControls(widget, visit)) return false;
        } else if (qobject_cast<QAction*>(child) && isNamedControl(child)) {
            if (!visit(child)) return false;
        }
    }
    return true;
}

}  // namespace

void setControlName(QObject* control, const QString& name, int index) {
    control->setObjectName(name);
    control->setProperty(IndexProperty, index >= 0 ? QVariant(index) : QVariant());
}

void markControl(QWidget* control) { control->setProperty(PlacedProperty, true); }

int controlIndex(const QObject* control) {
    const QVariant index = control->property(IndexProperty);
    return index.isValid() ? index.toInt() : -1;
}

QString tagOf(const QObject* control) { return control->property(TagProperty).toString(); }

void setTag(QObject* control, const QString& tag) { control->setProperty(TagProperty, tag); }

QList<ControlInfo> controlsOf(const QWidget* window) {
    QList<ControlInfo> out;
    visitControls(window, [&out](QObject* control) {
        out.append(infoOf(control));
        return true;
    });
    return out;
}

void forEachControl(const QWidget* window, const std::function<bool(QObject*)>& visit) { visitControls(window, visit); }

QObject* findControl(const QWidget* window, const QString& name, int index) {
    // Stops at the first match rather than listing every control of the window.
    QObject* found = nullptr;
    if (name.isEmpty()) return found;  // a control without a name is never found by it
    visitControls(window, [&](QObject* control) {
        if (control->objectName().compare(name, Qt::CaseInsensitive) != 0) return true;
        if (index != -1 && controlIndex(control) != index) return true;
        found = control;
        return false;
    });
    return found;
}

}  // namespace ui
