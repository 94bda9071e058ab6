/*
 * Reads and writes the location rows of an article by SQL on DB_Stock. locationRows copies them
 * together with their rowid, and the update and the delete find the row again by that rowid. A
 * LocationRow handed back for writing must therefore come from such a read and not from a row
 * deleted since.
 */
#include "stock/LocationRows.h"

#include "platform/db/Database.h"
#include "shell/Globals.h"

namespace stock {

using shell::DB_Stock;

std::vector<LocationRow> locationRows(const QString& codart) {
    std::vector<LocationRow> rows;
    DB_Stock.eachRow(
        QStringLiteral("SELECT rowid, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE "
                       "FROM TARTI_LOC WHERE TARTI_LOC_Codart = ? ORDER BY TARTI_LOC_Site, rowid"),
        {codart}, [&rows](const std::vector<db::Value>& v) {
            LocationRow& r = rows.emplace_back();
            r.rowid = v[0].toInt64();
            // Kept apart because r.site holds the same empty text for a Null as for a stored empty
            // site.
            r.siteNull = v[1].isNull();
            r.site = v[1].str();
            r.allee = v[2].str();
            r.poste = v[3].str();
            r.lot = int(v[4].num());
            r.qte = v[5].num();
        });
    return rows;
}

void addLocationRow(const QString& codart, const QString& site, const QString& allee, const QString& poste, int lot,
                    double qte) {
    DB_Stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                    "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
                     {codart, site, allee, poste, lot, qte}, db::Exec::FailOnError);
}

void addToLocationRow(const LocationRow& row, double qte, bool fillPlace, const QString& allee, const QString& poste) {
    // Judged on the place as it was read into row. A row with an aisle but no position keeps both
    // as they are and only its quantity changes.
    if (fillPlace && row.allee.isEmpty() && row.poste.isEmpty()) {
        DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ?, TARTI_LOC_Allee = ?, "
                                        "TARTI_LOC_Poste = ? WHERE rowid = ?"),
                         {qte, allee, poste, row.rowid}, db::Exec::FailOnError);
    } else {
        // The sum is made by the database: if row was read with 10 and the table now holds 8, a
        // qte of -3 leaves 5, not 7.
        DB_Stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE + ? WHERE rowid = ?"),
                         {qte, row.rowid}, db::Exec::FailOnError);
    }
}

void deleteLocationRow(const LocationRow& row) {
    DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC WHERE rowid = ?"), {row.rowid}, db::Exec::FailOnError);
}

}  // namespace stock
