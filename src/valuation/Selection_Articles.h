#pragma once
// The article selection shared by the mass operations on the article file:
// a code range, the stock unit, the type and sub-type, a supplier and the
// first three free fields. Selection_Articles turns the criteria of one
// window into the query on TARTI (every typed value a bound parameter) and,
// for the cost-price window, into the text that describes them on the report.

#include "platform/db/Database.h"

#include <QString>

namespace valuation {

// The four windows that select articles this way; each has its own fields,
// extra condition and entry behaviour (SelectionFrame.h).
enum class SelectionVariant { FMAJPDR, FMAJPDV, FGestLots, FCALDEPREC };

// The criteria boxes as typed; a box the window lacks stays empty.
struct SelectionCriteria {
    QString artiDeb, artiFin;
    QString unite, type, sousType;
    QString fourn;
    QString user1, user2, user3;
};

struct ArticleSelection {
    QString sql;       // select * from TARTI [where ...]
    db::Params params; // the values of its ? in order
    QString text;      // the criteria in words; empty for the windows that do not print them
};

// The code bounds as the criteria show them: the start code filled with
// blanks to 20 characters, the end code with letters z.
QString startBound(const QString& code);
QString endBound(const QString& code);

// labels: the captions of the three free fields (Par_LABART1 to 3).
ArticleSelection Selection_Articles(SelectionVariant variant, const SelectionCriteria& criteria,
                                    const QString (&labels)[3]);

}  // namespace valuation
