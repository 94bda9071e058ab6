/*
 * Turns the text of a formula into a tree of Expr nodes, writes a tree back as text, and swaps
 * double-quoted literals directly in the text without parsing it. Lexer hands out one token at a
 * time; Parser holds just the current one and goes down from "or" through ever tighter operators
 * to single values, each level returning with tok_ on the first token it did not use. Offsets
 * count from 0 inside, while the positions given to FormulaSyntaxError count from 1. The type and
 * slot of the nodes keep their defaults here.
 */
#include "Formula.h"

#include <QStringList>
#include <algorithm>

namespace report {

QString typeName(Type type) {
    switch (type) {
    case Type::Null: return QStringLiteral("vide");
    case Type::Text: return QStringLiteral("texte");
    case Type::Number: return QStringLiteral("nombre");
    case Type::Date: return QStringLiteral("date");
    case Type::Boolean: return QStringLiteral("booléen");
    }
    return {};
}

namespace {

// The default kind is End, so a token left unfilled at the end of the text already says that
// nothing follows.
struct Token {
    enum class Kind { End, Number, Text, Field, Formula, Word, Symbol };
    Kind kind = Kind::End;
    int pos = 0;
    QString text;   // text literal, word (as written), symbol, formula name, field table
    QString field;  // field name
    double number = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Keeps a reference to the text, which must outlive the lexer. i_ is the offset of the next
// character to read; each reader called by next() leaves it just behind its token.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    Token next() {
        while (i_ < s_.size() && s_.at(i_).isSpace()) ++i_;
        Token t;
        // Set after the blanks are skipped, so that messages point at the token itself. At the end
        // of the text it equals the text's size.
        t.pos = i_;
        if (i_ >= s_.size()) return t;
        const QChar c = s_.at(i_);
        if (c == QLatin1Char('{')) return reference(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) return quoted(t, c);
        // A point starts a number only when a digit follows: ".5" is a number, a lone "." is
        // refused further down as an unexpected character.
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_.at(i_ + 1).isDigit())) return number(t);
        if (isIdentStart(c)) {
            const int start = i_;
            while (i_ < s_.size() && isIdentPart(s_.at(i_))) ++i_;
            t.kind = Token::Kind::Word;
            t.text = s_.mid(start, i_ - start);
            return t;
        }
        // Tried before the single characters; otherwise "<=" would come out as "<" and then "=",
        // which no comparison accepts.
        static const QString twoChars[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString& op : twoChars)
            if (QStringView(s_).mid(i_, 2) == op) {
                i_ += 2;
                t.kind = Token::Kind::Symbol;
                t.text = op;
                return t;
            }
        if (QStringLiteral("+-*/&=<>(),").contains(c)) {
            ++i_;
            t.kind = Token::Kind::Symbol;
            t.text = c;
            return t;
        }
        throw FormulaSyntaxError(i_ + 1, QStringLiteral("caractère inattendu « %1 »").arg(c));
    }

private:
    Token reference(Token& t) {
        // The first "}" ends the reference whatever stands before it, so braces cannot nest. i_
        // stays on the "{" until the names have passed, which makes the errors below point at the
        // brace.
        const int close = s_.indexOf(QLatin1Char('}'), i_);
        if (close < 0) throw FormulaSyntaxError(i_ + 1, QStringLiteral("accolade fermante « } » attendue"));
        const QString inside = s_.mid(i_ + 1, close - i_ - 1).trimmed();
        if (inside.startsWith(QLatin1Char('@'))) {
            t.kind = Token::Kind::Formula;
            t.text = inside.mid(1).trimmed();
            if (t.text.isEmpty() || !validName(t.text))
                throw FormulaSyntaxError(i_ + 1, QStringLiteral("nom de formule incorrect : {%1}").arg(inside));
        } else {
            // Split at the first point, with blanks around either name dropped: "{ ORDERS . TOTAL
            // }" gives ORDERS and TOTAL. Without a point both names are empty and validName
            // refuses them; in "{A.B.C}" the field would be "B.C", refused for its point.
            const int dot = inside.indexOf(QLatin1Char('.'));
            t.kind = Token::Kind::Field;
            t.text = dot < 0 ? QString() : inside.left(dot).trimmed();
            t.field = dot < 0 ? QString() : inside.mid(dot + 1).trimmed();
            if (!validName(t.text) || !validName(t.field))
                throw FormulaSyntaxError(i_ + 1, QStringLiteral("champ incorrect : {%1} (la forme attendue est {TABLE.CHAMP})").arg(inside));
        }
        i_ = close + 1;
        return t;
    }

    static bool validName(const QString& name) {
        if (name.isEmpty() || !isIdentStart(name.at(0))) return false;
        for (QChar c : name)
            if (!isIdentPart(c)) return false;
        return true;
    }

    Token quoted(Token& t, QChar quote) {
        QString text;
        int j = i_ + 1;
        for (;;) {
            if (j >= s_.size()) throw FormulaSyntaxError(i_ + 1, QStringLiteral("texte non terminé : la citation %1 n'est pas fermée").arg(quote));
            if (s_.at(j) == quote) {
                // Two quotes in a row stand for one and do not end the text: 'l''eau' yields
                // l'eau. The other kind of quote is an ordinary character here.
                if (j + 1 < s_.size() && s_.at(j + 1) == quote) {
                    text += quote;
                    j += 2;
                    continue;
                }
                break;
            }
            text += s_.at(j++);
        }
        i_ = j + 1;
        t.kind = Token::Kind::Text;
        t.text = text;
        return t;
    }

    Token number(Token& t) {
        const int start = i_;
        while (i_ < s_.size() && s_.at(i_).isDigit()) ++i_;
        if (i_ < s_.size() && s_.at(i_) == QLatin1Char('.')) {
            ++i_;
            while (i_ < s_.size() && s_.at(i_).isDigit()) ++i_;
        }
        // A letter or "_" glued to the digits is refused rather than starting a word, so "1or 2"
        // is an error and so is "1e5": there is no exponent form.
        if (i_ < s_.size() && isIdentStart(s_.at(i_)))
            throw FormulaSyntaxError(i_ + 1, QStringLiteral("nombre incorrect : « %1 »").arg(s_.mid(start, i_ - start + 1)));
        bool ok = false;
        t.number = s_.mid(start, i_ - start).toDouble(&ok);
        // Digits alone do not guarantee a value: a number too large for a double fails the
        // conversion and ends here.
        if (!ok) throw FormulaSyntaxError(start + 1, QStringLiteral("nombre incorrect"));
        t.kind = Token::Kind::Number;
        return t;
    }

    const QString& s_;
    int i_ = 0;
};

// Recursive descent with one token of lookahead, used for a single formula. From loosest to
// tightest the levels are or, and, not, comparison, "&", "+ -", "* /", sign, value; each method
// calls the next tighter one for its operands.
class Parser {
public:
    // Reads the first token at once, since every method expects tok_ to be filled; a bad first
    // character therefore throws from the constructor.
    explicit Parser(const QString& s) : lex_(s), s_(s) { advance(); }

    ExprPtr formula() {
        if (tok_.kind == Token::Kind::End) return node(Expr::Kind::Null, 0);
        ExprPtr e = expression();
        // The grammar stops at the first token it cannot use. Comparisons do not chain, so in "a =
        // b = c" the second "=" is left over and reported here.
        if (tok_.kind != Token::Kind::End)
            throw FormulaSyntaxError(tok_.pos + 1, QStringLiteral("texte en trop après la formule : « %1 »").arg(s_.mid(tok_.pos).trimmed()));
        return e;
    }

private:
    void advance() { tok_ = lex_.next(); }
    bool isSymbol(const char* s) const { return tok_.kind == Token::Kind::Symbol && tok_.text == QLatin1String(s); }
    bool isWord(const char* w) const {
        return tok_.kind == Token::Kind::Word && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    static ExprPtr node(Expr::Kind kind, int pos) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }
    // Adds an operand or argument to a node, which grows as high as it needs.
    static void attach(Expr& e, ExprPtr child) {
        // Keeps every node at a height of MaxFormulaDepth or less. A sum grows by the left, one
        // level per operand: 200 numbers make a tree of height 200, and adding the 201st is
        // refused because the left side is already at the limit. Nesting cannot see this, as the
        // sum is read in a loop.
        if (child->height >= MaxFormulaDepth) tooDeep(child->pos);
        e.height = std::max(e.height, child->height + 1);
        e.args.push_back(std::move(child));
    }
    [[noreturn]] static void tooDeep(int pos) {
        throw FormulaSyntaxError(pos + 1, QStringLiteral("formule trop imbriquée (%1 niveaux au plus)").arg(MaxFormulaDepth));
    }
    static ExprPtr binary(Op op, ExprPtr a, ExprPtr b) {
        // The node takes the position of its left operand, not that of the operator, so an error
        // about the whole operation points at its beginning.
        ExprPtr e = node(Expr::Kind::Binary, a->pos);
        e->op = op;
        attach(*e, std::move(a));
        attach(*e, std::move(b));
        return e;
    }
    // Counts the levels the reading goes down (parentheses, signs, calls),
    // which a tree that grows by the left, as a long sum, does not.
    struct Nesting {
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.nesting_ > MaxFormulaDepth) tooDeep(p_.tok_.pos);
        }
        ~Nesting() { --p_.nesting_; }
        Parser& p_;
    };
    // Never returns, which lets callers use it where a value would be needed. The message depends
    // on whether the formula ended too early or holds another token here.
    [[noreturn]] void expected(const QString& what) const {
        if (tok_.kind == Token::Kind::End)
            throw FormulaSyntaxError(tok_.pos + 1, QStringLiteral("il faut %1 ici, la formule s'arrête avant").arg(what));
        throw FormulaSyntaxError(tok_.pos + 1, QStringLiteral("il faut %1 ici, pas « %2 »").arg(what, tokenText()));
    }
    QString tokenText() const {
        switch (tok_.kind) {
        case Token::Kind::Field: return QStringLiteral("{%1.%2}").arg(tok_.text, tok_.field);
        case Token::Kind::Formula: return QStringLiteral("{@%1}").arg(tok_.text);
        case Token::Kind::Text: return QStringLiteral("'%1'").arg(tok_.text);
        case Token::Kind::Number: return QString::number(tok_.number);
        default: return tok_.text;
        }
    }
    void expectSymbol(const char* s) {
        if (!isSymbol(s)) expected(QStringLiteral("« %1 »").arg(QLatin1String(s)));
        advance();
    }

    // The entry for every full formula part: the whole text, the inside of parentheses, arguments,
    // and the parts of an "if". Going through here is what makes each of them count as one level.
    ExprPtr expression() {
        const Nesting nesting(*this);
        return orExpr();
    }

    ExprPtr orExpr() {
        ExprPtr e = andExpr();
        while (isWord("or")) {
            advance();
            // The loop makes equal operators group from the left: "a or b or c" becomes ((a or b)
            // or c). The order in which the arguments are evaluated does not matter, since reading
            // the right side leaves e alone.
            e = binary(Op::Or, std::move(e), andExpr());
        }
        return e;
    }
    ExprPtr andExpr() {
        ExprPtr e = notExpr();
        while (isWord("and")) {
            advance();
            e = binary(Op::And, std::move(e), notExpr());
        }
        return e;
    }
    ExprPtr notExpr() {
        if (isWord("not")) {
            ExprPtr e = node(Expr::Kind::Unary, tok_.pos);
            advance();
            e->op = Op::Not;
            // "not" takes a whole comparison as its operand: "not a = b" is not (a = b). It calls
            // itself for "not not a", hence the nesting count.
            const Nesting nesting(*this);
            attach(*e, notExpr());
            return e;
        }
        return comparison();
    }
    ExprPtr comparison() {
        ExprPtr e = concat();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                         {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
        // Tokens are compared whole, so "<" does not match "<=" and the order of the table is
        // free. At most one comparison is read at this level; a further one needs parentheses.
        for (const auto& [symbol, op] : ops)
            if (isSymbol(symbol)) {
                advance();
                return binary(op, std::move(e), concat());
            }
        return e;
    }
    ExprPtr concat() {
        ExprPtr e = additive();
        while (isSymbol("&")) {
            advance();
            e = binary(Op::Concat, std::move(e), additive());
        }
        return e;
    }
    ExprPtr additive() {
        ExprPtr e = multiplicative();
        // One loop for both operators keeps them at the same rank and grouped from the left: "10 -
        // 4 + 1" becomes ((10 - 4) + 1), which is 7, not 5.
        for (;;) {
            if (isSymbol("+")) {
                advance();
                e = binary(Op::Add, std::move(e), multiplicative());
            } else if (isSymbol("-")) {
                advance();
                e = binary(Op::Sub, std::move(e), multiplicative());
            } else {
                return e;
            }
        }
    }
    ExprPtr multiplicative() {
        ExprPtr e = unary();
        for (;;) {
            if (isSymbol("*")) {
                advance();
                e = binary(Op::Mul, std::move(e), unary());
            } else if (isSymbol("/")) {
                advance();
                e = binary(Op::Div, std::move(e), unary());
            } else {
                return e;
            }
        }
    }
    ExprPtr unary() {
        if (isSymbol("-")) {
            ExprPtr e = node(Expr::Kind::Unary, tok_.pos);
            advance();
            e->op = Op::Neg;
            const Nesting nesting(*this);
            // The sign binds tighter than the operators around it: "-2 * 3" is (-2) * 3.
            attach(*e, unary());
            return e;
        }
        // A leading "+" is read and dropped, so "+x" and "x" give the same tree.
        if (isSymbol("+")) {
            advance();
            const Nesting nesting(*this);
            return unary();
        }
        return primary();
    }

    ExprPtr primary() {
        const int pos = tok_.pos;
        switch (tok_.kind) {
        case Token::Kind::Number: {
            ExprPtr e = node(Expr::Kind::Number, pos);
            e->number = tok_.number;
            advance();
            return e;
        }
        case Token::Kind::Text: {
            ExprPtr e = node(Expr::Kind::Text, pos);
            e->text = tok_.text;
            advance();
            return e;
        }
        case Token::Kind::Field: {
            ExprPtr e = node(Expr::Kind::Field, pos);
            e->text = tok_.text;
            e->field = tok_.field;
            advance();
            return e;
        }
        case Token::Kind::Formula: {
            ExprPtr e = node(Expr::Kind::Formula, pos);
            e->text = tok_.text;
            advance();
            return e;
        }
        case Token::Kind::Symbol:
            if (isSymbol("(")) {
                advance();
                // Parentheses shape the tree but get no node of their own; the inner expression is
                // returned as it is.
                ExprPtr e = expression();
                expectSymbol(")");
                return e;
            }
            // No break is needed: expected() throws, so control cannot run on into the Word case.
            expected(QStringLiteral("une valeur"));
        case Token::Kind::Word: return word();
        case Token::Kind::End: expected(QStringLiteral("une valeur"));
        }
        expected(QStringLiteral("une valeur"));
    }

    ExprPtr word() {
        const int pos = tok_.pos;
        if (isWord("true") || isWord("false")) {
            ExprPtr e = node(Expr::Kind::Boolean, pos);
            // Must be read before advance(), which replaces the current token.
            e->boolean = isWord("true");
            advance();
            return e;
        }
        if (isWord("if")) {
            advance();
            ExprPtr e = node(Expr::Kind::If, pos);
            // The parts are full expressions and take in as much as they can: in "if a then 1 else
            // 2 + 3" the sum belongs to the else part. An "else" goes to the nearest open "if".
            // Without one the node has two arguments instead of three.
            attach(*e, expression());
            if (!isWord("then")) expected(QStringLiteral("« then »"));
            advance();
            attach(*e, expression());
            if (isWord("else")) {
                advance();
                attach(*e, expression());
            }
            return e;
        }
        struct Function { const char* name; Fn fn; int minArgs, maxArgs; };
        static const Function functions[] = {
            {"Date", Fn::Date, 3, 3}, {"left", Fn::Left, 2, 2}, {"Totext", Fn::Totext, 1, 2}, {"Sum", Fn::Sum, 1, 2}};
        for (const Function& f : functions) {
            if (!isWord(f.name)) continue;
            ExprPtr e = node(Expr::Kind::Call, pos);
            e->fn = f.fn;
            advance();
            expectSymbol("(");
            // An empty list is let through here so that "Date()" is reported as a wrong number of
            // arguments, with the count expected, rather than as a missing value.
            if (!isSymbol(")")) {
                attach(*e, expression());
                while (isSymbol(",")) {
                    advance();
                    attach(*e, expression());
                }
            }
            expectSymbol(")");
            const int n = int(e->args.size());
            // Checked once the call is complete, with the position at the function's name:
            // "Date(2024, 1)" gives 2 arguments where 3 are needed.
            if (n < f.minArgs || n > f.maxArgs) {
                const QString wanted = f.minArgs == f.maxArgs ? QString::number(f.minArgs)
                                                              : QStringLiteral("%1 ou %2").arg(f.minArgs).arg(f.maxArgs);
                throw FormulaSyntaxError(pos + 1, QStringLiteral("%1 demande %2 argument(s), la formule en donne %3")
                                                      .arg(QLatin1String(f.name), wanted).arg(n));
            }
            return e;
        }
        // Keywords in the place of a value get the message about a missing value; calling them
        // unknown words would mislead.
        if (isWord("and") || isWord("or") || isWord("not") || isWord("then") || isWord("else"))
            expected(QStringLiteral("une valeur"));
        throw FormulaSyntaxError(pos + 1, QStringLiteral("mot inconnu « %1 » (fonctions connues : Date, left, Totext, Sum)").arg(tok_.text));
    }

    Lexer lex_;
    const QString& s_;
    Token tok_;
    int nesting_ = 0;
};

// The word operators carry their own blanks so that they do not run into their operands. Neg and
// Sub share a sign but stay distinct in the result: "-(x)" against "(a-b)".
const char* opText(Op op) {
    switch (op) {
    case Op::Neg: return "-";
    case Op::Not: return "not ";
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Concat: return "&";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::And: return " and ";
    case Op::Or: return " or ";
    }
    return "";
}

}  // namespace

ExprPtr parseFormula(const QString& text) { return Parser(text).formula(); }

QString canonicalText(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Null: return QStringLiteral("null");
    // Seventeen significant digits are enough to tell any two different doubles apart, while 1.50
    // and 1.5 both come out as "1.5".
    case Expr::Kind::Number: return QString::number(e.number, 'g', 17);
    // Always single quotes, with inner ones doubled, so "l'eau" in double quotes and 'l''eau' come
    // out alike.
    case Expr::Kind::Text: return QLatin1Char('\'') + QString(e.text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    case Expr::Kind::Boolean: return e.boolean ? QStringLiteral("true") : QStringLiteral("false");
    // Table and field are put in capitals; the name of a formula, below, keeps the case it was
    // written in.
    case Expr::Kind::Field: return QStringLiteral("{%1.%2}").arg(e.text.toUpper(), e.field.toUpper());
    case Expr::Kind::Formula: return QStringLiteral("{@%1}").arg(e.text);
    case Expr::Kind::Unary: return QLatin1String(opText(e.op)) + QLatin1Char('(') + canonicalText(*e.args[0]) + QLatin1Char(')');
    case Expr::Kind::Binary:
        // Every operation gets parentheses, so the grouping shows without precedence: "1+2*3"
        // gives "(1+(2*3))" and "(1+2)*3" gives "((1+2)*3)".
        return QLatin1Char('(') + canonicalText(*e.args[0]) + QLatin1String(opText(e.op)) + canonicalText(*e.args[1]) + QLatin1Char(')');
    case Expr::Kind::Call: {
        // Indexed by Fn, so the names must stay in the order of that enum.
        static const char* names[] = {"date", "left", "totext", "sum"};
        QStringList args;
        for (const ExprPtr& a : e.args) args << canonicalText(*a);
        return QLatin1String(names[int(e.fn)]) + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case Expr::Kind::If: {
        QString s = QStringLiteral("if ") + canonicalText(*e.args[0]) + QStringLiteral(" then ") + canonicalText(*e.args[1]);
        if (e.args.size() > 2) s += QStringLiteral(" else ") + canonicalText(*e.args[2]);
        return s;
    }
    }
    return {};
}

namespace {

// The text with `literal` replaced by `replacement` inside every double-quoted
// part, and nowhere else.
QString replaceInsideDoubleQuotes(const QString& text, const QString& literal, const QString& replacement) {
    QString out;
    out.reserve(text.size());
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        // A quote inside braces must not open a text. Without a closing brace everything up to the
        // end is copied.
        if (c == QLatin1Char('{')) {  // a reference: copied as it is
            const int close = text.indexOf(QLatin1Char('}'), i);
            const int end = close < 0 ? n : close + 1;
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == c) {
                    // A doubled quote is stepped over as a pair, as in the lexer, and stays
                    // doubled in the content, so the part put back still reads as one text.
                    if (j + 1 < n && text.at(j + 1) == c) { j += 2; continue; }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed) {  // a quote left open: the rest stays as it is
                out += QStringView(text).mid(i);
                break;
            }
            QString content = text.mid(i + 1, j - i - 1);
            // Single-quoted parts are walked through as well, though not changed, because a double
            // quote inside them must not count as an opening one.
            if (c == QLatin1Char('"')) content.replace(literal, replacement);
            out += c;
            out += content;
            out += c;
            i = j + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

QString translateQuotedLiterals(const QString& formula, const std::function<QString(const QString&)>& translate) {
    QString current = formula;
    // Literals are looked for in working, which keeps the wording of the original, while
    // replacements go to current. The scan thus never meets a translation and does not translate
    // it a second time.
    QString working = formula.trimmed();
    for (;;) {
        const int open = working.indexOf(QLatin1Char('"'));
        if (open < 0) break;
        // Blanks after the opening quote are dropped before translating but survive in the result,
        // as only the matching piece is replaced: with Total translated as Somme, " Total" becomes
        // " Somme". Blanks before the closing quote remain part of the literal.
        working = working.mid(open + 1).trimmed();
        const int close = working.indexOf(QLatin1Char('"'));
        if (close < 0) break;  // no closing quote: the scan ends
        const QString literal = working.left(close);
        // A text of blanks alone is empty after the trimming and is passed over, so translate is
        // not called with an empty string.
        if (!literal.isEmpty()) {
            const QString translation = translate(literal);
            if (translation != literal) {
                QString quoted = translation;
                // A translation such as 5" pipe goes in as 5"" pipe; a bare quote would close the
                // text early.
                quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));  // stays one literal
                // The literal is also replaced as a piece of a longer text: with Total translated
                // as Somme, "Total HT" becomes "Somme HT".
                current = replaceInsideDoubleQuotes(current, literal, quoted);
            }
        }
        working = working.mid(close + 1).trimmed();
        if (working.isEmpty()) break;
    }
    return current;
}

}  // namespace report
