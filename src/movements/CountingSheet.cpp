#include "movements/CountingSheet.h"

#include "movements/AttachedProduct.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "stock/G_STOCK.h"

namespace movements {

namespace {

// The columns the build fills.
const QString kColumns = QStringLiteral(
    "Codart, libart, codfourn, UNITE, Allee, Poste, LOT, QTEOLD, QTENEW, CQteOld, MultiEmpl, User1, User2");

// An article of the type asked for: the same type exactly, or none at all.
const QString kTypeFilter = QStringLiteral("(?1 = '' OR A.TARTI_TYPE IS NULL OR A.TARTI_TYPE = ?1 COLLATE BINARY)");

// A line is kept when forced, never inventoried, or inventoried before the date.
QString keep(const QString& lastInventory) {
    return QStringLiteral("(?2 <> 0 OR %1 IS NULL OR %1 < ?3)").arg(lastInventory);
}

// Marks a line inventoried on or after the date; its text is written afterwards.
QString inventoried(const QString& lastInventory) {
    return QStringLiteral("CASE WHEN %1 >= ?3 THEN '*' END").arg(lastInventory);
}

// What the entries and exits dated after the inventory day (from ?4, the
// next day, on) added to the line's quantity, among the article's movements
// of the product database `product` that `match` selects.
QString laterEntriesExits(const QString& product, const QString& match) {
    return QStringLiteral(
               "IFNULL((SELECT SUM(CASE M.TMVTS_CODMVT WHEN 'E' THEN M.TMVTS_QTE WHEN 'S' THEN -M.TMVTS_QTE ELSE 0 END) "
               "FROM %1.TMVTS AS M WHERE M.TMVTS_CODART = A.TARTI_CODART AND M.TMVTS_DATE >= ?4%2), 0)")
        .arg(product, match);
}

// A location code's aisle and position as Decode_Emplacement gives them.
QString aisleOf(const QString& code) { return QStringLiteral("trim(substr(IFNULL(%1, ''), 1, 3))").arg(code); }
QString positionOf(const QString& code) { return QStringLiteral("trim(substr(IFNULL(%1, ''), -3))").arg(code); }

// A movement leaving (MAG1, site1) or reaching (MAG2, Site2) the location
// row L of the chosen site (?5).
QString atRow(const QString& site, const QString& mag) {
    return QStringLiteral(" AND M.%1 = ?5 AND %2 = IFNULL(L.TARTI_LOC_Allee, '') COLLATE NOCASE"
                          " AND %3 = IFNULL(L.TARTI_LOC_Poste, '') COLLATE NOCASE AND M.TMVTS_LOT = L.TARTI_LOC_lot")
        .arg(site, aisleOf(QStringLiteral("M.") + mag), positionOf(QStringLiteral("M.") + mag));
}

// The later transfers of a location row: one out of it is added back, one
// into it taken back.
QString laterTransfers(const QString& product) {
    return QStringLiteral(
               "IFNULL((SELECT SUM(CASE WHEN 1 %1 THEN -M.TMVTS_QTE ELSE 0 END + CASE WHEN 1 %2 THEN M.TMVTS_QTE ELSE 0 END) "
               "FROM %3.TMVTS AS M WHERE M.TMVTS_CODART = A.TARTI_CODART AND M.TMVTS_DATE >= ?4 "
               "AND M.TMVTS_CODMVT = 'D'), 0)")
        .arg(atRow(QStringLiteral("TMVTS_site1"), QStringLiteral("TMVTS_MAG1")),
             atRow(QStringLiteral("TMVTS_Site2"), QStringLiteral("TMVTS_MAG2")), product);
}

// The book quantity at the inventory date of a location row L, a lot S and
// an article A: the quantity now less what the later movements brought.
QString locationBook(const QString& product) {
    return QStringLiteral("L.TARTI_LOC_QTE - %1 - %2")
        .arg(laterEntriesExits(product, QStringLiteral(" AND M.TMVTS_CODMVT IN ('E', 'S')") +
                                            atRow(QStringLiteral("TMVTS_site1"), QStringLiteral("TMVTS_MAG1"))),
             laterTransfers(product));
}
QString lotBook(const QString& product) {
    return QStringLiteral("S.TARTIS_QTE - %1").arg(laterEntriesExits(product, QStringLiteral(" AND M.TMVTS_LOT = S.TARTIS_LOT")));
}
QString articleBook(const QString& product) {
    return QStringLiteral("IFNULL(A.TARTI_QTEDISP, 0) + IFNULL(A.TARTI_QTERES, 0) - %1")
        .arg(laterEntriesExits(product, QString()));
}

const QString kArticleFields = QStringLiteral(
    "A.TARTI_CODART, A.TARTI_LIBART, A.TARTI_FOURN, A.TARTI_UNST_LIB, ");
const QString kUserFields = QStringLiteral("IFNULL(A.TARTI_USER1, ''), IFNULL(A.TARTI_USER2, '')");

// One line per location row of the chosen site (every site when none is chosen).
QString locationLines(bool siteChosen) {
    return QStringLiteral(
               "INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(L.TARTI_LOC_Allee, ''), IFNULL(L.TARTI_LOC_Poste, ''), "
               "L.TARTI_LOC_lot, %3, NULL, %4, 1, %5 "
               "FROM %6.TARTI AS A INNER JOIN %6.TARTI_LOC AS L ON L.TARTI_LOC_Codart = A.TARTI_CODART "
               "WHERE %7 AND %8%9 ORDER BY A.TARTI_CODART")
        .arg(kColumns, kArticleFields, locationBook(kProduct), inventoried(QStringLiteral("L.TARTI_LOC_DatDernInv")),
             kUserFields, kProduct, kTypeFilter, keep(QStringLiteral("L.TARTI_LOC_DatDernInv")),
             siteChosen ? QStringLiteral(" AND L.TARTI_LOC_Site = ?5") : QString());
}

// An article with location rows anywhere is counted by them alone.
const QString kNoLocation = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM %1.TARTI_LOC AS X WHERE X.TARTI_LOC_Codart = A.TARTI_CODART)");

// One line per lot numbered 0 or above, for the articles without location rows.
QString lotLines() {
    return QStringLiteral(
               "INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(A.TARTI_ALLEE, ''), IFNULL(A.TARTI_POSTE, ''), "
               "S.TARTIS_LOT, %3, NULL, %4, 2, %5 "
               "FROM %6.TARTI AS A INNER JOIN %6.TARTIS AS S ON S.TARTIS_CODART = A.TARTI_CODART "
               "WHERE S.TARTIS_LOT >= 0 AND %7 AND %8 AND %9 ORDER BY A.TARTI_CODART, S.TARTIS_LOT")
        .arg(kColumns, kArticleFields, lotBook(kProduct),
             inventoried(QStringLiteral("A.TARTI_DatDernInv")), kUserFields, kProduct, kTypeFilter,
             kNoLocation.arg(kProduct), keep(QStringLiteral("A.TARTI_DatDernInv")));
}

// One line for each other article.
QString articleLines(bool lots) {
    const QString noLots = lots ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1.TARTIS AS S WHERE "
                                                 "S.TARTIS_CODART = A.TARTI_CODART AND S.TARTIS_LOT >= 0)")
                                      .arg(kProduct)
                                : QString();
    return QStringLiteral(
               "INSERT INTO main.TMP_SAIINV (%1) SELECT %2 IFNULL(A.TARTI_ALLEE, ''), IFNULL(A.TARTI_POSTE, ''), 0, "
               "%3, NULL, %4, 0, %5 FROM %6.TARTI AS A "
               "WHERE %7 AND %8%9 AND %10 ORDER BY A.TARTI_CODART")
        .arg(kColumns, kArticleFields, articleBook(kProduct), inventoried(QStringLiteral("A.TARTI_DatDernInv")),
             kUserFields, kProduct, kTypeFilter, kNoLocation.arg(kProduct), noLots,
             keep(QStringLiteral("A.TARTI_DatDernInv")));
}

}  // namespace

long long buildCountingSheet(const SheetChoices& c) {
    const shell::ParamGBlock& p = shell::ParamG;
    // The movements are read through the article's index, newest first.
    if (stock::RS_TMVTS && stock::RS_TMVTS->index() != QLatin1String("NTX_CODART"))
        stock::RS_TMVTS->setIndex(QStringLiteral("NTX_CODART"));
    const db::Params params{c.type.trimmed().toUpper(), c.force ? 1 : 0, db::Value(c.date),
                            db::Value(c.date.addDays(1)), c.siteCode};
    AttachedProduct product;
    db::idleFreeLocks();
    db::Transaction tx;
    db::Database& local = shell::DB_Local;
    local.execute(QStringLiteral("DELETE FROM main.TMP_SAIINV"));
    local.execute(locationLines(!c.siteCode.isEmpty()), params, db::Exec::FailOnError);
    if (p.Par_GestLots) local.execute(lotLines(), params, db::Exec::FailOnError);
    local.execute(articleLines(p.Par_GestLots), params, db::Exec::FailOnError);
    // Lines already inventoried show their book quantity as text.
    for (const auto& r : local.rows(QStringLiteral("SELECT rowid, QTEOLD FROM main.TMP_SAIINV WHERE CQteOld IS NOT NULL")))
        local.execute(QStringLiteral("UPDATE main.TMP_SAIINV SET CQteOld = ? WHERE rowid = ?"),
                      {services::Format_Qte(r[1], p.Par_NBRDEC), r[0]}, db::Exec::FailOnError);
    const long long examined = local.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.TARTI AS A WHERE %2")
                                                .arg(kProduct, kTypeFilter),
                                            params).num();
    tx.commit();
    return examined;
}

double bookQuantityAt(const QDate& date, const QString& siteCode, SheetLineKind kind, const QString& codart, int lot,
                      const db::Value& locationRow) {
    const QString main = QStringLiteral("main");
    // The parameters of the sheet's build, the article and the row's key after them.
    db::Params params{db::Value::null(), db::Value::null(), db::Value(date), db::Value(date.addDays(1)), siteCode,
                      codart};
    if (kind != ArticleLine) params.push_back(kind == LocationLine ? locationRow : db::Value(lot));
    QString sql;
    switch (kind) {
    case LocationLine:
        sql = QStringLiteral("SELECT %1 FROM main.TARTI AS A INNER JOIN main.TARTI_LOC AS L "
                             "ON L.TARTI_LOC_Codart = A.TARTI_CODART WHERE A.TARTI_CODART = ?6 AND L.rowid = ?7")
                  .arg(locationBook(main));
        break;
    case LotLine:
        sql = QStringLiteral("SELECT %1 FROM main.TARTI AS A INNER JOIN main.TARTIS AS S "
                             "ON S.TARTIS_CODART = A.TARTI_CODART WHERE A.TARTI_CODART = ?6 AND S.TARTIS_LOT = ?7")
                  .arg(lotBook(main));
        break;
    default:
        sql = QStringLiteral("SELECT %1 FROM main.TARTI AS A WHERE A.TARTI_CODART = ?6")
                  .arg(articleBook(main));
        break;
    }
    const db::Value book = shell::DB_Stock.scalar(sql, params);
    if (book.isNull()) throw db::Error::make(db::err::RecordDeleted, codart);
    return book.num();
}

bool savedEntryExists(const QDate& date) {
    return shell::DB_Stock
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TSAVEINV WHERE DATINV >= ? AND DATINV < ?"),
                       {db::Value(date), db::Value(date.addDays(1))})
               .num() > 0;
}

}  // namespace movements
