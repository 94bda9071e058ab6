// The demand-list file as the requirement windows read it: any bytes must
// give rows of a code and a finite quantity within the grid's bounds, or a
// clean refusal naming the line.

#include "FuzzInput.h"
#include "mrp/DemandFile.h"
#include "platform/db/Error.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Scratch scratch;
    const QString path = scratch.write(QStringLiteral("LISTE.TXT"), fuzz::bytes(data, size));
    try {
        mrp::readDemandFile(path, [](const mrp::DemandLine& row, int line) {
            if (row.code.isEmpty() || line < 1 || !std::isfinite(row.quantity) || std::fabs(row.quantity) > 999999999)
                std::abort();
        });
    } catch (const db::Error& e) {
        if (e.description().size() > 200) std::abort();  // a message quotes a line at most
    }
    return 0;
}
