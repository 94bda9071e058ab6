#pragma once
// Removal of an article's empty lots inside a movement's transaction.
#include <QString>

namespace stock {

// Deletes the article's lots holding 0 below its highest lot up to
// kLotLimit, which carries the sequence on, in one statement. Unlike
// DELETE_LOT0 it shows nothing: an error is thrown, so that the movement
// it belongs to is rolled back whole.
void deleteEmptyLots(const QString& code);

}  // namespace stock
