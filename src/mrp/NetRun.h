#pragma once
// The net requirements run: each demanded article netted against its
// available stock, its bill exploded level by level through the links valid
// at the reference date, each component netted against its own available
// stock before its components are computed. One requirement row per
// article: "*" for an article to launch, " " for a material, with the kit
// that holds a kit component and the requirement counted in kits.

#include "mrp/RequirementRun.h"

namespace mrp {

// Empties the window's table of requirement rows and writes the run's rows
// into it, as one local transaction (rolled back on a technical failure).
RunOutcome runNet(db::Database& product, db::Database& local, const QString& window,
                  const std::vector<DemandRow>& demand, const QString& dateText);

// The first kit (a made article of sub-type "KIT") holding the component,
// in the order of the component's links from its first link of variant
// "00": its code and the component's quantity per kit. Both stay as given
// when there is none, also when the component has no link of variant "00".
// A link whose parent is no article is told in `messages` and ends the
// search with the outputs as they stood.
void Trouver_Pere(BomReader& reader, const QString& component, QString& kit, double& perKit,
                  std::vector<RunMessage>& messages);

// The result views: one row per requirement row by mark then code, or one
// row per kit (articles outside kits by themselves) with the largest
// requirement in kits among the articles of the kit.
QString netMainView(const QString& window);
QString netKitView(const QString& window);

}  // namespace mrp
