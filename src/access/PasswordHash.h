#pragma once
// The one-way form of a password: scrypt over the four capital letters with
// a random salt, written as one text
//     $scrypt$ln=<log2 N>,r=<r>,p=<p>$<salt, base64>$<hash, base64>
// so that a stored form keeps the work factor it was made with. The work
// factor is chosen so that one check costs a login about a fifth of a second.

#include <QString>

namespace accessctl {

// scrypt cost: N = 2^kScryptLogN, block size r, parallelism p (32 MiB of memory).
inline constexpr int kScryptLogN = 15;
inline constexpr int kScryptR = 8;
inline constexpr int kScryptP = 1;

// The one-way form of a password (a fresh salt each time). Throws
// std::invalid_argument for a text that is not four capital letters and
// std::runtime_error when the hashing itself fails.
QString hashPassword(const QString& word);

// True when `stored` is a one-way form made from `word`. A stored text that
// is not such a form, or whose parameters are out of bounds, matches nothing.
// The hashes are compared in constant time.
bool verifyPassword(const QString& word, const QString& stored);

// Whether a stored text looks like a one-way form (its prefix).
bool isHashedForm(const QString& stored);

}  // namespace accessctl
