#include "NumberSettings.h"

#include <QLocale>

namespace os {

namespace {

std::optional<NumberSettings>& overridden() {
    static std::optional<NumberSettings> s;
    return s;
}

// Qt reads the system's locale when the program starts; its number symbols
// are taken from there once.
const NumberSettings& systemSettings() {
    static const NumberSettings s = numberSettingsOf(QLocale::system());
    return s;
}

}  // namespace

NumberSettings numberSettingsOf(const QLocale& locale) {
    NumberSettings n{locale.decimalPoint().left(1), locale.groupSeparator(), locale.zeroDigit()};
    if (n.decimalSymbol.isEmpty()) n.decimalSymbol = QStringLiteral(" ");
    return n;
}

const NumberSettings& userNumberSettings() { return overridden() ? *overridden() : systemSettings(); }

void overrideNumberSettings(const std::optional<NumberSettings>& settings) { overridden() = settings; }

}  // namespace os
