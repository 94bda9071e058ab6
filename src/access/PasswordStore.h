#pragma once
// The passwords of the profiles, as the rows of TZPR hold them.
//
// A row in the one-way form keeps the password's salted hash in TZPR_HASH
// and, in TZPR_MDP, a number below -1, which no four-letter code can be
// (codes are positive, -1 marks a refused text): the pair (profile,
// TZPR_MDP) stays unique. An older row holds the password's code in TZPR_MDP
// and an empty TZPR_HASH; it stays valid until its password is changed,
// which rewrites it in the one-way form.

#include "platform/db/Database.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace accessctl {

// True when one of the profile's rows holds `word` (four capital letters):
// a one-way row by its hash, an older row by its code. Profile names compare
// without regard to case. Database failures reach the caller.
bool profileHoldsPassword(db::Database& base, const QString& profile, const QString& word,
                          std::optional<std::int32_t> exceptRow = std::nullopt);

// The TZPR_MDP of a new one-way row of the profile: below -1 and below every
// value the profile's rows hold already.
std::int32_t newHashedKey(db::Database& base, const QString& profile);

enum class PasswordWrite {
    Written,
    NotFourLetters,  // Code_MDP of the text is -1
    AlreadyHeld,     // the profile holds this password in another row
    NoSuchRow,       // the row to replace is gone
};

// Stores `word` (four capital letters) for the profile in the one-way form.
// Without `replacing`, a new row with the note `note`; with it, the row whose
// TZPR_MDP is `replacing` is rewritten in the one-way form (an older row
// included), its note kept. One transaction.
PasswordWrite writePassword(db::Database& base, const QString& profile, const QString& word,
                            const QString& note = QStringLiteral(" "),
                            std::optional<std::int32_t> replacing = std::nullopt);

}  // namespace accessctl
