#pragma once
// Benchmarks that compare the data-access layer with raw SQLite open the raw
// side without the layer: this registers the layer's NOCASE (and like, upper,
// lower) on every raw connection, so that both sides read the same index.

#include "platform/db/TextCompare.h"

#include <sqlite3.h>

namespace benchsupport {

struct RawCollation {
    RawCollation() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&registerNoCase)); }
    static int registerNoCase(sqlite3* h, char**, const sqlite3_api_routines*) {
        db::detail::registerTextFunctions(h);
        return SQLITE_OK;
    }
};

}  // namespace benchsupport
