#pragma once
// How article codes compare. Codes are unique without regard to letter case
// (the files' text columns compare case-blind), so two codes that differ
// only in case name one article: every place that compares codes in code
// compares them as the database does (case folded, accented letters too,
// trailing blanks ignored).

#include <QString>

namespace services {

// Whether `a` and `b` name the same article.
bool sameCode(const QString& a, const QString& b);

// The key under which a code is kept in hash tables and sets: two codes have
// the same key exactly when they name the same article.
QString codeKey(const QString& code);

}  // namespace services
