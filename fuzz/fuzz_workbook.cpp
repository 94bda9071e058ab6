// A workbook (.xls or .xlsx, told by its content) as the inventory import
// opens it: any bytes must give the cells or a clean refusal.

#include "FuzzInput.h"
#include "platform/sheet/SheetReader.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Scratch scratch;
    const QString path = scratch.write(QStringLiteral(NOLU_FUZZ_WORKBOOK_NAME), fuzz::bytes(data, size));
    try {
        const sheet::Workbook book = sheet::readWorkbook(path);
        (void)book.cell(book.rowCount() - 1, 0);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
