#pragma once
// The end-of-period calculations: for each selected article, over the period,
// the exits S, the mean quantity per receipt U and the value of the receipts,
// the protection stock T, the minimum stock, Wilson's economic quantity and
// the ABC class, stored in the article file with the period.
//
// Every article is computed first, without holding any lock; then the ticked
// fields, the period and the classes are written in one transaction, each
// update setting only those fields. A failure writes nothing.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace replenishment {

// The article criteria; an empty text (or an invalid date) does not select.
struct PeriodCriteria {
    QString artiDeb, artiFin;
    QString type;  // compared upper-cased
    QString user1, user2;
    QDate dateCrea;  // articles created on or after this day
};

// The fields to write; the period is always written.
struct PeriodOptions {
    bool abc = true;
    bool u = true;  // TARTI_U and TARTI_VALU
    bool s = true;
    bool t = true;
    bool stkMin = true;
    bool qteEco = true;
};

struct PeriodOutcome {
    enum class Status { Done, Cancelled, NoArticle };
    Status status = Status::Done;
    std::int32_t processed = 0;  // selected articles computed and written
    std::int32_t fileCount = 0;  // articles of the whole file
};

// Runs the calculation over [first, last], both days whole (last must be
// after first). `goOnWithoutMovements` is asked, before anything is written,
// when the period holds no movement; false cancels. Sets Cout_Passation and
// Taux_Possession from TPASS and TTPEN. Throws std::exception on a failure,
// with nothing written.
PeriodOutcome runPeriodCalculation(db::Database& stock, const QDate& first, const QDate& last,
                                   const PeriodCriteria& criteria, const PeriodOptions& options, short nbrDec,
                                   const std::function<bool()>& goOnWithoutMovements);

// The coverage a TARTI_NRU text asks for: the number it begins with, 0 when
// none does.
double coverageOf(const QString& nru);

}  // namespace replenishment
