#pragma once
// The stock engine's shared record sets on the product database, the
// procedure that opens them and re-reads the stock parameters, and the
// writer of one movement row.
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QString>
#include <memory>

namespace stock {

extern std::unique_ptr<db::Recordset> RS_TARTI;        // TARTI on PrimaryKey; open = shared sets open
extern std::unique_ptr<db::Recordset> RS_TFAM;         // TFAM on PrimaryKey
extern std::unique_ptr<db::Recordset> RS_TFAM_DETAIL;  // TFAM_DETAIL on PrimaryKey
extern std::unique_ptr<db::Recordset> RS_TMVTS;        // TMVTS, no index
extern std::unique_ptr<db::Recordset> RS_TARTIS;       // TARTIS on PrimaryKey; none without lots

// Opens the shared record sets and re-reads the stock parameters; returns
// true at once when RS_TARTI is already open. Shows its own messages.
bool Ouvre_Tables_Stock();

// Appends one movement row to rs and saves it. On failure shows its message
// (once the entry's transaction is over) and returns false (nothing of the
// row is written), so that an entry can undo what it wrote before.
bool CREA_MVT(db::Recordset& rs, const QString& codart, const QString& codmvt, double qte, double pu,
              const QDateTime& date, const QString& imp1, const QString& imp2, int lot, const QString& nature);

// Points the movement block at the shared record sets and stands the
// article set on `codart`, as a caller does before an entry or an exit
// (MvtParams.Mvt_Codart and the rest are the caller's to fill).
void useSharedRecordsets(const QString& codart);

// Closes the shared record sets; for test fixtures.
void resetStockTables();

}  // namespace stock
