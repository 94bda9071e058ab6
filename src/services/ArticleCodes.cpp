#include "services/ArticleCodes.h"

#include "platform/db/TextCompare.h"

namespace services {

bool sameCode(const QString& a, const QString& b) { return db::equalNoCase(a, b); }

QString codeKey(const QString& code) {
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' ')) --n;
    // Folded one code unit at a time, as the database's comparison folds them.
    QString key(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) key[i] = code.at(i).toCaseFolded();
    return key;
}

}  // namespace services
