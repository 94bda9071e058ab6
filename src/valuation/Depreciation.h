#pragma once
// The depreciation percentage of articles from the date of their last
// qualifying stock movement and the staircase of rates (no movement since a
// date gives a percentage).

#include "platform/db/Database.h"
#include "valuation/Selection_Articles.h"

#include <QDate>
#include <vector>

namespace valuation {

// One row of the rate grid as shown; a row without a date takes no part.
struct DeprecRate {
    QDate date;
    double pc = 0;
};

struct DeprecSettings {
    bool entriesCount = false;  // Par_EenDEPREC: entries count as movements too
    QString inventoryRef;       // Par_LIBIMPINV1: the first reference of inventory movements
};

// The day of the article's newest exit (or entry, when entries count) dated
// no later than 31/12/2100 whose first reference is filled and is not the
// inventory one; 01/01/1900 when there is none. Codes compare as the index
// does (case-blind).
QDate lastMovementDay(db::Database& stock, const QString& code, const DeprecSettings& settings);

// The percentage of the first row, in grid order, whose date is on or after
// the day; 0 when none is; in single precision.
float Taux_Depreciation(const std::vector<DeprecRate>& rates, const QDate& lastMovement);

// Works out TARTI_PCPERTE for every selected article and writes them in one
// transaction (a failure writes nothing and throws db::Error). Returns the
// number of articles written.
long long calculerDepreciations(db::Database& stock, const ArticleSelection& selection,
                                const std::vector<DeprecRate>& rates, const DeprecSettings& settings);

}  // namespace valuation
