#include "Form.h"

#include "Display.h"
#include "FormRegistry.h"
#include "Script.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <exception>
#include <stdexcept>

namespace ui {

Form::Form(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    forms().created(this);
}

Form::~Form() {
    // The window beyond Form is gone already; closing it and taking its
    // controls down, which follow, must reach none of its handlers.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    forms().destroyed(this);
}

bool Form::load() {
    if (life_ == Life::Unloading) return false;
    if (isLoaded()) return true;
    forms().add(this);
    life_ = Life::Loading;
    try {
        onLoad();
    } catch (...) {
        if (life_ == Life::Loading) life_ = Life::Loaded;
        throw;
    }
    if (life_ == Life::Loading) life_ = Life::Loaded;
    return life_ == Life::Loaded;
}

void Form::showModal() {
    if (isVisible()) {  // already shown modeless: it can only come to the front
        bringToFront();
        return;
    }
    Script* script = Script::forModal(*this);  // checked before anything is loaded
    if (!load()) return;

    QPointer<Form> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    std::exception_ptr error;
    if (self && isVisible()) {
        // A test drives the window from inside its modal loop, as a user would.
        if (script)
            QTimer::singleShot(0, &loop, [&error, script, self] {
                if (self) error = script->drive(*self);
            });
        loop.exec(QEventLoop::DialogExec);
    }
    if (self) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
    if (error) std::rethrow_exception(error);
}

bool Form::unload(UnloadMode mode) {
    if (life_ == Life::NotLoaded) return true;
    if (life_ == Life::Unloading) return false;
    const Life before = life_;
    life_ = Life::Unloading;
    bool cancel = false;
    try {
        onQueryUnload(cancel, mode);
        if (!cancel) onUnload(cancel);
    } catch (...) {
        life_ = before;
        throw;
    }
    if (cancel) {
        life_ = before;
        return false;
    }
    life_ = Life::NotLoaded;
    QWidget::setVisible(false);
    if (modalLoop_) modalLoop_->quit();
    forms().remove(this);
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
    return true;
}

void Form::setVisible(bool visible) {
    if (!visible) {
        const bool wasShown = isVisible();
        QWidget::setVisible(false);
        if (modalLoop_) modalLoop_->quit();
        if (wasShown && isLoaded()) forms().hidden(this);
        return;
    }
    if (!isVisible()) {
        if (!load()) return;  // it unloaded itself while loading
        if (!isVisible()) {   // its load may have shown it already
            QWidget::setVisible(true);
            keepOuterSizeOnShow();
        }
    }
    bringToFront();
}

void Form::bringToFront() {
    if (hasDisplay()) raise();  // without a display there is no stacking order to change
    activateWindow();
    // As on any window system, a window that becomes active gives the focus
    // to its first field when none has it yet: sent keys go there.
    if (!focusWidget()) focusNextChild();
    forms().activate(this);
}

int Form::leftTwips() const { return twipsGeometry(this).x(); }
int Form::topTwips() const { return twipsGeometry(this).y(); }
int Form::widthTwips() const { return twipsGeometry(this).width(); }
int Form::heightTwips() const { return twipsGeometry(this).height(); }
int Form::clientWidthTwips() const { return toTwips(width()); }
int Form::clientHeightTwips() const { return toTwips(height()); }

void Form::moveTwips(int left, int top) { move(toPixels(left), toPixels(top)); }

void Form::resizeTwips(int width, int height) {
    setGeometryTwips(leftTwips(), topTwips(), width, height);
}

void Form::setGeometryTwips(int left, int top, int width, int height) {
    setTwipsGeometry(this, QRect(left, top, width, height));
    // Until the window is first shown the window system has not told us how
    // wide its frame is: the outer size asked for is applied again on showing.
    if (!isVisible() && frameGeometry().size() == size())
        outerSizeOnShow_ = size();
    else
        outerSizeOnShow_.reset();
}

void Form::keepOuterSizeOnShow() {
    if (!outerSizeOnShow_) return;
    const QSize outer = *outerSizeOnShow_;
    outerSizeOnShow_.reset();
    if (state() != vbNormal) return;
    resize(outer - (frameGeometry().size() - size()));
}

FormState Form::state() const {
    if (isMinimized()) return vbMinimized;
    if (isMaximized()) return vbMaximized;
    return vbNormal;
}

void Form::setState(FormState state) {
    switch (state) {
    case vbMinimized: setWindowState(Qt::WindowMinimized); break;
    case vbMaximized: setWindowState(Qt::WindowMaximized); break;
    case vbNormal: setWindowState(Qt::WindowNoState); break;
    }
}

QObject* Form::control(const QString& name, int index) const {
    return findControl(this, name, index);
}

void Form::click(const QString& name, int index) {
    QObject* target = control(name, index);
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->click();
    } else if (auto* item = qobject_cast<QAction*>(target)) {
        item->trigger();
    } else {
        const QString which = index == -1 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
        throw std::invalid_argument("no button or menu item " + which.toStdString() +
                                    " in the window " + this->name().toStdString());
    }
}

bool Form::event(QEvent* event) {
    // The user made this window active (a click on it, the window manager):
    // once the window system has settled, it becomes our active window too.
    // Activations that we asked for ourselves are already known and change nothing.
    if (event->type() == QEvent::WindowActivate && forms().active() != this) {
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activeWindow() == this && isVisible() && isLoaded())
                forms().activate(this);
        });
    }
    return QWidget::event(event);
}

void Form::closeEvent(QCloseEvent* event) {
    // Closed the way the window system closes windows (close box, close()):
    // the user's doing. The program's own code unloads with unload().
    event->ignore();
    unload(vbFormControlMenu);
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isLoaded()) onResize();
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isLoaded()) return;
    // Minimising and restoring leave the size alone, so no resize event tells of them.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (before.testFlag(Qt::WindowMinimized) != isMinimized()) onResize();
}

}  // namespace ui
