// A macro's text, as a macro row holds it: cut into its steps, and the keys
// of each read as they are before a macro is played.

#include "FuzzInput.h"
#include "platform/ui/Keys.h"
#include "services/Macros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const services::MacroStep& step : services::macroSteps(fuzz::text(data, size))) {
        if (step.kind != services::MacroStep::Kind::Keys) continue;
        try {
            (void)ui::parseKeys(step.keys);
        } catch (const ui::KeyError&) {
        }
    }
    return 0;
}
