#pragma once
// Figures written and read back: the one rounding every window and report
// uses, and the reading of what the program itself wrote under the user's
// number settings, or what a user typed.

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace os {

// The decimal digits of ax (zero or more) rounded to n decimals (n >= 0),
// halves away from zero, from its shortest decimal reading: 0.285 is read as
// 0.285, not as the binary value just below it, and gives 0.29. The integer
// digits hold at least one digit and no leading zero; the fraction holds
// exactly n digits. ax must be finite.
struct RoundedDigits {
    std::string integer, fraction;
};
RoundedDigits roundedDigits(double ax, int n);

// x rounded as above, written with a point, n decimals, no grouping and a
// minus sign unless it rounds to zero ("-0.29", "1234.50", "0.00"). A value
// that is not finite is written as Qt writes it.
QString fixedFigure(double x, int n);

// A figure as the program writes it or a user types it: an optional sign,
// blanks after it ("- 12,500"), digits that a group separator may split
// before groups of three ("1234 567", "1 234 567", "1’234’567" with the
// user's apostrophe, "١٬٢٣٤" with the Arabic one), one of decimalMarks or the
// user's own decimal symbol and decimals, an exponent; or an amount grouped
// by the user's point or comma ("1,234,567.00", "1.234.567,00": the decimal
// symbol then two decimals or more; "1,234" stays a decimal number,
// "1.234,5" no number). Digits are 0 to 9 or those of the user's setting.
// Blanks around are dropped. Nothing when the text is none of these, or not
// finite.
std::optional<double> readFigure(const QString& text, QStringView decimalMarks);

}  // namespace os
