/*
 * Finds a movement's article row again by its code, first through the current row and then through
 * the key, and words the message for a lost article.
 */
#include "stock/ArticleAgain.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Workspace.h"
#include "shell/Translation.h"

namespace stock {

bool readArticleAgain(db::Recordset& rs, const QString& code) {
    if (rs.hasCurrent()) {
        try {
            // Setting the bookmark to itself rereads the row from the file. A row deleted
            // meanwhile raises RecordDeleted, which leads on to the seek; other errors reach the
            // caller.
            rs.setBookmark(rs.bookmark());
            if (db::equalNoCase(rs[QStringLiteral("TARTI_CODART")].str(), code)) return true;
        } catch (const db::Error& e) {
            if (e.number() != db::err::RecordDeleted) throw;
        }
    }
    rs.seek(QStringLiteral("="), {code});
    db::idleFreeLocks();
    return !rs.noMatch();
}

QString articleGoneText(const QString& code) {
    return shell::TRAD(QStringLiteral("L'article ")) + code + shell::TRAD(QStringLiteral(" n'existe plus"));
}

}  // namespace stock
