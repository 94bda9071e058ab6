#pragma once
// The rows of the release-notes database: one TNUMAPPLI row per program of
// the suite and one for every program at once (99); with the demo, a few
// notes for NOLURANK and for the suite.

#include "platform/db/Database.h"

namespace suite {

struct DemoNote {
    int product;
    int revision;
    int year, month, day;
    const char* detail;
};

// The demo notes, in the order they are written.
const std::vector<DemoNote>& demoReleaseNotes();

void writeReleaseNotes(db::Database& notes, bool demo);

// For the measures: `programs` products numbered from 1 (each with its
// TNUMAPPLI row), each with `revisions` revisions of `notesPerRevision`
// notes, in one transaction.
void writeSyntheticReleaseNotes(db::Database& notes, int programs, int revisions, int notesPerRevision);

}  // namespace suite
