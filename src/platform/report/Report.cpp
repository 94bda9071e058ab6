/*
 * Turns an adjusted template into laid-out pages. The setters change only the template held in
 * memory; schemas() then reads the tables' columns from their databases and keeps them until a
 * location changes. run() binds the formulas against those columns, builds one SQL statement over
 * the tables in use, and applies to the rows read whatever part of the selection SQL did not take.
 * Sorting comes next, then totals, then layout, and each of these needs the one before.
 */
#include "Report.h"

#include "Layout.h"
#include "Program.h"
#include "ReportError.h"
#include "SqlSelection.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace report {

Report::Report(Template t) : t_(std::move(t)) {}
// Defined here, with the moves below, because the header only declares TableSchema and unique_ptr
// needs the full type to delete it.
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

Report Report::open(const QString& path) { return Report(loadTemplate(path)); }

Report Report::fromText(const QString& text, const QString& name) { return Report(parseTemplate(text, name)); }

// The pointers lead into the template's own objects, so a change made through them shows in the
// next run. They must not outlive the report.
std::vector<ReportObject*> Report::textObjects() {
    std::vector<ReportObject*> out;
    for (Band* b : t_.bands())
        for (ReportObject& o : b->objects)
            if (o.kind == ReportObject::Kind::Text) out.push_back(&o);
    return out;
}

// Drops the columns already read, since the table may differ in the other file; the next call to
// schemas() reads them all again.
void Report::setTableLocation(int i, const QString& databasePath) {
    t_.tables.at(i).location = databasePath;
    schemas_.reset();
}

// The new text has no place in the template file, hence line and column 0. An index of -1 from
// formulaIndex() makes at() throw.
void Report::setFormulaText(int i, const QString& text) { t_.formulas.at(i).text = FormulaText{text, 0, 0}; }

// The braces and @ take three characters: "{@TITRE}" has 8, so 5 are kept from position 2, giving
// "TITRE".
int Report::formulaIndex(const QString& name) const {
    QString bare = name;
    if (bare.startsWith(QLatin1String("{@")) && bare.endsWith(QLatin1Char('}'))) bare = bare.mid(2, bare.size() - 3);
    for (int i = 0; i < formulaCount(); ++i)
        if (t_.formulas[i].name == bare) return i;
    return -1;
}

void Report::setSelection(const QString& formula) { t_.selection = FormulaText{formula, 0, 0}; }

namespace {

// Doubles inner quotes, so a"b becomes "a""b" and names with blanks or SQL keywords stay plain
// identifiers.
QString quoted(const QString& id) { return QLatin1Char('"') + QString(id).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

db::Database openLocation(const QString& templateName, const QString& path) {
    if (!QFileInfo::exists(path))
        throw ReportError::general(templateName, QStringLiteral("la base de données %1 est introuvable").arg(path));
    try {
        return db::Database::open(path, db::OpenMode::ReadOnly);
    } catch (const db::Error& e) {
        throw ReportError::general(templateName, QStringLiteral("la base de données %1 ne peut pas être ouverte : %2").arg(path, e.description()));
    }
}

}  // namespace

const std::vector<TableSchema>& Report::schemas() {
    if (schemas_) return *schemas_;
    auto out = std::make_unique<std::vector<TableSchema>>();
    const QString first = t_.tables.front().location;
    // Connections by location, so tables that share a file open it once; they close when the
    // function returns.
    std::map<QString, db::Database> open;
    for (const TableRef& t : t_.tables) {
        TableSchema s;
        s.name = t.name;
        s.location = t.location.isEmpty() ? first : t.location;
        if (s.location.isEmpty())
            throw ReportError::general(t_.name, QStringLiteral("aucune base de données n'est donnée pour la table %1").arg(t.name));
        if (!open.count(s.location)) open.emplace(s.location, openLocation(t_.name, s.location));
        db::Database& d = open.at(s.location);
        try {
            // LIMIT 0 reads no rows but still gives the names and types of the columns.
            auto rs = d.openRecordset(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(t.name)), db::RecordsetType::Snapshot);
            for (int i = 0; i < rs->fieldCount(); ++i) s.fields.emplace_back(rs->fieldName(i), rs->fieldType(i));
        } catch (const db::Error&) {
            throw ReportError::atLine(t_.name, t.line, 0, QStringLiteral("la table %1 est introuvable dans la base %2").arg(t.name, s.location));
        }
        // Probes for a rowid, which run() uses to fix the reading order; a failure here is an
        // answer, not an error.
        try {
            d.openRecordset(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quoted(t.name)), db::RecordsetType::Snapshot);
        } catch (const db::Error&) {
            s.hasRowid = false;  // a saved query: its own order
        }
        out->push_back(std::move(s));
    }
    schemas_ = std::move(out);
    return *schemas_;
}

std::vector<Report::FieldName> Report::databaseFields() {
    std::vector<FieldName> out;
    const std::vector<TableSchema>& s = schemas();
    for (int t = 0; t < int(s.size()); ++t)
        for (const auto& f : s[t].fields) out.push_back({t, f.first});
    return out;
}

void Report::addSortField(int table, const QString& field) { t_.sorts.push_back({t_.tables.at(table).name, field, false, 0}); }

Document Report::run(const QDate& printDate) {
    const std::vector<TableSchema>& tables = schemas();
    Program program(t_, tables);

    // One connection on the first table's database, the other databases attached.
    const std::vector<bool>& used = program.usedTables();
    // Tables in the same file share one schema name. The first used table's file is main, the next
    // different one loc1, then loc2.
    std::map<QString, QString> schemaOf;  // location -> schema name in the statement
    QString mainLocation;
    for (int t = 0; t < int(tables.size()); ++t) {
        if (!used[t]) continue;
        if (mainLocation.isEmpty()) {
            mainLocation = tables[t].location;
            schemaOf[mainLocation] = QStringLiteral("main");
        } else if (!schemaOf.count(tables[t].location)) {
            schemaOf[tables[t].location] = QStringLiteral("loc%1").arg(schemaOf.size());
        }
    }
    // Aliases come from the table's position, so they stay distinct even when two databases hold
    // tables of the same name.
    auto alias = [](int table) { return QStringLiteral("t%1").arg(table); };

    QStringList columns;
    // Column of the result for each slot, -1 when its table is not read. With slots on tables 0,
    // 1, 0 and table 1 unused, this gives 0, -1, 1.
    std::vector<int> columnOfSlot(program.fieldSlots().size(), -1);
    for (int s = 0; s < int(program.fieldSlots().size()); ++s) {
        const FieldSlot& slot = program.fieldSlots()[s];
        if (!used[slot.table]) continue;
        columnOfSlot[s] = int(columns.size());
        columns << alias(slot.table) + QLatin1Char('.') + quoted(slot.column);
    }
    if (columns.isEmpty()) columns << QStringLiteral("1");

    QStringList from, where, order;
    for (int t = 0; t < int(tables.size()); ++t) {
        if (!used[t]) continue;
        from << QStringLiteral("%1.%2 AS %3").arg(schemaOf[tables[t].location], quoted(tables[t].name), alias(t));
        if (tables[t].hasRowid) order << alias(t) + QStringLiteral(".rowid");
    }
    auto tableIndex = [&](const QString& name) {
        for (int t = 0; t < int(t_.tables.size()); ++t)
            if (t_.tables[t].name.compare(name, Qt::CaseInsensitive) == 0) return t;
        return -1;
    };
    for (const Link& l : t_.links) {
        const int a = tableIndex(l.leftTable), b = tableIndex(l.rightTable);
        // A table left out of FROM has no alias to join on, so its links are dropped with it.
        if (!used[a] || !used[b]) continue;
        const int fa = tables[a].fieldIndex(l.leftField), fb = tables[b].fieldIndex(l.rightField);
        if (fa < 0 || fb < 0)
            throw ReportError::atLine(t_.name, l.line, 0, QStringLiteral("le lien cite le champ {%1.%2}, qui n'existe pas")
                                                             .arg(fa < 0 ? l.leftTable : l.rightTable, fa < 0 ? l.leftField : l.rightField));
        where << QStringLiteral("%1.%2 = %3.%4 COLLATE NOCASE")
                     .arg(alias(a), quoted(tables[a].fields[fa].first), alias(b), quoted(tables[b].fields[fb].first));
    }
    // Splits the selection in two: conditions with their parameters go into the statement, and the
    // rest is tested on each row below.
    const SqlSelection selection = splitSelection(program, [&](int slot) {
        const FieldSlot& s = program.fieldSlots()[slot];
        return alias(s.table) + QLatin1Char('.') + quoted(s.column);
    });
    where << selection.conditions;

    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  from.join(QStringLiteral(", "));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    std::vector<Row> rows;
    const int groups = int(program.groupKeys().size());
    try {
        db::Database d = openLocation(t_.name, mainLocation);
        // The other files must be attached before the query, which names their tables by these
        // schema names.
        for (const auto& [location, schema] : schemaOf)
            if (schema != QLatin1String("main")) d.attach(location, schema);
        auto rs = d.openRecordset(sql, db::RecordsetType::Snapshot, selection.params);
        const int slotCount = int(program.fieldSlots().size());
        while (!rs->eof()) {
            Row row;
            // Slots start as Null, and those of unread tables stay so.
            row.fields.resize(slotCount, Value::null());
            for (int s = 0; s < slotCount; ++s)
                if (columnOfSlot[s] >= 0) row.fields[s] = rs->value(columnOfSlot[s]);
            bool keep = true;
            // Every remaining condition must hold; an unknown one drops the row. The row index is
            // -1 because final positions are not known yet.
            for (const Expr* condition : selection.rest)
                if (!program.holds(condition, &row, -1)) {
                    keep = false;
                    break;
                }
            if (keep) rows.push_back(std::move(row));
            rs->moveNext();
        }
    } catch (const db::Error& e) {
        throw ReportError::general(t_.name, QStringLiteral("les données ne peuvent pas être lues : %1").arg(e.description()));
    }

    // Groups in the order of their keys, then the sort fields; rows that tie
    // keep the order they were read in.
    for (int i = 0; i < int(rows.size()); ++i) {
        // Keys are evaluated once per row, before sorting, so that comparisons need not evaluate
        // formulas again.
        rows[i].keys.reserve(groups);
        for (int g = 0; g < groups; ++g) rows[i].keys.push_back(program.eval(*program.groupKeys()[g], &rows[i], -1));
    }
    const std::vector<int>& sortSlots = program.sortSlots();
    if (groups > 0 || !sortSlots.empty())
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (int g = 0; g < groups; ++g)
                if (const int c = Program::compare(a.keys[g], b.keys[g])) return c < 0;
            // Reached only when all group keys are equal. A descending field reverses the whole
            // order, so its Nulls come last.
            for (size_t s = 0; s < sortSlots.size(); ++s)
                if (const int c = Program::compare(a.fields[sortSlots[s]], b.fields[sortSlots[s]]))
                    return program.sortDescending()[s] ? c > 0 : c < 0;
            return false;
        });

    // Must follow the sort, because totals are kept by the row's final position.
    program.computeTotals(rows);
    return layOut(t_, program, rows, printDate);
}

}  // namespace report
