#pragma once
// The release-notes database shared by the programs of the suite: its tables
// and where it lies.

#include "platform/db/Schema.h"

#include <QString>
#include <vector>

namespace settings {

// The file's name when the settings file names none.
inline constexpr const char* kReleaseNotesFile = "ChangesetV95.MDB";
// The key of nolumurn.ini that names the file.
inline constexpr const char* kReleaseNotesKey = "CHANGESET";
// The product number of every program of the suite at once.
inline constexpr int kAllProducts = 99;

// TEVOLUTION (one row per note) and TNUMAPPLI (one row per program).
std::vector<db::TableDef> releaseNotesTables();

// The file given by CHANGESET in nolumurn.ini, a relative path taken from the
// settings file's folder; kReleaseNotesFile in that folder when the setting
// is missing or empty. Throws db::Error when the settings file cannot be read.
QString releaseNotesPath();

}  // namespace settings
