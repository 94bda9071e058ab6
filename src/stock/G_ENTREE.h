#pragma once
// Stock entries: the dispatcher, the entry for a lot-managed article and the
// entry for an article without lots. Each takes its movement from MvtParams,
// with Mvt_RS_TARTI standing on the article. Each entry is written as one
// whole: when it is refused or fails, nothing of it stays (article, lots,
// locations, movements), and its message is shown once the transaction is
// rolled back. A database locked by another workstation is tried again.
namespace stock {

bool ST_IN();
bool ST_IN0();
bool ST_IN0_SIMPLE();

}  // namespace stock
