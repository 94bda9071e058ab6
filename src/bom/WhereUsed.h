#pragma once
// Where an article is used: the parents of its links, then their own
// parents, depth first up to the tops of every chain. Each link gives one
// row, so an article used in several chains appears once per chain. The
// walk writes nothing and shows no box.

#include "platform/db/Database.h"

#include <QString>
#include <optional>
#include <vector>

namespace bom {

struct WhereUsedRow {
    int level = 0;
    QString code, libelle, unite;
    QString debApplic, finApplic;  // "dd/mm/yyyy", empty when the link has none
};

struct WhereUsed {
    bool used = false;  // the article is the component of at least one link
    std::vector<WhereUsedRow> rows;
    QString stop;  // why the walk stopped early (loop, depth, failure)
    bool beep = false;
};

// The parents of `code`, their rows down to `levelLimit`
// (every level when there is none); deeper levels are walked all the same.
WhereUsed whereUsed(db::Database& base, const QString& code, std::optional<int> levelLimit);

// The text of a row's first column: the level, the code and its label.
QString whereUsedText(const WhereUsedRow& row);

// The deepest level shown for the level field's text (its leading number);
// nothing when the field is empty.
std::optional<int> whereUsedLimit(const QString& text);

}  // namespace bom
