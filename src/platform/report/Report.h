#pragma once
// A report opened from its template, which the caller adjusts (texts and
// fonts of the text objects, formula texts, table locations, record
// selection, sort fields) before running it into pages.
//
//   report::Report r = report::Report::open(folder + "/IMPLIENS.rpt");
//   r.setTableLocation(0, localDatabasePath);
//   r.setFormulaText(r.formulaIndex("{@TITRE}"), "'Nomenclature'");
//   report::Document pages = r.run();
//
// Every failure is a ReportError whose message names the template and the place.

#include "Document.h"
#include "Template.h"

#include <QString>
#include <memory>
#include <vector>

namespace report {

struct TableSchema;

class Report {
public:
    static Report open(const QString& path);  // reads and checks the template
    static Report fromText(const QString& text, const QString& name);
    ~Report();
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;

    const QString& name() const { return t_.name; }

    // Text objects of every band, in order: their text and font may be changed.
    std::vector<ReportObject*> textObjects();

    // Tables, by position from 0, as the template declares them.
    int tableCount() const { return int(t_.tables.size()); }
    const QString& tableName(int i) const { return t_.tables.at(i).name; }
    // The database file that holds the table's rows. A table whose location
    // is not given is read from the first table's.
    void setTableLocation(int i, const QString& databasePath);
    const QString& tableLocation(int i) const { return t_.tables.at(i).location; }

    // Formula fields, by position from 0; names without braces and @.
    int formulaCount() const { return int(t_.formulas.size()); }
    const QString& formulaName(int i) const { return t_.formulas.at(i).name; }
    const QString& formulaText(int i) const { return t_.formulas.at(i).text.text; }
    void setFormulaText(int i, const QString& text);
    // The first formula field named so, written "{@NAME}" or "NAME", letter
    // case counting; -1 when none.
    int formulaIndex(const QString& name) const;

    const QString& selection() const { return t_.selection.text; }
    void setSelection(const QString& formula);

    // Database fields of the report's tables, tables in their order, fields
    // in theirs (read from the tables' locations).
    struct FieldName {
        int table;
        QString field;
    };
    std::vector<FieldName> databaseFields();
    // Adds an ascending sort on that field after the template's own sort fields.
    void addSortField(int table, const QString& field);

    // Reads the rows and lays them out in pages.
    Document run(const QDate& printDate = QDate::currentDate());

private:
    explicit Report(Template t);
    const std::vector<TableSchema>& schemas();

    Template t_;
    std::unique_ptr<std::vector<TableSchema>> schemas_;  // read once the locations are known
};

}  // namespace report
