/*
 * Turns lot management on or off for a selection of articles, all or none. The selection's text is
 * narrowed and then rewritten to fetch just the columns the run needs; each article is then
 * updated in turn, with its code kept at hand so that a failure can name it.
 */
#include "lots/LotSwitchRun.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

namespace lots {

// The condition goes at the very end, so the text must not already carry an order by. An article
// whose mark is null counts as not managed.
void keepManagedByLots(valuation::ArticleSelection& selection, bool managed) {
    const QString condition = managed ? QStringLiteral("COALESCE(TARTI_GESTLOTS, 0) <> 0")
                                      : QStringLiteral("COALESCE(TARTI_GESTLOTS, 0) = 0");
    selection.sql += (selection.sql.contains(QStringLiteral(" where ")) ? QStringLiteral(" and ") : QStringLiteral(" where ")) +
                     condition;
}

LotSwitchOutcome switchLots(db::Database& stock, const valuation::ArticleSelection& selection, bool on, bool lotsOn) {
    QString current;
    try {
        db::Transaction tx;
        // The write lock first: no other workstation changes the articles
        // or their lots between their reading and this run's writes.
        stock.lockForWrite();
        QString sql = selection.sql;
        // The text must contain exactly this select, since the loop reads its columns by position.
        sql.replace(QStringLiteral("select * from TARTI"),
                    QStringLiteral("select TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, "
                                   "EXISTS (SELECT 1 FROM TARTIS WHERE TARTIS_CODART = TARTI_CODART) from TARTI"));
        const auto rows = stock.rows(sql, selection.params);
        if (rows.empty()) return LotSwitchOutcome::Empty;
        // The lot table is there only while lots are managed.
        if (!lotsOn) throw db::Error::make(db::err::ObjectNotSet);
        for (const auto& r : rows) {
            current = r[0].str();
            // With 12 available and 3 reserved, lot 0 receives 15. An article that already has a
            // lot keeps its lots and only gets the mark.
            if (on && r[3].num() == 0)
                stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, 0, ?)"),
                              {current, r[1].num() + r[2].num()}, db::Exec::FailOnError);
            if (!on) stock.execute(QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ?"), {current}, db::Exec::FailOnError);
            stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_GESTLOTS = ? WHERE TARTI_CODART = ?"), {on, current},
                          db::Exec::FailOnError);
        }
        tx.commit();
        return LotSwitchOutcome::Done;
    } catch (const db::Error& e) {
        throw LotSwitchFailure{current, e};
    }
}

}  // namespace lots
