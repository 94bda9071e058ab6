#pragma once
// The replacement of one component article in every bill that uses it: at
// once (the old link becomes the first replacement article) or from a date
// (the old link ends the day before, the replacement articles start on it);
// with no replacement article, the component leaves every bill.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bom {

// A replacement article and its quantity per 1 of the old component.
struct ReplacementRow {
    QString code;
    double factor = 0;
};

// What a run wrote and what it has to tell, in the order it is told.
struct ReplacementResult {
    bool noOldLink = false;  // the old code is nobody's component: nothing written
    QStringList messages;    // existing links and refused loops
    int replaced = 0;        // old links replaced
    int created = 0;         // dated: old links given their replacements
};

// Deletes the component from every bill, every variant and date; the number of links deleted.
long long removeComponent(db::Database& base, const QString& oldCode);

// Replaces the old component in every bill, in one transaction: the whole
// run is written or, on a database error (thrown), nothing of it. With a
// date the old links end the day before and the replacements start on it.
// No replacement article is put under a parent that it holds, however deep,
// or that it is.
ReplacementResult replaceComponent(db::Database& base, const QString& oldCode, const std::vector<ReplacementRow>& rows,
                                   const std::optional<QDate>& date);

}  // namespace bom
