#pragma once
// The validation of the counting sheet: each counted line adjusts the stock
// counters of its article, location row or lot by the difference between the
// count and the book quantity, stamps the last inventory date, and journals
// the difference as an inventory entry or exit; the saved entry is cleared.
//
// Every write is made in one transaction of the product database, so that a
// failure leaves the stock as it was; it takes the write lock first, then
// finds each line's row again by its key. The lines that cannot be applied
// (article deleted, location row or lot gone, or already validated for the
// date by another workstation since the sheet was built) are passed over and
// told once the transaction is over. A recount of a line already inventoried
// and a lot line take the difference from their row as it stands under the
// lock, carried to the date: the row ends at the count, once.

#include <QDate>
#include <QString>

namespace movements {

enum class ValidationResult {
    NotDone,  // nothing counted, or a question answered No: nothing written
    Done,     // written
    Failed,   // refused or failed, message shown: nothing written, the counts stay on the sheet
};

// The click of "Enregistrer la saisie en cours" on the sheet of TMP_SAIINV,
// for the inventory date and the chosen site (empty: none), with its two
// questions and its messages.
ValidationResult validateCountingSheet(const QDate& date, const QString& siteCode);

}  // namespace movements
