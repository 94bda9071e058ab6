/*
 * Binds a template's formulas to the tables they read, then evaluates them row by row. The
 * constructor parses the formulas, resolves names to numbered slots, checks types and depth, and
 * stops with a located error at the first mistake. Rows must then carry one value per slot, and
 * computeTotals must run over them in their final order before sums are read. eval walks the bound
 * trees without changing them. A null value means unknown and passes through arithmetic and
 * comparisons, while display turns it into empty text.
 */
#include "Program.h"

#include "ReportError.h"

#include "platform/db/TextCompare.h"
#include "platform/os/Figures.h"
#include "platform/os/NumberSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

int TableSchema::fieldIndex(const QString& name) const {
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {

Type typeOf(db::FieldType f) {
    switch (f) {
    case db::FieldType::Text:
    case db::FieldType::Memo: return Type::Text;
    case db::FieldType::Boolean: return Type::Boolean;
    case db::FieldType::DateTime: return Type::Date;
    // Field types not named above are taken as numbers.
    default: return Type::Number;
    }
}

bool isMissing(const Value& v) { return v.isNull() || v.isEmpty(); }

// Texts and dates are refused, not converted, and out is then left as it was. A true boolean
// counts as 1.
bool toNumber(const Value& v, double& out) {
    const auto& raw = v.raw();
    switch (v.kind()) {
    case Value::Kind::Integer: out = double(std::get<std::int64_t>(raw)); return true;
    case Value::Kind::Double: out = std::get<double>(raw); return true;
    case Value::Kind::Currency: out = std::get<db::Currency>(raw).toDouble(); return true;
    case Value::Kind::Boolean: out = std::get<bool>(raw) ? 1 : 0; return true;
    default: return false;
    }
}

// The order of two values of the same kind; nothing when either is missing
// or they cannot be compared.
std::optional<int> compareValues(const Value& a, const Value& b) {
    if (isMissing(a) || isMissing(b)) return std::nullopt;
    double x = 0, y = 0;
    // Numbers of different kinds meet as doubles, so an integer 2 equals a currency amount of 2.
    if (toNumber(a, x) && toNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
    if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text)
        return db::compareNoCase(std::get<QString>(a.raw()), std::get<QString>(b.raw()));
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date) {
        const QDateTime& p = std::get<QDateTime>(a.raw());
        const QDateTime& q = std::get<QDateTime>(b.raw());
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return std::nullopt;
}

// A boolean value: true, false, or unknown.
std::optional<bool> truth(const Value& v) {
    if (v.kind() == Value::Kind::Boolean) return std::get<bool>(v.raw());
    return std::nullopt;
}

// An expression of type Null fits anywhere: it has no type of its own, and evaluation deals with
// the missing value.
bool compatible(Type a, Type b) { return a == Type::Null || b == Type::Null || a == b; }

// x without its fraction, when that lies within [low, high]; nothing for
// NaN, the infinities and numbers out of that range.
std::optional<int> truncated(double x, int low, int high) {
    // The bounds are widened by one because the fraction is dropped: with a high of 15, 15.9 still
    // gives 15 and 16 gives nothing. Writing the test as a negation also rejects NaN, which fails
    // both comparisons. The conversion below therefore stays within the range of int.
    if (!(x > double(low) - 1 && x < double(high) + 1)) return std::nullopt;
    return int(x);
}

QString tooDeep() {
    return QStringLiteral("formule trop imbriquée (%1 niveaux au plus, formules nommées comprises)").arg(MaxFormulaDepth);
}

}  // namespace

QString numberText(double x, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    // Rounded as the windows round their figures, from the shortest decimal
    // reading: 0.285 prints 0,29 as it shows.
    const QString digits = os::fixedFigure(x, decimals);
    // Infinities and NaN have no digits to group.
    if (!std::isfinite(x)) return digits;
    const int sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Where the whole part ends. For "-1234.50", sign is 1 and point is 5.
    const int point = decimals > 0 ? int(digits.indexOf(QLatin1Char('.'))) : int(digits.size());
    // The windows' figures: the user's decimal symbol, and thousands set
    // apart by a plain blank as the quantities show them ("2 785,80"), never
    // by the system's separator, which could be taken for a decimal mark.
    const QString& decimalSymbol = os::userNumberSettings().decimalSymbol;
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 2);
    if (sign) out += QLatin1Char('-');
    for (int i = sign; i < point; ++i) {
        // A blank goes in wherever a multiple of three digits remains: in "-1234.50" that is
        // before the 2, giving "-1 234". The first test prevents a leading blank for numbers such
        // as 123.
        if (i > sign && (point - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits.at(i);
    }
    if (decimals > 0) {
        out += decimalSymbol;
        out += QStringView(digits).mid(point + 1);
    }
    return out;
}

QString Program::display(const Value& v, int decimals) {
    double x = 0;
    switch (v.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Empty: return {};
    case Value::Kind::Text: return std::get<QString>(v.raw());
    case Value::Kind::Boolean: return std::get<bool>(v.raw()) ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case Value::Kind::Date: {
        const QDateTime& dt = std::get<QDateTime>(v.raw());
        // A time of exactly midnight is taken as no time, and the date is printed alone.
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        toNumber(v, x);
        // A negative number of decimals means that none was asked for, and gives 2.
        return numberText(x, decimals < 0 ? 2 : decimals);
    }
}

// Gives sorting and grouping an answer for any pair, where compareValues may have none. Missing
// values come first and equal one another, so consecutive rows without a key form one group. Kinds
// that cannot be compared are ordered by their kind number.
int Program::compare(const Value& a, const Value& b) {
    const bool ma = isMissing(a), mb = isMissing(b);
    if (ma || mb) return ma == mb ? 0 : (ma ? -1 : 1);
    if (const auto c = compareValues(a, b)) return *c;
    return int(a.kind()) - int(b.kind());
}

// ---------------------------------------------------------------- binding

Program::Program(const Template& t, const std::vector<TableSchema>& tables) : t_(t), tables_(tables) {
    usedTables_.assign(t.tables.size(), false);
    const int n = int(t.formulas.size());
    formulas_.resize(n);
    // 0 is not bound yet, 1 is being bound, 2 is bound. State 1 is what reveals a formula that
    // depends on itself.
    formulaState_.assign(n, 0);
    formulaHasSum_.assign(n, false);
    for (const FormulaField& f : t.formulas)
        formulaPlaces_.push_back({f.text, QStringLiteral("formule {@%1}").arg(f.name)});

    // Sums name their group by its key: the keys are known before any formula.
    std::vector<Place> groupPlaces;
    for (int g = 0; g < int(t.groups.size()); ++g) {
        groupPlaces.push_back({t.groups[g].key, QStringLiteral("clé du groupe %1").arg(g + 1)});
        // Kept in canonical form, the same form in which bind looks up the group named by a Sum.
        groupCanonical_.push_back(canonicalText(*parse(groupPlaces.back())));
    }

    // Formulas that nothing uses are bound as well, so their mistakes are reported too. One
    // already bound because another named it is passed over.
    for (int i = 0; i < n; ++i) bindFormula(i);

    const Place selection{t.selection, QStringLiteral("formule de sélection")};
    // Sums are refused in the selection and in the group keys: totals are taken over rows already
    // chosen and grouped, so they cannot help to decide either.
    selection_ = bindText(selection, false);
    if (selection_ && selection_->type != Type::Boolean && selection_->type != Type::Null)
        fail(selection, -1, QStringLiteral("la sélection doit être une condition (vrai ou faux), pas un %1").arg(typeName(selection_->type)));
    // A selection that is just null sets no condition and is dropped.
    if (selection_ && selection_->kind == Expr::Kind::Null) selection_.reset();

    for (const Place& p : groupPlaces) groupKeys_.push_back(bindText(p, false));

    for (const SortField& s : t.sorts) {
        const Place place{FormulaText{QStringLiteral("{%1.%2}").arg(s.table, s.field), s.line, 0},
                          QStringLiteral("champ de tri {%1.%2}").arg(s.table, s.field)};
        // A field expression made by hand, so that sort fields get the same name lookup, slots and
        // error messages as formulas.
        Expr e;
        e.kind = Expr::Kind::Field;
        e.text = s.table;
        e.field = s.field;
        bind(e, {&place, false});
        sortSlots_.push_back(e.slot);
        sortDescending_.push_back(s.descending);
        // Marked at once, because this expression is gone after the loop and only its slot is
        // kept.
        usedTables_[slots_[e.slot].table] = true;
    }

    for (const Band* b : t.bands()) {
        BandProgram bp;
        if (!b->visible.text.trimmed().isEmpty()) {
            const Place place{b->visible, QStringLiteral("condition d'affichage")};
            // Sums are allowed in bands, which are evaluated during the layout, after the totals.
            bp.visible = bindText(place, true);
            if (bp.visible->type != Type::Boolean && bp.visible->type != Type::Null)
                fail(place, -1, QStringLiteral("la condition d'affichage doit être vraie ou fausse, pas un %1").arg(typeName(bp.visible->type)));
        }
        for (const ReportObject& o : b->objects) {
            if (o.kind == ReportObject::Kind::Field)
                bp.objects.push_back(bindText({o.formula, QStringLiteral("objet de la ligne %1").arg(o.line)}, true));
            else
                bp.objects.push_back(nullptr);
        }
        // Found again by the band's address, so the layout must use this very template and not a
        // copy.
        bands_.emplace(b, std::move(bp));
    }

    // What the report reads: the tables that the shown, grouped, sorted and
    // selected values come from.
    if (selection_) markUsed(*selection_);
    for (const ExprPtr& k : groupKeys_) markUsed(*k);
    for (const auto& [band, bp] : bands_) {
        if (bp.visible) markUsed(*bp.visible);
        for (const ExprPtr& o : bp.objects)
            if (o) markUsed(*o);
    }
    bool any = false;
    for (bool u : usedTables_) any = any || u;
    if (!any && !usedTables_.empty()) usedTables_[0] = true;  // the rows still come from the first table
}

// pos: offset of the character at fault in the formula's text; -1 for the formula as a whole.
void Program::fail(const Place& place, int pos, const QString& detail) const {
    if (place.text.line > 0)
        throw ReportError::atLine(t_.name, place.text.line, place.text.column > 0 && pos >= 0 ? place.text.column + pos : 0, detail);
    throw ReportError::inText(t_.name, place.label, pos >= 0 ? pos + 1 : 0, detail);
}

ExprPtr Program::parse(const Place& place) const {
    try {
        return parseFormula(place.text.text);
    } catch (const FormulaSyntaxError& e) {
        // The parser counts positions from 1, fail from 0.
        fail(place, e.position() - 1, e.message());
    }
}

ExprPtr Program::bindText(const Place& place, bool sumAllowed) {
    ExprPtr e = parse(place);
    // The context points to the caller's place, which has to last only as long as this call.
    bind(*e, {&place, sumAllowed});
    return e;
}

void Program::bindFormula(int index) {
    if (formulaState_[index] == 2) return;
    // Formulas naming formulas: as deep as one formula may be.
    if (binding_ >= MaxFormulaDepth) fail(formulaPlaces_[index], -1, tooDeep());
    formulaState_[index] = 1;
    ++binding_;
    ExprPtr e = parse(formulaPlaces_[index]);
    bind(*e, {&formulaPlaces_[index], true});
    --binding_;
    // After bind, because the search reads the numbers that bind gives to named formulas.
    formulaHasSum_[index] = containsSum(*e);
    formulas_[index] = std::move(e);
    formulaState_[index] = 2;
}

bool Program::containsSum(const Expr& e) const {
    if (e.kind == Expr::Kind::Call && e.fn == Fn::Sum) return true;
    // The answer was recorded when that formula was bound, so its tree is not walked again.
    if (e.kind == Expr::Kind::Formula) return e.slot >= 0 && formulaHasSum_[e.slot];
    for (const ExprPtr& a : e.args)
        if (containsSum(*a)) return true;
    return false;
}

// One slot per column, however many formulas read it. The name passed in is the schema's own
// spelling, so references that differ only in case share a slot.
int Program::slotFor(int table, const QString& column, Type type) {
    for (int i = 0; i < int(slots_.size()); ++i)
        if (slots_[i].table == table && slots_[i].column == column) return i;
    slots_.push_back({table, column, type});
    return int(slots_.size()) - 1;
}

// Follows named formulas into their trees, so it must wait until they are all bound. Starting from
// what the report shows or tests, it leaves aside tables that only unused formulas mention,
// although the columns of those formulas still have slots.
void Program::markUsed(const Expr& e) {
    if (e.kind == Expr::Kind::Field) usedTables_[slots_[e.slot].table] = true;
    if (e.kind == Expr::Kind::Formula) {
        markUsed(*formulas_[e.slot]);
        return;
    }
    if (e.kind == Expr::Kind::Call && e.fn == Fn::Sum) {  // the group is named, not read
        markUsed(*e.args[0]);
        return;
    }
    for (const ExprPtr& a : e.args) markUsed(*a);
}

void Program::bind(Expr& e, const Context& c) {
    const Place& place = *c.place;
    // Operands first, as the checks below need their types. The group named by a Sum is left
    // unbound: it is matched by its text and is not evaluated.
    for (ExprPtr& a : e.args)
        if (!(e.kind == Expr::Kind::Call && e.fn == Fn::Sum && &a == &e.args[1])) bind(*a, c);
    // A named formula counts with its whole height, so that evaluation stays
    // as shallow as one formula may be.
    for (const ExprPtr& a : e.args) e.height = std::max(e.height, a->height + 1);
    if (e.height > MaxFormulaDepth) fail(place, e.pos, tooDeep());

    auto need = [&](const Expr& operand, Type wanted, const QString& what) {
        // The error points at the operand, not at the operator.
        if (!compatible(operand.type, wanted))
            fail(place, operand.pos, QStringLiteral("%1 attend un %2, pas un %3").arg(what, typeName(wanted), typeName(operand.type)));
    };

    switch (e.kind) {
    case Expr::Kind::Null: e.type = Type::Null; return;
    case Expr::Kind::Number: e.type = Type::Number; return;
    case Expr::Kind::Text: e.type = Type::Text; return;
    case Expr::Kind::Boolean: e.type = Type::Boolean; return;
    case Expr::Kind::Field: {
        int table = -1;
        // Table names are compared without regard to case; if several match, the last one is kept.
        for (int i = 0; i < int(t_.tables.size()); ++i)
            if (t_.tables[i].name.compare(e.text, Qt::CaseInsensitive) == 0) table = i;
        if (table < 0) {
            QStringList names;
            for (const TableRef& r : t_.tables) names << r.name;
            fail(place, e.pos, QStringLiteral("le champ {%1.%2} n'existe pas : %1 n'est pas une table du modèle (tables : %3)")
                                   .arg(e.text, e.field, names.join(QStringLiteral(", "))));
        }
        // Schemas are found by the table's position, so they must come in the same order as the
        // template's tables.
        const TableSchema& schema = tables_.at(table);
        const int field = schema.fieldIndex(e.field);
        if (field < 0)
            fail(place, e.pos, QStringLiteral("le champ {%1.%2} n'existe pas dans la table %1 de la base %3")
                                   .arg(e.text, e.field, schema.location));
        e.type = typeOf(schema.fields[field].second);
        e.slot = slotFor(table, schema.fields[field].first, e.type);
        return;
    }
    case Expr::Kind::Formula: {
        int index = -1;
        // Unlike tables and fields, formula names must match exactly, case included.
        for (int i = 0; i < int(t_.formulas.size()); ++i)
            if (t_.formulas[i].name == e.text) index = i;
        if (index < 0) fail(place, e.pos, QStringLiteral("la formule {@%1} n'existe pas dans le modèle").arg(e.text));
        // If a names b and b names a, binding a leads to b, which meets a still in state 1 and
        // stops here instead of recursing without end.
        if (formulaState_[index] == 1)
            fail(place, e.pos, QStringLiteral("la formule {@%1} dépend d'elle-même").arg(e.text));
        bindFormula(index);
        // A named formula of height 3 gives its reference a height of 4, and {@a} + 1 a height of
        // 5. The loop above could not count it, as a reference has no operands of its own.
        e.height = formulas_[index]->height + 1;
        if (e.height > MaxFormulaDepth) fail(place, e.pos, tooDeep());
        e.slot = index;
        e.type = formulas_[index]->type;
        // Catches sums reached through a name; those written directly are refused under Fn::Sum.
        if (!c.sumAllowed && formulaHasSum_[index])
            fail(place, e.pos, QStringLiteral("la formule {@%1} contient un total (Sum), qui n'a pas de sens ici").arg(e.text));
        return;
    }
    case Expr::Kind::Unary:
        if (e.op == Op::Neg) {
            need(*e.args[0], Type::Number, QStringLiteral("« - »"));
            e.type = Type::Number;
        } else {
            need(*e.args[0], Type::Boolean, QStringLiteral("« not »"));
            e.type = Type::Boolean;
        }
        return;
    case Expr::Kind::Binary: {
        const Expr& a = *e.args[0];
        const Expr& b = *e.args[1];
        switch (e.op) {
        case Op::Add:
            // Joins two texts, or a text and a null. A text and a number go on to the arithmetic
            // case, which refuses the text.
            if ((a.type == Type::Text || b.type == Type::Text) && compatible(a.type, b.type)) {
                e.type = Type::Text;
                return;
            }
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            // Indexed by the value of Op, so it depends on the order of that enumeration: Add must
            // be 2, followed by Sub, Mul and Div.
            static const char* symbols[] = {"", "", "+", "-", "*", "/"};
            const QString what = QStringLiteral("« %1 »").arg(QLatin1String(symbols[int(e.op)]));
            need(a, Type::Number, what);
            need(b, Type::Number, what);
            e.type = Type::Number;
            return;
        }
        // Any operands will do, since evaluation puts both through display.
        case Op::Concat: e.type = Type::Text; return;
        case Op::And:
        case Op::Or: {
            const QString what = e.op == Op::And ? QStringLiteral("« and »") : QStringLiteral("« or »");
            need(a, Type::Boolean, what);
            need(b, Type::Boolean, what);
            e.type = Type::Boolean;
            return;
        }
        default:  // comparisons
            if (!compatible(a.type, b.type))
                fail(place, b.pos, QStringLiteral("comparaison impossible entre un %1 et un %2").arg(typeName(a.type), typeName(b.type)));
            e.type = Type::Boolean;
            return;
        }
    }
    case Expr::Kind::Call:
        switch (e.fn) {
        case Fn::Date:
            for (const ExprPtr& a : e.args) need(*a, Type::Number, QStringLiteral("Date"));
            e.type = Type::Date;
            return;
        case Fn::Left:
            need(*e.args[0], Type::Text, QStringLiteral("left"));
            need(*e.args[1], Type::Number, QStringLiteral("left"));
            e.type = Type::Text;
            return;
        case Fn::Totext:
            // The value to convert may have any type; only the number of decimals is checked.
            if (e.args.size() > 1) need(*e.args[1], Type::Number, QStringLiteral("Totext (décimales)"));
            e.type = Type::Text;
            return;
        case Fn::Sum: {
            if (!c.sumAllowed) fail(place, e.pos, QStringLiteral("un total (Sum) n'a pas de sens ici"));
            need(*e.args[0], Type::Number, QStringLiteral("Sum"));
            if (containsSum(*e.args[0])) fail(place, e.args[0]->pos, QStringLiteral("un total (Sum) ne peut pas contenir un autre total"));
            // Stays at -1 for a total over the whole report; otherwise it becomes the position of
            // the group, 0 being the outermost.
            int level = -1;
            if (e.args.size() > 1) {
                const QString key = canonicalText(*e.args[1]);
                for (int g = 0; g < int(groupCanonical_.size()); ++g)
                    if (groupCanonical_[g] == key) level = g;
                if (level < 0)
                    fail(place, e.args[1]->pos, QStringLiteral("Sum : aucun groupe du modèle n'a pour clé %1").arg(canonicalText(*e.args[1])));
            }
            e.type = Type::Number;
            // Here the slot is a place among the totals, not a column. Each Sum written gets its
            // own, even if another one is identical.
            e.slot = int(totals_.size());
            // Points into the bound tree, which the program must keep for computeTotals. Handing
            // the tree's owner over to formulas_ or bands_ leaves the node where it is.
            totals_.push_back({e.args[0].get(), level});
            return;
        }
        }
        return;
    case Expr::Kind::If:
        need(*e.args[0], Type::Boolean, QStringLiteral("« if »"));
        if (e.args.size() > 2 && !compatible(e.args[1]->type, e.args[2]->type))
            fail(place, e.args[2]->pos, QStringLiteral("les deux branches de « if » doivent avoir le même type (%1 et %2)")
                                            .arg(typeName(e.args[1]->type), typeName(e.args[2]->type)));
        // The type comes from the first branch that has one, so if … then null else 5 is a number.
        e.type = e.args[1]->type != Type::Null ? e.args[1]->type : (e.args.size() > 2 ? e.args[2]->type : Type::Null);
        return;
    }
}

// ------------------------------------------------------------- evaluation

bool Program::holds(const Expr* condition, const Row* row, int rowIndex) const {
    if (!condition) return true;
    // Unknown counts as false: a band whose condition evaluates to null is not shown.
    const auto t = truth(eval(*condition, row, rowIndex));
    return t && *t;
}

Value Program::eval(const Expr& e, const Row* row, int rowIndex) const {
    switch (e.kind) {
    case Expr::Kind::Null: return Value::null();
    case Expr::Kind::Number: return Value(e.number);
    case Expr::Kind::Text: return Value(e.text);
    case Expr::Kind::Boolean: return Value(e.boolean);
    // A report without rows is evaluated with no row at all, and its fields are null.
    case Expr::Kind::Field: return row ? row->fields[e.slot] : Value::null();
    case Expr::Kind::Formula: return eval(*formulas_[e.slot], row, rowIndex);
    case Expr::Kind::Unary: {
        const Value a = eval(*e.args[0], row, rowIndex);
        if (e.op == Op::Not) {
            const auto t = truth(a);
            // The opposite of unknown is still unknown.
            return t ? Value(!*t) : Value::null();
        }
        double x = 0;
        return toNumber(a, x) ? Value(-x) : Value::null();
    }
    case Expr::Kind::Binary: {
        if (e.op == Op::And || e.op == Op::Or) {
            // False decides an "and", true an "or", whatever the other side is. So false and null
            // is false, while true and null is null. When the first operand decides, the second is
            // not evaluated.
            const bool decisive = e.op == Op::Or;  // the value that decides alone
            const auto a = truth(eval(*e.args[0], row, rowIndex));
            if (a && *a == decisive) return Value(decisive);
            const auto b = truth(eval(*e.args[1], row, rowIndex));
            if (b && *b == decisive) return Value(decisive);
            if (!a || !b) return Value::null();
            return Value(!decisive);
        }
        const Value a = eval(*e.args[0], row, rowIndex);
        const Value b = eval(*e.args[1], row, rowIndex);
        switch (e.op) {
        // A missing value joins as empty text here, whereas with + it makes the whole result null.
        case Op::Concat: return Value(display(a) + display(b));
        case Op::Add:
            if (e.type == Type::Text) {
                if (a.kind() != Value::Kind::Text || b.kind() != Value::Kind::Text) return Value::null();
                return Value(std::get<QString>(a.raw()) + std::get<QString>(b.raw()));
            }
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            double x = 0, y = 0;
            if (!toNumber(a, x) || !toNumber(b, y)) return Value::null();
            switch (e.op) {
            case Op::Add: return Value(x + y);
            case Op::Sub: return Value(x - y);
            case Op::Mul: return Value(x * y);
            default: return y == 0 ? Value::null() : Value(x / y);  // as the database: no quotient by zero
            }
        }
        default: {
            const auto c = compareValues(a, b);
            // A missing side makes the comparison unknown, even null = null, so a condition built
            // on it does not hold.
            if (!c) return Value::null();
            switch (e.op) {
            case Op::Eq: return Value(*c == 0);
            case Op::Ne: return Value(*c != 0);
            case Op::Lt: return Value(*c < 0);
            case Op::Le: return Value(*c <= 0);
            case Op::Gt: return Value(*c > 0);
            default: return Value(*c >= 0);
            }
        }
        }
    }
    case Expr::Kind::Call:
        switch (e.fn) {
        case Fn::Date: {
            double y = 0, m = 0, d = 0;
            if (!toNumber(eval(*e.args[0], row, rowIndex), y) || !toNumber(eval(*e.args[1], row, rowIndex), m) ||
                !toNumber(eval(*e.args[2], row, rowIndex), d))
                return Value::null();
            // The full range of int, so truncated removes just what cannot be converted; a month
            // of 13 is caught by isValid below. Fractions are dropped: a day of 2.9 is the 2nd.
            constexpr int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
            const auto year = truncated(y, low, high), month = truncated(m, low, high), day = truncated(d, low, high);
            if (!year || !month || !day) return Value::null();
            const QDate date{*year, *month, *day};
            return date.isValid() ? Value(db::makeDateTime(date)) : Value::null();
        }
        case Fn::Left: {
            const Value s = eval(*e.args[0], row, rowIndex);
            double n = 0;
            // NaN must be stopped here, as clamp would let it through to the conversion to a
            // length.
            if (s.kind() != Value::Kind::Text || !toNumber(eval(*e.args[1], row, rowIndex), n) || std::isnan(n))
                return Value::null();
            const QString& text = std::get<QString>(s.raw());
            // With a text of 4 characters, a length of -2 gives an empty text and 10 gives the
            // whole text.
            return Value(text.left(qsizetype(std::clamp(n, 0.0, double(text.size())))));
        }
        case Fn::Totext: {
            const Value v = eval(*e.args[0], row, rowIndex);
            double decimals = 2;
            if (e.args.size() > 1 && !toNumber(eval(*e.args[1], row, rowIndex), decimals)) decimals = 2;
            // 40 decimals become 15. -3 becomes -1, which display reads as its usual 2, and NaN
            // falls back to 2 as well.
            return Value(display(v, truncated(std::clamp(decimals, -1.0, 15.0), -1, 15).value_or(2)));
        }
        case Fn::Sum: {
            // Sums read before computeTotals, or without a row, are 0 rather than null.
            if (e.slot >= int(totalValues_.size())) return Value(0.0);
            const std::vector<double>& values = totalValues_[e.slot];
            if (rowIndex < 0 || rowIndex >= int(values.size())) return Value(0.0);
            return Value(values[rowIndex]);
        }
        }
        return Value::null();
    case Expr::Kind::If: {
        // An unknown condition takes the else branch, as holds counts it as false.
        if (holds(e.args[0].get(), row, rowIndex)) return eval(*e.args[1], row, rowIndex);
        if (e.args.size() > 2) return eval(*e.args[2], row, rowIndex);
        switch (e.type) {  // no else: the empty value of the type
        case Type::Text: return Value(QString());
        case Type::Number: return Value(0.0);
        case Type::Boolean: return Value(false);
        default: return Value::null();
        }
    }
    }
    return Value::null();
}

// Stores the total of a group against each of its rows, so a header on the first row and a footer
// on the last show the same figure. Rows of a group must already be next to one another, with
// their keys filled in. Calling it again replaces the earlier totals.
void Program::computeTotals(const std::vector<Row>& rows) {
    totalValues_.assign(totals_.size(), {});
    const int n = int(rows.size());
    for (size_t t = 0; t < totals_.size(); ++t) {
        std::vector<double>& out = totalValues_[t];
        out.assign(n, 0.0);
        const int level = totals_[t].level;
        int start = 0;
        double sum = 0;
        // One turn more than there are rows, to store the last group. With amounts 5, 7 and 4
        // under keys A, A and B, turn 2 stores 12 for rows 0 and 1, and turn 3 stores 4 for row 2.
        for (int i = 0; i <= n; ++i) {
            bool breaks = i == n;
            // Outer keys count too: the same inner key under a new outer group starts a new total.
            // At level -1 the loop does not run, and the whole report is one group.
            if (!breaks && i > 0)
                for (int g = 0; g <= level && !breaks; ++g) breaks = compare(rows[i].keys[g], rows[i - 1].keys[g]) != 0;
            if (breaks && i > start) {
                for (int j = start; j < i; ++j) out[j] = sum;
                start = i;
                sum = 0;
            }
            if (i == n) break;
            double x = 0;
            // Missing values are left out of the sum instead of making it null.
            if (toNumber(eval(*totals_[t].value, &rows[i], i), x)) sum += x;
        }
    }
}

}  // namespace report
