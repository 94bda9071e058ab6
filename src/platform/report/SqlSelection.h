#pragma once
// That portion of a record selection that the database can apply itself: the
// conditions joined by "and" at the top of the selection whose every piece
// has the same meaning in SQL (fields, literals, comparisons, and / or /
// not, + - * on numbers, left, Date of constants). Literals become bound
// parameters, never text of the statement. The rest is left to the program.

#include "Program.h"

#include <QStringList>
#include <vector>

namespace report {

struct SqlSelection {
    QStringList conditions;         // SQL conditions, joined by AND
    std::vector<db::Value> params;  // bound to their ? in order
    std::vector<const Expr*> rest;  // conditions the program checks on each row
};

// `columnSql(slot)` gives the SQL text of a field's column (alias and quoted name).
SqlSelection splitSelection(const Program& program, const std::function<QString(int slot)>& columnSql);

}  // namespace report
