/*
 * Queues the engine's messages while a hold is active: g_holder points at the outermost
 * HeldMessages, whose list receives the texts, while a nested hold just remembers its starting
 * mark in that list.
 */
#include "stock/HeldMessages.h"

#include "platform/ui/MsgBox.h"
#include <utility>

namespace stock {

namespace {
HeldMessages* g_holder = nullptr;
}

HeldMessages::HeldMessages() {
    if (g_holder) {
        owner_ = g_holder;
        mark_ = g_holder->texts_.size();
    } else {
        owner_ = this;
        g_holder = this;
    }
}

HeldMessages::~HeldMessages() {
    if (g_holder == this) g_holder = nullptr;
}

void HeldMessages::discard() {
    // With a mark of 2 and 3 texts now held, the list shrinks back to the first 2.
    if (owner_->texts_.size() > mark_) owner_->texts_.resize(mark_);
}

void HeldMessages::show() {
    if (g_holder != this) return;
    // Cleared before the boxes open, so that a say() raised meanwhile is shown at once.
    g_holder = nullptr;
    const QStringList texts = std::exchange(texts_, {});
    for (const QString& t : texts) ui::MsgBox(t, ui::vbOKOnly);
}

void say(const QString& text) {
    if (g_holder)
        g_holder->texts_.append(text);
    else
        ui::MsgBox(text, ui::vbOKOnly);
}

}  // namespace stock
