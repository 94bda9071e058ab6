#pragma once
// The windows of the program: the loaded ones in the order they were loaded,
// the active one, and every window object that exists, so that each window
// class has a single instance.

#include "Form.h"

#include <QList>
#include <QPointer>

namespace ui {

class FormRegistry {
public:
    QList<Form*> loaded() const;  // in the order they were loaded
    int count() const { return static_cast<int>(loaded_.size()); }
    Form* find(const QString& name) const;  // the loaded window of that name, or nullptr
    Form* active() const { return active_; }

    // The existing window object of class F, loaded or not, or nullptr.
    template <class F>
    F* existing() const {
        for (Form* form : instances_)
            if (auto* found = dynamic_cast<F*>(form)) return found;
        return nullptr;
    }

    // Drops every window at once without running any of its events: hidden,
    // out of the list, deleted when it was made by ui::form(). Used when the
    // program ends and between tests.
    void discardAll();

private:
    friend class Form;

    void created(Form* form);
    void destroyed(Form* form);
    void add(Form* form);
    void remove(Form* form);
    void activate(Form* form);
    void hidden(Form* form);
    void activateNext();

    QList<Form*> instances_;  // every window object alive, save those about to be deleted
    QList<Form*> loaded_;
    QList<Form*> activation_;  // loaded windows, the most recently active last
    Form* active_ = nullptr;
};

FormRegistry& forms();

// The single window of class F: the existing one, or a new one that is deleted
// once it has been unloaded.
template <class F>
F& form() {
    if (F* existing = forms().existing<F>()) return *existing;
    auto* made = new F;
    made->setAttribute(Qt::WA_DeleteOnClose);
    return *made;
}

}  // namespace ui
