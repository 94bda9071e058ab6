#pragma once
// The article row of a movement read again after another workstation
// changed it: that workstation may have given the row another code.
#include <QString>

namespace db {
class Recordset;
}

namespace stock {

// Stands `rs` (a table record set of TARTI on its primary key) on the row of
// article `code` as it is in the file now: the current row read again when
// it still carries that code, else the row that now holds the code. False,
// with no current row, when no row holds the code any more (the article was
// renamed or deleted meanwhile).
bool readArticleAgain(db::Recordset& rs, const QString& code);

// "L'article <code> n'existe plus": the engine's refusal of a movement on an
// article that has no row under its code.
QString articleGoneText(const QString& code);

}  // namespace stock
