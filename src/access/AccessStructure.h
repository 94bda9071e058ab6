#pragma once
// What access control adds to the structure upgrade of the product database.

namespace accessctl {

// Adds the column of the one-way password form (TZPR_HASH) to the list of
// fields the structure upgrade creates when missing, so that a database
// made before it gains the column at the next start. The start-up calls it
// once before the upgrade; calling it again changes nothing.
void registerStructure();

}  // namespace accessctl
