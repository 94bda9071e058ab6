#pragma once
// The two halves of an exit over lots and locations, so that the exit can
// take the user's choice before it writes anything and then write every row
// in one transaction.
#include "platform/db/Error.h"
#include <QString>

namespace stock {

// Lists the candidates of MvtParams' exit and leaves in Lots_Choix the
// quantity to take from each: the whole exit for a lone candidate (or for
// a line made when there is none), the user's choice with two or more.
// False when nothing is to be taken (choice abandoned) or the list failed.
bool chooseExitLots();

// Writes the rows of the exit (from Lots_Choix, chosen before) or of the
// return at unit value `price`; stockBefore is the article's physical stock
// before the movement. False, after its message, when a return meets a lot
// whose earlier exits add up to less than zero; the caller rolls back and
// shows the held message. Database errors are thrown.
bool writeExitOverLots(double price, double stockBefore);

// The message shown for an error of the exit over lots.
QString exitOverLotsError(const db::Error& e);

}  // namespace stock
