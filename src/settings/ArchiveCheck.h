#pragma once
// The check of an archive's movements before any of them is restored: the
// file, its table and columns, and every row read as the product database
// would have to take it.

#include "platform/db/Database.h"

#include <QString>

namespace settings {

// What is wrong with the archive attached to `product` under `alias`, in
// French, naming the row and the column; empty when every row can be
// restored as it stands (an empty table included). Throws the layer's error
// when the file cannot be read.
QString archiveDefect(db::Database& product, const QString& alias);

}  // namespace settings
