#pragma once
// The run of the cost-price window without the window: the manufactured
// articles selected, their figures rolled up one after the other, then
// either written into the article file as one transaction or put into the
// report table TMP_PDR of the local work database.

#include "valuation/CostRollup.h"
#include "valuation/Selection_Articles.h"

#include <functional>
#include <vector>

namespace valuation {

struct CostedArticle {
    QString code;
    CostFigures figures;  // zeros for an article without standard links
};

// The codes of the selected articles, in the database's order.
std::vector<QString> selectedArticles(db::Database& stock, const ArticleSelection& selection);

// Rolls up each article in turn; progress(code) runs before each. An article
// whose walk met a loop or went too deep is left out: it keeps its values
// and stays out of the report.
std::vector<CostedArticle> computeCostPrices(CostRun& run, const std::vector<QString>& codes,
                                             const std::function<void(const QString&)>& progress);

// Writes cost price, weight (when weights), sales prices and launch cost of
// the costed articles in one transaction, each article read again inside it;
// articles of sub-type "FOR" or without sub-type are passed over. Returns
// the codes of the articles deleted since they were selected. A failure
// throws db::Error and writes nothing.
std::vector<QString> writeCostPrices(db::Database& stock, const std::vector<CostedArticle>& costed, bool weights);

// Empties TMP_PDR of the local work database and fills it with one row per
// costed article (same articles passed over); returns the deleted codes.
std::vector<QString> fillCostReport(db::Database& stock, db::Database& local, const std::vector<CostedArticle>& costed,
                                    bool weights, bool prices);

}  // namespace valuation
