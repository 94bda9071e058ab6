#pragma once
// What a query record set learns of its query when it opens on it: the
// statement it reads (the row id put in front when it writes back), its
// columns and the table it writes to. Preparing the query and reading its
// columns' descriptions took longer than reading a screen of its rows, so
// the connection keeps the description for the next set opened on the same
// text, as long as the file's structure stays as it was, and gives it to the
// process's other connections to the file (FileStructure.h). Internal to the
// layer.

#include "Recordset.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace db::detail {

// The query's ORDER BY, when it lists fields only, and whether its keys tell
// every row apart; with where it and the FROM start in the text.
struct QueryOrder {
    std::vector<int> fields;       // the set's fields ordered by; empty otherwise
    std::vector<bool> descending;  // by key of fields
    QString by;                    // as written
    qsizetype orderStart = -1;     // where the ORDER BY starts in the query
    qsizetype fromStart = -1;      // where its FROM starts, when the query can be read narrowed
    bool keysUnique = false;
};

struct QueryDescription {
    QString sql;
    bool withRowid = false;
    std::shared_ptr<const TableMeta> table;  // written back to, or null
    std::vector<Recordset::Column> columns;
    QHash<QString, int> columnByUpperName, columnByName;
    std::vector<bool> typed;  // the column's type is declared
    int queryParams = 0;
    // Read once where the set reads its rows by id (it asks for it first).
    std::optional<QueryOrder> order;
    QString batchSql;  // the statement reading a batch from a row on, as first written
};

}  // namespace db::detail
