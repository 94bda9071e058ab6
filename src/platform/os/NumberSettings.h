#pragma once
// The user's number settings: decimal symbol and thousands separator, asked
// for at every use (callers never keep them), so that settings put in place
// of the system's (by tests, or by the program) count at once.

#include <QString>
#include <optional>

namespace os {

struct NumberSettings {
    QString decimalSymbol;       // at most one character; " " when missing
    QString thousandsSeparator;
};

const NumberSettings& userNumberSettings();

// Fixed settings in place of the system's; std::nullopt goes back to them.
void overrideNumberSettings(const std::optional<NumberSettings>& settings);

}  // namespace os
