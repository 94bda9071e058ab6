/*
 * Reads what the sibling databases reserve or expect for an article and turns it into plain rows,
 * which showReservations can put in a grid. The reservation and incoming lists go through
 * readSource, so one failing source is told to the callback and the others are still read. An
 * empty path in shell stands for an absent sibling and skips its queries. Qte_A_Recevoir works
 * apart, as a single sum whose database errors reach the caller.
 */
#include "stockops/Reservations.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Grid.h"
#include "stockops/ReadOnlyGrids.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include <algorithm>

namespace stockops {

namespace {

using Rows = std::vector<std::vector<db::Value>>;

// The rows of one source, or none after its failure has been told.
Rows readSource(db::Database& database, const QString& sql, const QString& code, const SourceFailure& failed) {
    // A failed source returns the same empty list as one without rows; only the callback tells
    // them apart, and it may be unset.
    try {
        return database.rows(sql, {code});
    } catch (const db::Error& e) {
        if (failed) failed(e);
        return {};
    }
}

// Null counts as 0, so arithmetic on an unfilled quantity column does not fail.
double num(const db::Value& v) { return v.isNull() ? 0.0 : v.toDouble(); }


const QString kSalesJobs = QStringLiteral(
    "SELECT D.TAFS_DETAIL_NUMAFF, D.TAFS_DETAIL_QTERES, A.TAFS_NomClient, D.TAFS_DETAIL_DATLIVR "
    "FROM TAFS_DETAIL D LEFT JOIN TAFS A ON D.TAFS_DETAIL_NUMAFF = A.TAFS_NUMAFF "
    "WHERE D.TAFS_DETAIL_CodArt = ? AND D.TAFS_DETAIL_QTERES <> 0");
const QString kOrderMaterials = QStringLiteral(
    "SELECT O.TOFA_IMPUT, M.TOFA_MAT_QTERES, M.TOFA_MAT_NUMOF, O.TOFA_DEBPREV "
    "FROM TOFA_MAT M LEFT JOIN TOFA O ON M.TOFA_MAT_NUMOF = O.TOFA_NUMOF "
    "WHERE M.TOFA_MAT_CodArt = ? AND M.TOFA_MAT_QTERES <> 0");
// A bill line counts when its multiplier is not 0, or when its job's quantity is 1 and the line is
// marked 'R'. A line without a job row has a Null TAFF_QTE, so it can only pass by its multiplier.
const QString kJobBills = QStringLiteral(
    "SELECT N.TNOM_NUMAFF, N.TNOM_QTE, N.TNOM_MULTR, A.TAFF_NomClient, A.TAFF_DatDepotPrev, A.TAFF_DatDepot, "
    "N.TNOM_Affecte FROM TNOM N LEFT JOIN TAFF A ON N.TNOM_NUMAFF = A.TAFF_NUMAFF "
    "WHERE N.TNOM_CodArt = ? AND ((A.TAFF_QTE = 1 AND N.TNOM_Destocke = 'R') OR N.TNOM_MULTR <> 0)");

// A default ReservationRow is a Separator. It is added only between two non-empty sources, so the
// list neither starts nor ends with one, and an empty source leaves no double gap.
void append(std::vector<ReservationRow>& out, std::vector<ReservationRow>&& rows) {
    if (rows.empty()) return;
    if (!out.empty()) out.push_back(ReservationRow{});
    for (ReservationRow& r : rows) out.push_back(std::move(r));
}

}  // namespace

QString accessFailureText(const db::Error& e) {
    return shell::TRAD(QStringLiteral("Accès aux encours ou au réservé impossible ")) + QStringLiteral("(ERR. ") +
           QString::number(e.number()) + QStringLiteral("): ") + e.description();
}

std::vector<ReservationRow> lireReservations(const QString& code, bool billsByDepositDate, const SourceFailure& failed) {
    std::vector<ReservationRow> out;
    if (!shell::Path_Com.isEmpty()) {
        std::vector<ReservationRow> rows;
        for (const auto& r : readSource(shell::DB_Com, kSalesJobs, code, failed))
            rows.push_back({ReservationRow::SalesJob, r[0], num(r[1]), r[2], r[3], db::Value::null(), false});
        append(out, std::move(rows));
    }
    if (!shell::Path_Prod.isEmpty()) {
        std::vector<ReservationRow> rows;
        // Here the job is the order's TOFA_IMPUT, and the order number takes the place the other
        // two sources give to the customer.
        for (const auto& r : readSource(shell::DB_Prod, kOrderMaterials, code, failed))
            rows.push_back({ReservationRow::OrderMaterial, r[0], num(r[1]), r[2], r[3], db::Value::null(), false});
        append(out, std::move(rows));
    }
    if (!shell::Path_Com.isEmpty()) {
        const QString sql =
            billsByDepositDate ? kJobBills + QStringLiteral(" ORDER BY A.TAFF_DatDepotPrev") : kJobBills;
        std::vector<ReservationRow> rows;
        for (const auto& r : readSource(shell::DB_Com, sql, code, failed)) {
            const double multiplier = num(r[2]);
            // A bill quantity of 2 with multiplier 3 reserves 6; with multiplier 0 or Null the
            // quantity stands alone and reserves 2.
            const double quantity = multiplier != 0 ? multiplier * num(r[1]) : num(r[1]);
            rows.push_back({ReservationRow::JobBill, r[0], quantity, r[3], r[4], r[5], !r[6].isNull() && r[6].toBool()});
        }
        append(out, std::move(rows));
    }
    return out;
}

std::vector<IncomingRow> lireEncours(const QString& code, bool made, double coefficient, const SourceFailure& failed) {
    std::vector<IncomingRow> out;
    // Made articles read manufacturing orders only and never reach the purchase queries. The
    // remainder is floored at 0: an order of 10 with 12 already made is still listed, with
    // quantity 0.
    if (made) {
        if (shell::Path_Prod.isEmpty()) return out;
        // A closing state left Null compares to nothing: such an order is not listed.
        for (const auto& r : readSource(shell::DB_Prod,
                                        QStringLiteral("SELECT TOFA_NUMOF, TOFA_QTE, TOFA_QTEREEL, TOFA_IMPUT, "
                                                       "TOFA_FINPREV FROM TOFA WHERE TOFA_CodArt = ? "
                                                       "AND TOFA_EtatCloture <> 'T'"),
                                        code, failed))
            out.push_back({r[0], std::max(num(r[1]) - num(r[2]), 0.0), r[3], r[4]});
        return out;
    }
    if (shell::Path_Achat.isEmpty()) return out;
    // The join on TCMD_DETAIL_ECH with its IS NULL test keeps only lines that have no schedule,
    // since the next query lists scheduled ones; without it a scheduled line would be counted
    // twice. With 10 ordered, 4 delivered and a coefficient of 12, the row shows 72. The date is
    // the confirmed one, or the order's wished date when that is Null.
    for (const auto& r : readSource(
             shell::DB_Achat,
             QStringLiteral(
                 "SELECT D.TCMD_DETAIL_NumCmde, D.TCMD_DETAIL_QTE, D.TCMD_DETAIL_QTELIVR, C.TCMD_CODFOURN, "
                 "D.TCMD_DETAIL_DATCONFIRM, C.TCMD_DATLIVRSOUH FROM TCMD_DETAIL D "
                 "LEFT JOIN TCMD C ON D.TCMD_DETAIL_NumCmde = C.TCMD_NumCmde "
                 "LEFT JOIN TCMD_DETAIL_ECH E ON E.TCMD_DETAIL_ECH_NumCmde = D.TCMD_DETAIL_NumCmde "
                 "AND E.TCMD_DETAIL_ECH_RefFourn = D.TCMD_DETAIL_RefFourn "
                 "AND E.TCMD_DETAIL_ECH_Codart = D.TCMD_DETAIL_CodArt "
                 "WHERE D.TCMD_DETAIL_CodArt = ? AND D.TCMD_DETAIL_QTELIVR < D.TCMD_DETAIL_QTE "
                 "AND D.TCMD_DETAIL_SOLDE = 0 AND E.TCMD_DETAIL_ECH_NumCmde IS NULL"),
             code, failed))
        out.push_back({r[0], (num(r[1]) - num(r[2])) * coefficient, r[3], r[4].isNull() ? r[5] : r[4]});
    // The code is bound once and used twice through ?1. The test on D.TCMD_DETAIL_CodArt also
    // drops schedule rows whose order line no longer exists, despite the left join.
    for (const auto& r : readSource(
             shell::DB_Achat,
             QStringLiteral(
                 "SELECT D.TCMD_DETAIL_NumCmde, E.TCMD_DETAIL_ECH_QteCmde, E.TCMD_DETAIL_ECH_QteLivr, "
                 "C.TCMD_CODFOURN, E.TCMD_DETAIL_ECH_DATECH FROM TCMD_DETAIL_ECH E "
                 "LEFT JOIN TCMD_DETAIL D ON E.TCMD_DETAIL_ECH_NumCmde = D.TCMD_DETAIL_NumCmde "
                 "AND E.TCMD_DETAIL_ECH_RefFourn = D.TCMD_DETAIL_RefFourn "
                 "AND E.TCMD_DETAIL_ECH_Codart = D.TCMD_DETAIL_CodArt "
                 "LEFT JOIN TCMD C ON D.TCMD_DETAIL_NumCmde = C.TCMD_NumCmde "
                 "WHERE E.TCMD_DETAIL_ECH_Codart = ?1 AND D.TCMD_DETAIL_CodArt = ?1 "
                 "AND E.TCMD_DETAIL_ECH_QteLivr < E.TCMD_DETAIL_ECH_QteCmde"),
             code, failed))
        out.push_back({r[0], (num(r[1]) - num(r[2])) * coefficient, r[3], r[4]});
    return out;
}

void showReservations(ui::Grid& grid, const std::vector<ReservationRow>& rows, bool billJobsInBlue) {
    enum Col { kJob = 1, kQty, kCustomer, kNeeded, kDeposited, kAssigned };
    for (const ReservationRow& r : rows) {
        const int row = appendRow(grid);
        // The row has already been appended, so skipping the rest is what leaves the blank line
        // between sources.
        if (r.source == ReservationRow::Separator) continue;
        setCell(grid, kJob, row, r.job);
        grid.setValue(kQty, row, r.quantity);
        setCell(grid, kCustomer, row, r.customerOrOrder);
        setCell(grid, kNeeded, row, r.neededOn);
        // The last two columns are filled for job bills alone; elsewhere they stay empty rather
        // than showing a false "not assigned".
        if (r.source != ReservationRow::JobBill) continue;
        setCell(grid, kDeposited, row, r.depositedOn);
        grid.setValue(kAssigned, row, r.assigned);
        if (!billJobsInBlue) continue;
        // The colour goes to the grid's current cell, so row and column must be set first.
        grid.setRow(row);
        grid.setCol(kJob);
        grid.setForeColor(Qt::blue);
    }
}

double Qte_A_Recevoir(const QString& code) {
    if (shell::Path_Achat.isEmpty() || !shell::DB_Achat.isOpen()) return 0;
    // Only lines delivered short enter the sum, so an excess on one line does not reduce another:
    // 10 ordered with 4 delivered and 5 ordered with 8 delivered give 6. SUM over no line is Null,
    // read as 0 below.
    const db::Value sum = shell::DB_Achat.scalar(
        QStringLiteral("SELECT SUM(TCMD_DETAIL_Qte - TCMD_DETAIL_QteLivr) FROM TCMD_DETAIL "
                       "WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_QteLivr < TCMD_DETAIL_Qte "
                       "AND TCMD_DETAIL_Solde = 0"),
        {code});
    return sum.isNull() ? 0.0 : sum.toDouble();
}

}  // namespace stockops
