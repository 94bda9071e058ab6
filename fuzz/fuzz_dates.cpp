// A date typed by the user, read as the database layer and a grid's date
// cell read it; and the same bytes as a day number, as a date field or a
// spreadsheet holds one.

#include "FuzzInput.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/sheet/ExcelDates.h"
#include "platform/ui/GridCells.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::text(data, size);
    try {
        (void)db::Value(text).toDateTime();
    } catch (const db::Error&) {
    }
    ui::EffectiveFormat date;
    date.type = ui::CellType::Date;
    if (const auto v = ui::cells::parse(text, date)) (void)ui::cells::display(*v, date);
    try {
        (void)ui::cells::toField(QVariant(text), db::FieldType::DateTime);
    } catch (const db::Error&) {
    }

    if (size >= sizeof(double)) {
        double serial = 0;
        std::memcpy(&serial, data, sizeof serial);
        try {
            (void)db::Value(serial).toDateTime();
        } catch (const db::Error&) {
        }
        for (sheet::DateKind kind : {sheet::DateKind::Date, sheet::DateKind::DateTime, sheet::DateKind::Time})
            for (bool date1904 : {false, true}) (void)sheet::fromSerial(serial, kind, date1904);
    }
    return 0;
}
