#pragma once
// What the main program does before it shows the release notes.

#include <QString>

namespace settings {

// The notes file a newer installation leaves in the program's folder.
inline constexpr const char* kNewReleaseNotesFile = "ChangesetV95_New.mdb";

// Deletes kNewReleaseNotesFile from the program's own folder when it is
// there; a file that cannot be deleted is left, without a word.
void Prepare_Evolution();

}  // namespace settings
