/*
 * Cuts a selection at its top-level "and"s and tries to turn each part into SQL by walking its
 * expression tree. Each step of the walk gives SQL text or nothing, and one nothing anywhere sends
 * the whole part to the conditions that the program checks itself. Literal values leave as ?
 * markers, so text and parameters have to be built in the same left-to-right order.
 */
#include "SqlSelection.h"

#include <optional>

namespace report {

namespace {

class Translator {
public:
    Translator(const Program& p, const std::function<QString(int)>& column) : p_(p), column_(column) {}

    // The SQL of a condition, its parameters added to `params`; nothing when
    // some piece has no faithful SQL form.
    std::optional<QString> translate(const Expr& e, std::vector<db::Value>& params) const {
        // Parameters collect in a local list because a part can fail halfway: comparing 5 with an
        // If adds 5, then gives nothing. Left in `params`, that 5 would shift the values of all
        // later conditions.
        std::vector<db::Value> local;
        auto sql = node(e, local);
        if (sql) params.insert(params.end(), local.begin(), local.end());
        return sql;
    }

private:
    std::optional<QString> node(const Expr& e, std::vector<db::Value>& params) const {
        switch (e.kind) {
        case Expr::Kind::Null: return QStringLiteral("NULL");
        case Expr::Kind::Number: params.emplace_back(e.number); return QStringLiteral("?");
        case Expr::Kind::Text: params.emplace_back(e.text); return QStringLiteral("?");
        case Expr::Kind::Boolean: params.emplace_back(e.boolean ? 1 : 0); return QStringLiteral("?");
        case Expr::Kind::Field: return column_(e.slot);
        case Expr::Kind::Formula: {
            // The formula is expanded in place, its parameters added at this point of the text.
            // The parentheses keep it one operand of whatever surrounds it.
            auto inner = node(p_.formula(e.slot), params);
            if (!inner) return std::nullopt;
            return QLatin1Char('(') + *inner + QLatin1Char(')');
        }
        case Expr::Kind::Unary: {
            auto a = node(*e.args[0], params);
            if (!a) return std::nullopt;
            return (e.op == Op::Not ? QStringLiteral("(NOT ") : QStringLiteral("(-")) + *a + QLatin1Char(')');
        }
        case Expr::Kind::Binary: return binary(e, params);
        case Expr::Kind::Call:
            if (e.fn == Fn::Date) return date(e, params);
            if (e.fn == Fn::Left) {
                // The text is translated before the count because its markers come first in
                // substr().
                auto s = node(*e.args[0], params);
                if (!s) return std::nullopt;
                auto n = node(*e.args[1], params);
                if (!n) return std::nullopt;
                // A negative count gives the empty text here as in the program.
                return QStringLiteral("substr(%1, 1, max(%2, 0))").arg(*s, *n);
            }
            return std::nullopt;  // Totext, Sum: the program's own
        case Expr::Kind::If: return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<QString> binary(const Expr& e, std::vector<db::Value>& params) const {
        const char* op = nullptr;
        bool comparison = false;
        switch (e.op) {
        case Op::And: op = " AND "; break;
        case Op::Or: op = " OR "; break;
        case Op::Add:
            // An Add whose result is not a number has no SQL form here and stays with the program.
            if (e.type != Type::Number) return std::nullopt;
            op = " + ";
            break;
        case Op::Sub: op = " - "; break;
        case Op::Mul: op = " * "; break;
        case Op::Div:
        case Op::Concat: return std::nullopt;  // integer quotients, Null texts: not the same meaning
        case Op::Eq: op = " = "; comparison = true; break;
        case Op::Ne: op = " <> "; comparison = true; break;
        case Op::Lt: op = " < "; comparison = true; break;
        case Op::Le: op = " <= "; comparison = true; break;
        case Op::Gt: op = " > "; comparison = true; break;
        case Op::Ge: op = " >= "; comparison = true; break;
        default: return std::nullopt;
        }
        // Left before right, as in the text returned below: for 1 < 2 the parameters are 1, then
        // 2.
        auto a = node(*e.args[0], params);
        if (!a) return std::nullopt;
        auto b = node(*e.args[1], params);
        if (!b) return std::nullopt;
        // Texts compare as the program compares them: case-blind, trailing blanks ignored.
        if (comparison)
            return QLatin1Char('(') + *a + QLatin1String(op) + QLatin1Char('(') + *b + QStringLiteral(") COLLATE NOCASE)");
        return QLatin1Char('(') + *a + QLatin1String(op) + *b + QLatin1Char(')');
    }

    std::optional<QString> date(const Expr& e, std::vector<db::Value>& params) const {
        // With literal numbers as arguments the date is the same for all rows, so it is computed
        // once here and bound as one parameter. A date built from a field gives nothing.
        for (const ExprPtr& a : e.args)
            if (a->kind != Expr::Kind::Number) return std::nullopt;
        params.push_back(p_.eval(e, nullptr, -1));  // a date, or Null for an impossible one
        return QStringLiteral("?");
    }

    // Both are references: the program and the column function must outlive the translator.
    const Program& p_;
    const std::function<QString(int)>& column_;
};

// Flattens nested "and"s in reading order: a and (b or c) and d gives a, (b or c), d. An "or"
// stays whole, since its sides cannot be tested separately. A null selection gives no parts.
void conjuncts(const Expr* e, std::vector<const Expr*>& out) {
    if (!e) return;
    if (e->kind == Expr::Kind::Binary && e->op == Op::And) {
        conjuncts(e->args[0].get(), out);
        conjuncts(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

}  // namespace

SqlSelection splitSelection(const Program& program, const std::function<QString(int slot)>& columnSql) {
    SqlSelection out;
    std::vector<const Expr*> parts;
    conjuncts(program.selection(), parts);
    const Translator translator(program, columnSql);
    // Each part lands in exactly one of the two lists, and a row must satisfy both. The pointers
    // in `rest` are those of the program's own tree, so the result must not outlive it.
    for (const Expr* part : parts) {
        if (auto sql = translator.translate(*part, out.params)) out.conditions << *sql;
        else out.rest.push_back(part);
    }
    return out;
}

}  // namespace report
