/*
 * Keeps the sources in a fixed array, with top_ indexing the one in force.
 */
#include "services/RecordSourceStack.h"

namespace services {

void RecordSourceStack::reset(const RecordSource& initial) {
    initial_ = initial;
    entries_.fill(RecordSource{});
    entries_[0] = initial;
    top_ = 0;
}

void RecordSourceStack::push(const RecordSource& source) {
    if (top_ >= kTop) return;
    entries_[++top_] = source;
}

RecordSource RecordSourceStack::pop() {
    if (top_ == 0) return initial_;
    // After one push, top_ goes from 1 to 0 and entries_[0] returns.
    --top_;
    return entries_[top_];
}

}  // namespace services
