#pragma once
// The switches of lot management and of multiple storage locations that the
// general parameters' save runs before it writes the TPARA row. Every
// question is asked and every refusal decided first (askSwitches); the
// rewrites then run inside the save's transaction (applySwitches), so that
// the tables and the row change together or not at all. A save that ran a
// switch ends the program afterwards (the stop).

#include <QString>

namespace settings {

// The two boxes as the window holds them and the modes in force.
struct SwitchRequest {
    bool lotsInForce = false, lotsWanted = false;
    bool locationsInForce = false, locationsWanted = false;
};

// What the save is to rewrite; `go` false when a question was cancelled or
// the location switch-off was refused (nothing is to be written then), and
// `cancelledBox` names the box the user's cancel ticks back.
struct SwitchPlan {
    bool go = true;
    bool lotsOff = false, lotsOn = false, locationsOn = false, locationsOff = false;
    QString cancelledBox;  // "BXK_TPARA_GestLots" after a cancelled lot question
    bool anySwitch() const { return lotsOff || lotsOn || locationsOn || locationsOff; }
};

// The questions and the refusal, in the order of the switches: lots first,
// then locations. Reads only.
SwitchPlan askSwitches(const SwitchRequest& request);

// The rewrites of the plan, lots first, under the write lock taken first:
// the sites and rows they read stay as read; throws the layer's error. The
// caller holds the transaction.
void applySwitches(const SwitchPlan& plan);

// The location rebuild: without a site or with one, every article gets
// exactly one location row (on that site, its aisle and position, its
// physical stock, lot 0) in place of its former rows; with several sites
// nothing changes. Throws the layer's error.
void Init_Emplacements();

// "NOLURANK va maintenant s'arrêter ..." and the end of the program.
void stopForNewMode();

}  // namespace settings
