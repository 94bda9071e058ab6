#pragma once
// The completion of one result row of the requirement windows: the
// article's stock unit and label, the value of the quantity at the
// valuation basis of the general parameters (weighted average cost raised
// by the overhead, last order price or last entry price) and the weight.
// The last-price look-up table is opened once per window and kept until
// the window releases it.

#include "platform/db/Recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace mrp {

struct ValuedRow {
    QString unit, label, type, sousType;
    double value = 0;
    double weight = 0;
};

class RowValuation {
public:
    // The row of the article with that code valued for that quantity; error
    // 3021 when no article has the code, 94 when a figure read is Null.
    // May clear Par_VALOCDE and tell the user so when the purchasing
    // database cannot be reached.
    ValuedRow value(const QString& code, double quantity);
    void release();

private:
    enum class Lookup { None, Orders, Entries };
    db::Recordset* lookup(Lookup kind);

    std::unique_ptr<db::Recordset> lookup_;
    Lookup kind_ = Lookup::None;
};

// Value of a quantity at a unit price: the price rounded half up to two
// decimals first, then the product.
double valueAt(double price, double quantity);

}  // namespace mrp
