#pragma once
// The boxes a benchmark's program showed since the benchmark began: a
// benchmark counts its own, not those of the benchmarks run before it on
// the same script; and when the program refused the work it times, the
// benchmark's error names the reason and quotes the program's messages.
//
//     const benchsupport::OwnBoxes boxes(*f.script);
//     ...
//     if (boxes.count() != 0) state.SkipWithError(boxes.refusal("a message box was shown").c_str());

#include "platform/ui/Script.h"

#include <cstddef>
#include <string>

namespace benchsupport {

class OwnBoxes {
public:
    explicit OwnBoxes(const ui::Script& script) : OwnBoxes(script, script.shown().size()) {}
    OwnBoxes(const ui::Script& script, std::size_t from) : script_(&script), from_(from) {}

    std::size_t count() const { return script_->shown().size() - from_; }

    // `what`, then the text of each of these boxes.
    std::string refusal(const char* what) const {
        std::string text = what;
        for (std::size_t i = from_; i < script_->shown().size(); ++i)
            text += " | " + script_->shown()[i].text.toStdString();
        return text;
    }

private:
    const ui::Script* script_;
    std::size_t from_;
};

// `what`, then the text of every box the script showed: for a benchmark that
// no box may interrupt.
inline std::string refusal(const char* what, const ui::Script& script) { return OwnBoxes(script, 0).refusal(what); }

}  // namespace benchsupport
