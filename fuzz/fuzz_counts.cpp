// The counts of a workbook as the inventory import reads them: any bytes
// must give the cells or a clean refusal, and every count taken must read
// back as a finite quantity within the program's bounds.

#include "FuzzInput.h"
#include "movements/InventoryImport.h"
#include "platform/sheet/SheetReader.h"
#include "services/Numbers.h"
#include "stock/SoundValues.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Scratch scratch;
    const QString path = scratch.write(QStringLiteral(NOLU_FUZZ_WORKBOOK_NAME), fuzz::bytes(data, size));
    sheet::Workbook book;
    try {
        book = sheet::readWorkbook(path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::optional<int> column = movements::quantityColumnOf(book);
    if (!column) return 0;
    for (const movements::SheetCount& c : movements::sheetCounts(book, *column, 3)) {
        if (!c.refused.isEmpty() || c.count.isNull()) continue;
        if (!stock::soundValue(services::Val_Num(c.count.str()))) std::abort();
    }
    return 0;
}
