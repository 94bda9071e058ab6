#pragma once
// The transfer of the reorder suggestions (the list RREAPLST) into purchase
// requests of origin "S" of the purchasing database: each suggested article's
// request is created, or the one that exists brought up to date, with the
// quantity in purchase units, the supplier's tariff, a purchase account found
// from the article code, the article's manager and site. The whole transfer
// is one transaction of the purchasing database: a failure writes nothing.

#include <QDate>
#include <QString>

namespace replenishment {

struct TransferOutcome {
    int creations = 0;
    int updates = 0;
};

// The account of an article: the shortest prefix of TARTI_IMPUT that begins
// its code, "601000" without one.
QString accountOf(const QString& code);

// Writes the requests of every row of RREAPLST; throws std::exception on a
// failure, with nothing written.
TransferOutcome transferSuggestions(const QDate& today, short nbrDec);

// The closing message of a transfer.
QString transferMessage(const TransferOutcome& outcome);

}  // namespace replenishment
