// A report template file: read, then bound to tables of every field type and
// evaluated on rows.

#include "FuzzInput.h"
#include "FuzzReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const report::Template t = report::parseTemplate(fuzz::text(data, size), QStringLiteral("fuzz.rpt"));
        fuzz::runReport(t);
    } catch (const report::ReportError&) {
    }
    return 0;
}
