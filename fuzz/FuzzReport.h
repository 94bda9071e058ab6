#pragma once
// A report bound and evaluated on a few rows, for the fuzz targets of the
// formulas and of the templates: each table of the template has one field of
// each type, and the rows hold ordinary values and the extreme ones (NaN,
// infinities, the largest numbers).

#include "platform/report/Program.h"
#include "platform/report/ReportError.h"

#include <limits>

namespace fuzz {

inline std::vector<report::TableSchema> schemasOf(const report::Template& t) {
    std::vector<report::TableSchema> out;
    for (const report::TableRef& table : t.tables)
        out.push_back({table.name, QStringLiteral("fuzz.mdb"),
                       {{QStringLiteral("N"), db::FieldType::Double},
                        {QStringLiteral("S"), db::FieldType::Text},
                        {QStringLiteral("D"), db::FieldType::DateTime},
                        {QStringLiteral("B"), db::FieldType::Boolean}}});
    return out;
}

inline db::Value sample(report::Type type, int row) {
    static const double numbers[] = {0,
                                     -1.5,
                                     1e300,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::max()};
    switch (type) {
    case report::Type::Number: return db::Value(numbers[row % 6]);
    case report::Type::Text: return row % 3 == 0 ? db::Null : db::Value(QStringLiteral("Écrou %1").arg(row));
    case report::Type::Date: return row % 3 == 0 ? db::Null : db::Value(QDate(2024, 2, 29).addDays(row * 400));
    case report::Type::Boolean: return db::Value(row % 2 == 0);
    default: return db::Null;
    }
}

// Binds the template's formulas and evaluates every one of them on each row;
// a report that does not bind is refused with a ReportError, as it is to the user.
inline void runReport(const report::Template& t) {
    const std::vector<report::TableSchema> schemas = schemasOf(t);
    try {
        report::Program program(t, schemas);
        std::vector<report::Row> rows(6);
        for (int r = 0; r < int(rows.size()); ++r) {
            for (const report::FieldSlot& slot : program.fieldSlots()) rows[r].fields.push_back(sample(slot.type, r));
            for (const report::ExprPtr& key : program.groupKeys()) rows[r].keys.push_back(program.eval(*key, &rows[r], r));
        }
        program.computeTotals(rows);
        for (int r = 0; r < int(rows.size()); ++r) {
            (void)program.holds(program.selection(), &rows[r], r);
            for (const report::Band* band : t.bands()) {
                const report::BandProgram& bp = program.band(*band);
                (void)program.holds(bp.visible.get(), &rows[r], r);
                for (const report::ExprPtr& o : bp.objects)
                    if (o) (void)report::Program::display(program.eval(*o, &rows[r], r));
            }
        }
    } catch (const report::ReportError&) {
    }
}

}  // namespace fuzz
