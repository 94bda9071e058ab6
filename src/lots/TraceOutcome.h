#pragma once
// What a traceability search hands back to its window: the messages met on
// the way, shown once its work rows are written, and how it ended.

#include <QString>
#include <QStringList>
#include <functional>

namespace lots {

struct TraceOutcome {
    QStringList messages;  // in the order met, each shown in its own box
    QString failure;       // the description of the error that stopped the search, "" when none
    long long rows = 0;    // rows of TMP_IMP_TRACE

    bool failed() const { return !failure.isEmpty(); }
};

// "Cmd_Imprimer : " followed by the description of an error.
QString errorMessage(const QString& description);

// The warning about a movement whose article is not in the article file.
QString incoherenceMessage(const QString& codart);

// Runs a search as one transaction of the local work database: on an
// unexpected error the transaction is rolled back and the error's
// description kept as the failure.
void runSearch(TraceOutcome& out, const std::function<void()>& search);

}  // namespace lots
