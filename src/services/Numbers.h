#pragma once
// How every window shows, reads and rounds numbers. Quantities and amounts
// are shown with the user's decimal symbol; typed numbers are read whatever
// separator the user typed; rounding moves halves up.

#include "platform/db/Value.h"

#include <QString>

namespace services {

// A quantity with n decimals: a blank before the last three integer digits,
// e.g. "1 234,500"; Null for Null. Error 5 for a negative n.
db::Value Format_Qte(const db::Value& value, int n = 2);

// An amount with 2 decimals, grouped by threes: "1 234 567,00". A value that
// is not a number formats as 0,00 and the caller's variable becomes 0; a value
// out of the currency range gives "". A text is read with the decimal
// separators a user may type (decimalSeparators), the groups of the program's
// formats allowed, so that an amount or a quantity already formatted or typed
// keeps its value.
QString Format_Montant(db::Value& value);

// A typed number, with a point or a comma: "" or blanks give 0; a text that
// is not a number fails with error 13. Every figure the program writes reads
// back: blanks (no-break ones too) or the user's own thousands separator
// ("1’234.50") before groups of three, a blank after the sign ("- 3,000"),
// the user's own decimal symbol and digits whatever they are, and amounts
// grouped by the user's own point or comma ("1,234,567.00") when followed by
// the decimal symbol and two decimals or more; "1,234" stays 1.234 and
// "1.234,5" stays no number.
double Val_Num(const QString& text);

// The greater of two values: b when a <= b (equal values give b), a when the
// comparison has no answer (a Null).
db::Value Max_Var(const db::Value& a, const db::Value& b);

// x rounded to n decimals, halves toward plus infinity (n may be negative).
// Error 6 when x * 10^n overflows.
double Arrondi(double x, int n);

// A number as SQL text: point, no grouping, ".5" for 0.5, exponent for the
// very large and the very small.
QString Num_SQL(double x);

// Whether the user's decimal symbol is a comma; read at every call.
bool Virgule_Decimale();

// The decimal separators a user may type: "," when the decimal symbol is a
// comma, else "."; and the symbol itself when it is neither (the Arabic "٫").
QString decimalSeparators();

}  // namespace services
