#pragma once
// One stock operation written as a whole, tried again while another
// workstation holds the database.
#include <QElapsedTimer>
#include <functional>
#include <optional>

namespace stock {

// Tries of an operation whose database stayed locked by another
// workstation (error 3260).
inline constexpr int kLockedAttempts = 5;

// The whole wait of one stock operation for a database that another
// workstation holds, all its tries together.
inline constexpr int kLockedWaitMs = 20000;

// The wait of one stock operation while another workstation holds the
// product database: a try refused with 3260 is made again while the
// operation has waited less than kLockedWaitMs, each try waiting at most
// the connection's busy wait and what remains of kLockedWaitMs. The
// connection gets its own busy wait back at the end.
class LockedWait {
public:
    LockedWait();
    ~LockedWait();
    LockedWait(const LockedWait&) = delete;
    LockedWait& operator=(const LockedWait&) = delete;

    // After a try refused with 3260: whether to make another, whose wait is
    // then cut to what remains.
    bool tryAgain();

private:
    int busyWaitMs_ = 0;  // the connection's own
    int tries_ = 1;
    QElapsedTimer clock_;
};

// Runs `body` in a transaction: committed when it returns true, rolled back
// when it returns false or throws. When the database is locked (3260, also
// at the commit), the try is rolled back whole and made again while the
// LockedWait allows it, the messages of the given-up try dropped. Every
// other database error, and the last 3260, is thrown after the roll-back.
// The pending edits of the movement's record sets are cancelled on a roll-back.
bool inOneTransaction(const std::function<bool()>& body);

}  // namespace stock
