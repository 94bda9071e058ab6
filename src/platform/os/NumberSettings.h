#pragma once
// The user's number settings: decimal symbol, thousands separator and the
// zero of their digits, asked for at every use (callers never keep them), so
// that settings put in place of the system's (by tests, or by the program)
// count at once.

#include <QString>
#include <optional>

class QLocale;

namespace os {

struct NumberSettings {
    QString decimalSymbol;       // at most one character; " " when missing
    QString thousandsSeparator;
    QString zeroDigit;           // the digit zero of the setting ("٠", "०"…); empty or "0" for 0 to 9 alone
};

const NumberSettings& userNumberSettings();

// The number settings a language setting holds, as the system's are taken.
NumberSettings numberSettingsOf(const QLocale& locale);

// Fixed settings in place of the system's; std::nullopt goes back to them.
void overrideNumberSettings(const std::optional<NumberSettings>& settings);

}  // namespace os
