// A formula as a report request or a template gives it: read, spelt out,
// its quoted texts translated, then bound as a formula field shown in the
// detail band and evaluated on rows.

#include "FuzzInput.h"
#include "FuzzReport.h"
#include "platform/report/Formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::text(data, size);
    try {
        const report::ExprPtr e = report::parseFormula(text);
        (void)report::canonicalText(*e);
    } catch (const report::FormulaSyntaxError&) {
    }
    (void)report::translateQuotedLiterals(text, [](const QString& s) { return s.size() % 2 ? s + QStringLiteral("\"é") : s; });

    report::Template t;
    t.name = QStringLiteral("fuzz.rpt");
    t.tables.push_back({QStringLiteral("T"), QString(), 1});
    t.formulas.push_back({QStringLiteral("F"), {text, 2, 1}});
    report::ReportObject field;
    field.kind = report::ReportObject::Kind::Field;
    field.width = 20;
    field.formula = {QStringLiteral("{@F}"), 3, 1};
    t.detail.objects.push_back(field);
    fuzz::runReport(t);
    return 0;
}
