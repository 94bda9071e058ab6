#pragma once
// The engine calls of a manual movement typed on the article card, with
// MvtParams filled by the caller.
#include <QString>

namespace stockops {

// The exit of MvtParams. On reservation, the reserved quantity then falls
// by the exit (ST_res0 with the opposite quantity), and both are written as
// one whole: a release that fails takes the exit back. The lot choice, when
// the engine asks for one, comes before anything is written. The engine's
// messages are shown once nothing is held any more.
bool postExit(bool onReservation);

// The entry of MvtParams, with the engine's article record set standing on it.
bool postEntry();

}  // namespace stockops
