#pragma once
// What a query record set learns of its query when it opens on it: the
// statement it reads (the row id put in front when it writes back), its
// columns and the table it writes to. Preparing the query and reading its
// columns' descriptions took longer than reading a screen of its rows, so
// the connection keeps the description for the next set opened on the same
// text, as long as the file's structure stays as it was. Internal to the layer.

#include "Recordset.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace db::detail {

struct QueryDescription {
    QString sql;
    bool withRowid = false;
    std::shared_ptr<const TableMeta> table;  // written back to, or null
    std::vector<Recordset::Column> columns;
    QHash<QString, int> columnByUpperName, columnByName;
    std::vector<bool> typed;  // the column's type is declared
    int queryParams = 0;
};

}  // namespace db::detail
