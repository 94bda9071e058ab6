/*
 * Copies the declared TZPR_HASH column into the shared field list of the structure upgrade. The
 * list is scanned first, letter case aside, so a second call finds the entry and returns.
 */
#include "access/AccessStructure.h"

#include "access/AccessTables.h"
#include "shell/M_PATCH_STK.h"

#include <stdexcept>

namespace accessctl {

void registerStructure() {
    std::vector<shell::PatchField>& list = shell::patchFields();
    for (const shell::PatchField& p : list)
        if (p.table.compare(QLatin1String("TZPR"), Qt::CaseInsensitive) == 0 &&
            p.field.name.compare(QLatin1String("TZPR_HASH"), Qt::CaseInsensitive) == 0)
            return;
    // The column exactly as the table declaration has it.
    for (const db::TableDef& table : productTables()) {
        if (table.name != QLatin1String("TZPR")) continue;
        if (const db::FieldDef* hash = table.field(QStringLiteral("TZPR_HASH"))) {
            list.push_back({table.name, *hash});
            return;
        }
    }
    // Reached only when the declarations no longer hold TZPR with this column.
    throw std::logic_error("TZPR_HASH is not declared");
}

}  // namespace accessctl
