#pragma once
// The buffer-stock refill of one article: the share of its physical stock put
// out at free disposal grows by a quantity (or shrinks, for a negative one),
// and the refill is journalled as a movement "T".
#include <QDateTime>
#include <QString>

namespace stockops {

struct RefillResult {
    enum Outcome { Done, TooMuch, Deleted, Failed };
    Outcome outcome = Failed;
    double proposed = 0;    // TooMuch: the largest quantity that fits (physical - buffer)
    int errorNumber = 0;    // Failed: the database error
    QString errorText;
};

// Reads the article's buffer and physical stock as stored, refuses a buffer
// above the physical stock, else writes the new buffer into TARTI_STKTAMP
// through the engine's article record set and appends the "T" row, as one
// whole. A row changed or a database locked by another workstation is read
// again and tried anew. Shows nothing: the caller speaks once it is over.
RefillResult Remise_En_Tampon(const QString& code, double quantity, const QDateTime& date);

}  // namespace stockops
