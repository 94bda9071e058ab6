#pragma once
// One stock operation written as a whole, tried again while another
// workstation holds the database.
#include <functional>
#include <optional>

namespace stock {

// Tries of an operation whose database stayed locked by another
// workstation beyond the busy wait (error 3260).
inline constexpr int kLockedAttempts = 5;

// Runs `body` in a transaction: committed when it returns true, rolled back
// when it returns false or throws. When the database is locked (3260, also
// at the commit), the try is rolled back whole and made again, up to
// kLockedAttempts times, the messages of the given-up try dropped. Every
// other database error, and the last 3260, is thrown after the roll-back.
// The pending edits of the movement's record sets are cancelled on a roll-back.
bool inOneTransaction(const std::function<bool()>& body);

}  // namespace stock
