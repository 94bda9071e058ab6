#pragma once
// The release-notes window in the main program: its product number and the
// opener of its menu item.

namespace settings {

// Hands the window this program's product number and registers its opener,
// which runs Prepare_Evolution and then makes a fresh window, so that each
// showing builds its text anew.
void wireReleaseNotesWindow();

}  // namespace settings
