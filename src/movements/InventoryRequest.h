#pragma once
// What the article list print hands to its report besides the work table:
// the record selection of the ticked stock filter and the formula texts by
// position. Every text goes as a quoted literal (quotes doubled), the
// inventory date included; the sort key goes as an expression.

#include "movements/InventoryList.h"

#include <QDate>
#include <QString>
#include <array>

namespace movements {

// The edition options of the window.
struct InventoryPrintOptions {
    bool valorisation = false;
    bool quantites = true;
    QString classementText;  // the text the sort list shows
    QDate today;
};

struct InventoryRequest {
    QString selection;
    std::array<QString, 34> formulas;  // [1] to [33]; empty: left to the template
};

// The formula names by position, [1] to [33]; empty for the positions the
// list does not use.
extern const std::array<const char*, 34> kInventoryFormulaNames;

InventoryRequest buildInventoryRequest(const InventoryChoices& c, const InventoryList& list,
                                       const InventoryPrintOptions& o);

}  // namespace movements
