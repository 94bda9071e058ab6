/*
 * Keeps the lists that Form reports to while it is built, loaded, hidden, unloaded and destroyed,
 * and decides from them which window is active. A window enters instances_ when constructed and
 * loaded_ when it loads. The pointers are not owned: ~Form calls destroyed(), which takes the
 * window out of every list.
 */
#include "FormRegistry.h"

#include <QEventLoop>
#include <stdexcept>

namespace ui {

FormRegistry& forms() {
    static FormRegistry registry;
    return registry;
}

QList<Form*> FormRegistry::loaded() const { return loaded_; }

Form* FormRegistry::find(const QString& name) const {
    for (Form* form : loaded_)
        if (form->name().compare(name, Qt::CaseInsensitive) == 0) return form;
    return nullptr;
}

void FormRegistry::discardAll() {
    // Works on a copy, because the loop removes entries from instances_ as it goes.
    const QList<Form*> all = instances_;
    for (Form* form : all) {
        form->life_ = Form::Life::NotLoaded;
        form->QWidget::setVisible(false);
        if (form->modalLoop_) form->modalLoop_->quit();
        if (form->testAttribute(Qt::WA_DeleteOnClose)) {
            instances_.removeAll(form);
            form->deleteLater();
        }
    }
    loaded_.clear();
    activation_.clear();
    active_ = nullptr;
}

void FormRegistry::created(Form* form) { instances_.append(form); }

void FormRegistry::destroyed(Form* form) {
    instances_.removeAll(form);
    loaded_.removeAll(form);
    activation_.removeAll(form);
    if (active_ == form) active_ = nullptr;
}

void FormRegistry::add(Form* form) {
    if (Form* other = find(form->name()); other && other != form)
        throw std::logic_error("the window " + form->name().toStdString() +
                               " is already loaded: a window exists only once");
    if (!loaded_.contains(form)) loaded_.append(form);
}

void FormRegistry::remove(Form* form) {
    loaded_.removeAll(form);
    activation_.removeAll(form);
    // Such a window is about to be deleted: leaving instances_ now makes form<F>() build a new one
    // instead of returning it.
    if (form->testAttribute(Qt::WA_DeleteOnClose)) instances_.removeAll(form);
    if (active_ == form) {
        active_ = nullptr;
        activateNext();
    }
}

void FormRegistry::activate(Form* form) {
    if (form == active_ || !loaded_.contains(form)) return;
    Form* previous = active_;
    active_ = form;
    activation_.removeAll(form);
    activation_.append(form);
    if (previous) previous->onDeactivate();
    // onDeactivate may itself have activated another window, whose onActivate has then run
    // already; this one must not follow it.
    if (active_ == form) form->onActivate();
}

void FormRegistry::hidden(Form* form) {
    if (active_ != form) return;
    form->onDeactivate();
    if (active_ != form) return;  // its handler already made another window active
    active_ = nullptr;
    activateNext();
}

// After the active window has gone, the window that was active before it takes over.
void FormRegistry::activateNext() {
    for (auto it = activation_.crbegin(); it != activation_.crend(); ++it) {
        Form* candidate = *it;
        if (candidate->isVisible()) {
            candidate->activateWindow();
            activate(candidate);
            return;
        }
    }
}

}  // namespace ui
