#pragma once
// The upgrade of the product database's structure at each start: the fields
// and the table this version needs are added when missing; nothing existing
// is altered. When anything was added the user is told to start again.

#include "platform/db/Schema.h"

#include <QString>
#include <vector>

namespace shell {

struct PatchField {
    QString table;
    db::FieldDef field;
};

// The list of fields the upgrade adds when missing, in order. Later parts of
// the program extend it (before the start-up runs the upgrade).
std::vector<PatchField>& patchFields();

// True when anything was found missing (whether or not the database accepted
// the addition); the notice has then been shown.
bool Patch_Structure();

}  // namespace shell
