#pragma once
// The lot switch of a set of articles without the window: switching on
// gives each selected article without any lot a lot 0 holding its physical
// stock and marks it managed by lots; switching off deletes its lots and
// clears the mark. Stock quantities, movements and locations stay. The
// whole run is one transaction.

#include "valuation/Selection_Articles.h"

namespace lots {

// Narrows the selection to the articles managed by lots (managed true),
// or to those that are not (managed false).
void keepManagedByLots(valuation::ArticleSelection& selection, bool managed);

// The article a run stopped at (empty when none), and why.
struct LotSwitchFailure {
    QString code;
    db::Error error;
};

enum class LotSwitchOutcome { Done, Empty };

// lotsOn: whether lot management is on in the general parameters; without
// it a non-empty selection fails before anything is written. A failure
// throws LotSwitchFailure and writes nothing.
LotSwitchOutcome switchLots(db::Database& stock, const valuation::ArticleSelection& selection, bool on, bool lotsOn);

}  // namespace lots
