#pragma once
// The formulas of a report bound to its tables: every field reference
// resolved to a place in the rows that the report reads, every formula given
// its type, every Sum given its group; then evaluated row by row.
//
// Evaluation follows the database's rules, so that a selection gives the same
// rows whether the database or the program applies it: a missing value (Null)
// makes comparisons and arithmetic unknown, and an unknown condition is not
// met; texts compare without regard to case or trailing blanks.

#include "Formula.h"
#include "Template.h"

#include "platform/db/Schema.h"
#include "platform/db/Value.h"

#include <QDate>
#include <unordered_map>
#include <vector>

namespace report {

using db::Value;

// A table of the report as found at its location.
struct TableSchema {
    QString name;      // as the template declares it
    QString location;  // database file
    std::vector<std::pair<QString, db::FieldType>> fields;  // in the table's order
    bool hasRowid = true;  // false for a saved query (view)

    int fieldIndex(const QString& name) const;  // case-blind; -1 when none
};

// A database field that rows carry: the table (index among the template's)
// and the column, as the database spells it.
struct FieldSlot {
    int table = -1;
    QString column;
    Type type = Type::Null;
};

// One row of the report: its fields in slot order, the key of each group.
struct Row {
    std::vector<Value> fields;
    std::vector<Value> keys;
};

struct BandProgram {
    ExprPtr visible;               // null: always shown
    std::vector<ExprPtr> objects;  // per object of the band; null for objects without formula
};

class Program {
public:
    // Binds every formula of the template; a ReportError names the template
    // and the place of the first one that does not parse or does not fit.
    Program(const Template& t, const std::vector<TableSchema>& tables);

    const std::vector<FieldSlot>& fieldSlots() const { return slots_; }
    // Tables the report reads: those whose fields are shown, grouped, sorted or selected on.
    const std::vector<bool>& usedTables() const { return usedTables_; }

    const Expr* selection() const { return selection_.get(); }
    const std::vector<ExprPtr>& groupKeys() const { return groupKeys_; }
    const std::vector<int>& sortSlots() const { return sortSlots_; }
    const std::vector<bool>& sortDescending() const { return sortDescending_; }
    const BandProgram& band(const Band& b) const { return bands_.at(&b); }
    const Expr& formula(int index) const { return *formulas_.at(index); }

    Value eval(const Expr& e, const Row* row, int rowIndex) const;
    // True only when the condition's value is True; a null condition always holds.
    bool holds(const Expr* condition, const Row* row, int rowIndex) const;

    // Totals of every Sum over the rows, in their final order.
    void computeTotals(const std::vector<Row>& rows);

    // Whether two group keys or sort values are the same / their order, with
    // Null first.
    static int compare(const Value& a, const Value& b);

    // The text a field object shows for a value.
    static QString display(const Value& v, int decimals = -1);

private:
    struct Place {
        FormulaText text;
        QString label;
    };
    struct Context {
        const Place* place;
        bool sumAllowed;
    };
    struct Total {
        const Expr* value;
        int level;  // group index; -1 for the whole report
    };

    ExprPtr parse(const Place& place) const;
    ExprPtr bindText(const Place& place, bool sumAllowed);
    void bind(Expr& e, const Context& c);
    void bindFormula(int index);
    [[noreturn]] void fail(const Place& place, int pos, const QString& detail) const;
    int slotFor(int table, const QString& column, Type type);
    void markUsed(const Expr& e);
    bool containsSum(const Expr& e) const;

    const Template& t_;
    const std::vector<TableSchema>& tables_;
    std::vector<FieldSlot> slots_;
    std::vector<bool> usedTables_;
    std::vector<ExprPtr> formulas_;
    std::vector<Place> formulaPlaces_;
    std::vector<int> formulaState_;  // 0 not bound, 1 binding, 2 bound
    int binding_ = 0;                // formulas being bound, each inside the one before
    std::vector<bool> formulaHasSum_;
    std::vector<QString> groupCanonical_;
    ExprPtr selection_;
    std::vector<ExprPtr> groupKeys_;
    std::vector<int> sortSlots_;
    std::vector<bool> sortDescending_;
    std::unordered_map<const Band*, BandProgram> bands_;
    std::vector<Total> totals_;
    std::vector<std::vector<double>> totalValues_;  // per total, per row
};

// A number as Totext shows it: rounded half away from zero to `decimals`
// from its shortest decimal reading, as the windows round (os::fixedFigure:
// 0.285 gives 0,29), thousands set apart by a blank, with the user's decimal symbol, as the
// program's windows write figures ("-1 234 567,50", "2 785.80").
QString numberText(double x, int decimals);

}  // namespace report
