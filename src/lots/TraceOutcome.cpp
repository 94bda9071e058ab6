/*
 * Builds the messages of a search and runs it so that its work rows are either all kept or all
 * undone.
 */
#include "lots/TraceOutcome.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "shell/Translation.h"

#include <exception>

namespace lots {

QString errorMessage(const QString& description) { return QStringLiteral("Cmd_Imprimer : ") + description; }

QString incoherenceMessage(const QString& codart) {
    return shell::TRAD(QStringLiteral("Attention : incohérence entre les mouvements et la fiche de l'article : ")) + codart;
}

void runSearch(TraceOutcome& out, const std::function<void()>& search) {
    try {
        db::Transaction tx;
        search();
        tx.commit();
    } catch (const db::Error& e) {
        out.failure = e.description();
    } catch (const std::exception& e) {
        out.failure = QString::fromUtf8(e.what());
    }
    // Rows counted before the error were rolled back with the transaction, so the count must not
    // suggest there are any. The messages stay.
    if (out.failed()) out.rows = 0;
}

}  // namespace lots
