#pragma once
// Stock entries: the dispatcher, the entry for a lot-managed article and the
// entry for an article without lots. Each takes its movement from MvtParams,
// with Mvt_RS_TARTI standing on the article. Each entry is written as one
// whole: when it is refused or fails, after its message, nothing of it stays
// (article, lots, locations, movements).
namespace stock {

bool ST_IN();
bool ST_IN0();
bool ST_IN0_SIMPLE();

}  // namespace stock
