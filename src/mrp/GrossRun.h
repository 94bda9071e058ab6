#pragma once
// The gross requirements run: every demanded article exploded through the
// links valid at the reference date down to its leaves (bought articles,
// and made articles without links), one requirement row per leaf
// occurrence, nothing netted.

#include "mrp/RequirementRun.h"

namespace mrp {

// Empties the window's table of requirement rows and writes the run's rows
// into it, as one local transaction (rolled back on a technical failure).
// The demand ends at the first row whose trimmed code is empty.
RunOutcome runGross(db::Database& product, db::Database& local, const QString& window,
                    const std::vector<DemandRow>& demand, const QString& dateText);

// The result view of a gross run: one row per article with the sum of its
// rows, by code.
QString grossView(const QString& window);

}  // namespace mrp
