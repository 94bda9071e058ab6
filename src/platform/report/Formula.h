#pragma once
// The formula language of the report templates and of the report requests:
//   {TABLE.FIELD}                     a database field of the report
//   {@NAME}                           a formula field of the report
//   'text', "text"                    text literals (a doubled quote stands for itself)
//   12, 3.5                           number literals;  True, False
//   Date(y, m, d)                     a date
//   + - * /  &                        arithmetic; & joins texts (numbers and dates as Totext shows them)
//   = <> < <= > >=                    comparisons
//   not, and, or                      logic, with Null (a missing value) as unknown
//   if c then a else b                a choice
//   left(text, n)                     the first n characters
//   Totext(x [, decimals])            a number with its decimals and thousands, a date, a text
//   Sum(x [, group])                  the total of x over the current group (or the whole report)
// Keywords and function names are read without regard to case.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

// Value types a formula can have; Null for the empty formula, whose value is
// always missing and fits anywhere.
enum class Type { Null, Text, Number, Date, Boolean };
QString typeName(Type type);  // in French, for messages

enum class Op { Neg, Not, Add, Sub, Mul, Div, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or };
enum class Fn { Date, Left, Totext, Sum };

struct Expr {
    enum class Kind { Null, Number, Text, Boolean, Field, Formula, Unary, Binary, Call, If };
    Kind kind = Kind::Null;
    int pos = 0;          // offset of the node's first character in the formula text
    double number = 0;
    QString text;         // text literal; field: its table; formula: its name
    QString field;        // field: its name
    bool boolean = false;
    Op op = Op::Neg;
    Fn fn = Fn::Date;
    std::vector<std::unique_ptr<Expr>> args;  // operands, arguments, or condition / then / else

    int height = 1;       // levels of the tree from this node down; bound: counting the formulas it names

    // Filled when the formula is bound to a report (see Compiler).
    Type type = Type::Null;
    int slot = -1;        // field: its place in a row; formula: its index; Sum: its total
};
using ExprPtr = std::unique_ptr<Expr>;

// A formula that does not parse: the position (from 1) of the character
// where reading stopped, and what was wrong, in French.
class FormulaSyntaxError : public std::runtime_error {
public:
    FormulaSyntaxError(int position, const QString& message)
        : std::runtime_error(message.toStdString()), position_(position), message_(message) {}
    int position() const { return position_; }
    const QString& message() const { return message_; }

private:
    int position_;
    QString message_;
};

// The deepest a formula may nest (parentheses, operators, calls, and once
// bound the formulas it names): deeper, it is refused as a syntax error
// rather than running out of stack while it is read or evaluated.
constexpr int MaxFormulaDepth = 200;

// The tree of a formula; a blank text gives the Null formula.
ExprPtr parseFormula(const QString& text);

// One spelling of a formula's tree, the same for formulas written with other
// blanks, letter case of keywords, tables and fields, or quotes.
QString canonicalText(const Expr& e);

// A formula with the texts between double quotes translated, literal by
// literal in the order they come: each literal whose translation differs is
// replaced by it wherever it occurs inside double quotes, never outside them
// (field names and the like are left alone) nor between single quotes. A
// double quote that is not closed ends the scan.
QString translateQuotedLiterals(const QString& formula, const std::function<QString(const QString&)>& translate);

}  // namespace report
