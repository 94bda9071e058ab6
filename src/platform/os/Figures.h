#pragma once
// Figures read back from text: what the program itself wrote under the
// user's number settings, or what a user typed.

#include <QString>
#include <QStringView>
#include <optional>

namespace os {

// A figure as the program writes it or a user types it: an optional sign,
// blanks after it ("- 12,500"), digits that blanks may split before groups
// of three ("1234 567", "1 234 567"), one of decimalMarks and decimals, an
// exponent; or an amount grouped by the user's point or comma
// ("1,234,567.00", "1.234.567,00": the decimal symbol then two decimals or
// more; "1,234" stays a decimal number, "1.234,5" no number). Blanks around
// are dropped. Nothing when the text is none of these, or not finite.
std::optional<double> readFigure(const QString& text, QStringView decimalMarks);

}  // namespace os
