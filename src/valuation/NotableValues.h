#pragma once
// What the notable-values window works out without its widgets: the sales
// prices that follow a new PMP, and the copy of the listed article codes
// into the print buffer TMP_NOM.

#include "platform/db/Database.h"

#include <optional>

namespace ui { class DataControl; }

namespace valuation {

// The prices a new PMP gives: each price whose margin is not 0 (a missing
// margin counts 0) is worked again from the PMP with the overhead (missing:
// 0); the other is left alone.
struct PricesFromPmp {
    std::optional<double> pvu1, pvu2;
};
PricesFromPmp pricesForPmp(double pmp, const db::Value& coefu1, const db::Value& coefu2, const db::Value& coeffrg);

// Reads the article code of every record of the list (its record source as
// it stands: the list's selection, in its order), then empties TMP_NOM of
// `local` and writes one row per code (Codart only) in one transaction.
// Returns the number of codes. Throws db::Error, nothing written then.
long long copyListToBuffer(ui::DataControl& list, db::Database& local);

}  // namespace valuation
