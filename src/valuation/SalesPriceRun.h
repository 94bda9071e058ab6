#pragma once
// The run of the sales-price window without the window: for every selected
// article, a percentage on one price or a new margin for it, then, when
// asked, a new overhead that recomputes each price with a margin from the
// cost. All articles are read, worked out and written in one transaction.

#include "valuation/Selection_Articles.h"

#include <optional>

namespace valuation {

// What one price is to undergo: at most one of the two options.
struct PriceChange {
    bool percentageOption = false;  // percentage on the price itself
    bool coefficientOption = false; // a new margin, the price from the cost
    double percentage = 0;
    double coefficient = 0;
};

struct SalesPriceOrder {
    PriceChange price[2];
    std::optional<double> overhead;  // the new overhead, when asked
};

// The article a run stopped at, and why.
struct SalesPriceFailure {
    QString code;  // empty when the failure is not an article's
    db::Error error;
};

enum class SalesPriceOutcome { Done, Empty };

// Applies the order to the selected articles in one transaction (waiting
// for another workstation's write like every write). A failure throws
// SalesPriceFailure and writes nothing.
SalesPriceOutcome updateSalesPrices(db::Database& stock, const ArticleSelection& selection, const SalesPriceOrder& order);

}  // namespace valuation
