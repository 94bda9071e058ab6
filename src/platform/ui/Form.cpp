#include "Form.h"

#include "BoundControls.h"
#include "Display.h"
#include "FormRegistry.h"
#include "Grid.h"
#include "Script.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <exception>
#include <stdexcept>

namespace ui {

namespace {

constexpr const char* LocalWorkProperty = "LocalWork";
constexpr const char* KeptDisabledProperty = "KeptDisabledReadOnly";

// Watches every event of the program for the read-only windows: their write
// keys are swallowed before any handler sees them, and the controls they keep
// disabled are disabled again when code enables them.
class ReadOnlyWatch : public QObject {
public:
    static void install() {
        static ReadOnlyWatch* watch = nullptr;
        if (watch || !qApp) return;
        watch = new ReadOnlyWatch(qApp);
        qApp->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* receiver = qobject_cast<QWidget*>(watched);
            const Form* form = receiver ? formOf(receiver) : nullptr;
            return form && form->readOnly() && form->isWriteKey(static_cast<QKeyEvent*>(event)->key(), receiver);
        }
        case QEvent::EnabledChange: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isEnabled() && widget->property(KeptDisabledProperty).toBool()) {
                const Form* form = formOf(widget);
                if (form && form->readOnly()) widget->setEnabled(false);
            }
            return false;
        }
        default: return false;
        }
    }

private:
    using QObject::QObject;
};

}  // namespace

Form* formOf(const QObject* control) {
    for (const QObject* o = control; o; o = o->parent())
        if (auto* form = qobject_cast<Form*>(const_cast<QObject*>(o))) return form;
    return nullptr;
}

void markLocalWork(QObject* control) {
    control->setProperty(LocalWorkProperty, true);
    if (auto* grid = qobject_cast<Grid*>(control))
        if (DataControl* source = grid->dataSource()) source->setProperty(LocalWorkProperty, true);
}

bool isLocalWork(const QObject* control) {
    for (const QObject* o = control; o; o = o->parent()) {
        if (o->property(LocalWorkProperty).toBool()) return true;
        if (qobject_cast<const Form*>(o)) break;
    }
    return false;
}

bool writesRefused(const QObject* control) {
    const Form* form = formOf(control);
    return form && form->readOnly() && !isLocalWork(control);
}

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
    if (readOnly_) protectControls();  // the controls its load made too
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

// ---- Read-only state ----------------------------------------------------------------

QString Form::ownCaption() const {
    QString own = windowTitle();
    if (readOnly_ && own.endsWith(kReadOnlyCaption)) own.chop(kReadOnlyCaption.size());
    return own;
}

void Form::setCaption(const QString& caption) {
    QString shown = caption;
    if (readOnly_) {
        shown.remove(kReadOnlyCaption);
        shown += kReadOnlyCaption;
    }
    titling_ = true;
    setWindowTitle(shown);
    titling_ = false;
}

void Form::makeReadOnly() {
    if (readOnly_) return;
    readOnly_ = true;
    ReadOnlyWatch::install();
    setCaption(windowTitle());
    protectControls();
}

void Form::declareWriteCommand(QObject* command) {
    writeCommands_.append(command);
    if (readOnly_) keepDisabled(command);
}

void Form::declareWriteKey(int key, QWidget* within) {
    writeKeys_.append({key, within, within == nullptr});
}

bool Form::isWriteKey(int key, const QWidget* receiver) const {
    for (const WriteKey& k : writeKeys_) {
        if (k.key != key) continue;
        if (k.everywhere) return true;
        if (k.within && receiver && (k.within == receiver || k.within->isAncestorOf(receiver))) return true;
    }
    return false;
}

void Form::keepDisabled(QObject* control) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setEnabled(false);
        if (!action->property(KeptDisabledProperty).toBool()) {
            action->setProperty(KeptDisabledProperty, true);
            connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
                const Form* form = formOf(action);
                if (enabled && form && form->readOnly()) action->setEnabled(false);
            });
        }
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        widget->setEnabled(false);
        widget->setProperty(KeptDisabledProperty, true);
    }
}

// The write commands disabled; the bound controls over shared data locked
// (text boxes) or disabled (combos, check boxes).
void Form::protectControls() {
    for (const QPointer<QObject>& command : writeCommands_)
        if (command) keepDisabled(command);
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* field = dynamic_cast<BoundField*>(w);
        if (!field || formOf(w) != this || !field->writesRefused()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setReadOnly(true);
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            text->setReadOnly(true);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setReadOnly(true);
        else
            keepDisabled(w);
    }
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
    // A read-only window keeps its mark whatever caption it is given.
    if (event->type() == QEvent::WindowTitleChange && readOnly_ && !titling_) setCaption(windowTitle());
    if (event->type() != QEvent::WindowStateChange || !isLoaded()) return;
    // Minimising and restoring leave the size alone, so no resize event tells of them.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (before.testFlag(Qt::WindowMinimized) != isMinimized()) onResize();
}

}  // namespace ui
