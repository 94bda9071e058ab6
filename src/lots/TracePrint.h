#pragma once
// The end of a traceability search, shared by both windows: the messages
// the search met, the partner names, then the report through the viewer.

#include "lots/TraceOutcome.h"
#include "lots/TraceWork.h"

#include <QString>
#include <optional>

namespace lots {

// The report's title as a quoted literal: a quote typed into the title is
// doubled, so that the title stays one text whatever was typed.
QString quotedTitle(const QString& title);

// Shows the search's messages, each in its own box, then the failure that
// stopped it, if any ("Cmd_Imprimer : " and its description). Returns
// whether the report can go on: no failure and at least one row.
bool tellOutcome(const TraceOutcome& out);

// Names the partners of the rows, as one transaction of the local work
// database; false (after telling the failure) when it fails.
bool nameRows(const Partner& partner);

// Hands the rows of TMP_IMP_TRACE to the viewer: the template chosen by
// prefix, formula 1 the quoted title, formula 2 the quantity decimals,
// location 1 the local work database, `mode` the output mode.
void printTrace(const QString& prefix, const QString& title, int mode);

}  // namespace lots
