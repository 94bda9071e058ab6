#pragma once
// What the administration window writes when it creates or deletes a
// profile: the rows of TZPR, TZMN and TZCH, each change in one transaction.

#include "access/MenuTree.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace accessctl {

// True when TZPR holds a row of that profile (names compare without regard to case).
bool profileExists(db::Database& base, const QString& profile);

// The number of passwords the profile holds.
long long passwordCount(db::Database& base, const QString& profile);

// Writes a new profile: one password `word` (one-way form) with the note
// " ", and one TZMN row of access 2 for each menu item, in the order given.
// All or nothing; throws on a database failure or when `word` is not four
// capital letters. The caller has checked that the name is free.
void createProfile(db::Database& base, const QString& profile, const QString& word, const QList<MenuEntry>& items);

// Deletes every row of the profile from TZPR, TZMN and TZCH, all or nothing.
void deleteProfile(db::Database& base, const QString& profile);

}  // namespace accessctl
