#pragma once
// The values the stock engine and the writers below the windows take: a
// quantity, price or coefficient is a finite number no larger than the
// windows' grids allow, which the stored fields hold exactly with the
// firm's decimals; a movement date is a date within the years the program
// works in. Code paths below the windows are refused what is not sound,
// with a message, before anything is written.
#include <QDate>
#include <QString>
#include <optional>

namespace stock {

// The largest quantity, price or coefficient, either sign.
constexpr double kValueLimit = 999999999.0;

// Whether x is finite and within +/-kValueLimit.
bool soundValue(double x);

// The first and last days a movement may carry.
QDate firstMovementDate();
QDate lastMovementDate();

// An entry reads the block's price; an exit does not.
enum class MovementKind { Entry, Exit };

// Why the movement parameter block cannot be posted (a quantity or, for an
// entry, a price that is not a sound value; a date missing or out of
// range), or nothing.
std::optional<QString> unsoundMovement(MovementKind kind);

// unsoundMovement() told through the engine's message box, naming the
// article: false when the movement is refused.
bool movementValuesSound(MovementKind kind);

}  // namespace stock
