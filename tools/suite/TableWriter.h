#pragma once
// Appends rows to one table with one statement text, so that the data
// layer's cache of prepared statements serves every row.

#include "platform/db/Database.h"

#include <initializer_list>

namespace suite {

class TableWriter {
public:
    TableWriter(db::Database& d, const char* table, std::initializer_list<const char*> columns);
    void add(const db::Params& values) { db_.execute(sql_, values, db::Exec::FailOnError); }

private:
    db::Database& db_;
    QString sql_;
};

}  // namespace suite
