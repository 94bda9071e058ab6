#pragma once
// What the sibling programs hold against an article: the reservations of
// sales job lines, manufacturing-order materials and job bills of
// materials, and the quantities still to come in from open manufacturing
// orders or purchase orders. Each source is read by one keyed query on its
// sibling database; a sibling that is absent is skipped silently.
#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace db { class Error; }
namespace ui { class Grid; }

namespace stockops {

// One reservation row; a separator row stands between two sources.
struct ReservationRow {
    enum Source { SalesJob, OrderMaterial, JobBill, Separator };
    Source source = Separator;
    db::Value job;            // job number, or the job the order is charged to
    double quantity = 0;
    db::Value customerOrOrder;  // the job's customer, or the order number
    db::Value neededOn;
    db::Value depositedOn;    // job bills only
    bool assigned = false;    // job bills only
};

// Called once for each source that fails; the reading goes on with the next one.
using SourceFailure = std::function<void(const db::Error&)>;

// The reservations of the article, sources in their order (sales job lines,
// order materials, job bills), one separator row before a source that
// brings rows after others. Job bills come ordered by their job's planned
// deposit date when `billsByDepositDate`; other rows as the database returns them.
std::vector<ReservationRow> lireReservations(const QString& code, bool billsByDepositDate, const SourceFailure& failed);

// Appends the rows to a grid of six columns: job, quantity, customer or
// order, needed on, deposited on, assigned; the job-bill jobs in blue when
// `billJobsInBlue`. A separator stays an empty row.
void showReservations(ui::Grid& grid, const std::vector<ReservationRow>& rows, bool billJobsInBlue);

// One incoming row of the situation.
struct IncomingRow {
    db::Value order;
    double quantity = 0;
    db::Value supplierOrJob;
    db::Value expectedOn;
};

// What is still to come in: the open manufacturing orders of a made
// article; for any other, the open purchase-order lines without schedule,
// then the open schedule lines, their quantities times `coefficient`.
std::vector<IncomingRow> lireEncours(const QString& code, bool made, double coefficient, const SourceFailure& failed);

// The quantity still to be received on open purchase-order lines, as
// ordered (no unit conversion); 0 when there is none or the purchasing
// database is absent.
double Qte_A_Recevoir(const QString& code);

// "Accès aux encours ou au réservé impossible (ERR. n): description".
QString accessFailureText(const db::Error& e);

}  // namespace stockops
