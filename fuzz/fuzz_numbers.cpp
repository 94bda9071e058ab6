// A number typed by the user, read by every conversion a window puts it
// through: the typed-number reading, the value conversions of the database
// layer, the quantity and amount formats, rounding, and a grid's number cell.

#include "FuzzInput.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/ui/GridCells.h"
#include "services/Numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int decimals = data[0] % 8;
    const QString text = fuzz::text(data + 1, size - 1);
    try {
        const double x = services::Val_Num(text);
        (void)services::Arrondi(x, decimals);
        (void)services::Num_SQL(x);
    } catch (const db::Error&) {
    }
    const db::Value typed(text);
    for (auto convert : {+[](const db::Value& v) { (void)v.toDouble(); }, +[](const db::Value& v) { (void)v.toInt(); },
                         +[](const db::Value& v) { (void)v.toLong(); }, +[](const db::Value& v) { (void)v.toInt64(); },
                         +[](const db::Value& v) { (void)v.toCurrency(); }, +[](const db::Value& v) { (void)v.toBool(); }}) {
        try {
            convert(typed);
        } catch (const db::Error&) {
        }
    }
    (void)services::Format_Qte(typed, decimals);
    db::Value amount = typed;
    (void)services::Format_Montant(amount);

    ui::EffectiveFormat number;
    number.type = ui::CellType::Float;
    number.decimals = decimals;
    if (const auto v = ui::cells::parse(text, number)) (void)ui::cells::display(*v, number);
    try {
        (void)ui::cells::toField(QVariant(text), db::FieldType::Double);
    } catch (const db::Error&) {
    }
    return 0;
}
