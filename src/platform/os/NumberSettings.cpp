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
    static const NumberSettings s = [] {
        const QLocale system = QLocale::system();
        NumberSettings n{system.decimalPoint().left(1), system.groupSeparator()};
        if (n.decimalSymbol.isEmpty()) n.decimalSymbol = QStringLiteral(" ");
        return n;
    }();
    return s;
}

}  // namespace

const NumberSettings& userNumberSettings() { return overridden() ? *overridden() : systemSettings(); }

void overrideNumberSettings(const std::optional<NumberSettings>& settings) { overridden() = settings; }

}  // namespace os
