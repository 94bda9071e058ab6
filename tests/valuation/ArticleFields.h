#pragma once
// Article rows of the product database set and read field by field.

#include "shell/Globals.h"

#include <utility>
#include <vector>

namespace valuationtest {

using Fields = std::vector<std::pair<const char*, db::Value>>;

// Sets the fields of an existing article.
inline void setFields(const QString& code, const Fields& fields) {
    for (const auto& [name, value] : fields)
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(QString::fromLatin1(name)),
                                {value, code}, db::Exec::FailOnError);
}

inline db::Value field(const QString& code, const char* name) {
    return shell::DB_Stock.scalar(QStringLiteral("SELECT %1 FROM TARTI WHERE TARTI_CODART = ?").arg(QString::fromLatin1(name)),
                                  {code});
}

}  // namespace valuationtest
