/*
 * Applies a stock entry to its article row: it finds the row by code, checks the negative-stock
 * rule, then computes quantity, average cost and sales prices in one edit. The calling entry runs
 * it first in its transaction and writes its other rows only when it returns true. All inputs come
 * from MvtParams and ParamG, and the physical stock before the entry goes back through the out
 * parameter. One write conflict is settled here by reading the row again; a lock or a second
 * failure is thrown to the caller.
 */
#include "stock/ST_MAJIN_TARTI.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "stock/ArticleAgain.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/HeldMessages.h"
#include "stock/MvtParams.h"
#include <cmath>

namespace stock {

using shell::ParamG;
using shell::TRAD;

// Rounding also removes the residue of binary sums: 0.1 + 0.2 at two decimals is stored as 0.3, so
// it does not build up in the stock.
double roundQuantity(double x, int n) {
    const double p = std::pow(10.0, n);
    return std::round(x * p) / p;
}

// Example: 10 at 5.00 plus 5 at 8.00 gives (50 + 40) / 15 = 6.00. With no stock before, or a
// negative one, there is nothing to weigh and the entry's price becomes the cost. A negative entry
// that leaves nothing keeps the old cost, which also avoids dividing by zero.
double newAverageCost(double oldPmp, double stockBefore, double qte, double pu, int decimals) {
    const double stockAfter = stockBefore + qte;
    double pmp;
    if (stockBefore <= 0)
        pmp = pu;
    else if (stockAfter > 0)
        pmp = (oldPmp * stockBefore + pu * qte) / stockAfter;
    else
        pmp = oldPmp;
    const db::Currency c = db::Currency::fromDouble(pmp);
    if (decimals == 2) {
        // floor(units / 100 + 0.5) on the exact fixed-point amount
        std::int64_t u = c.units + 50;
        // Units are ten-thousandths: 1.2350 is 12350, plus 50 makes 12400, giving 124 hundredths,
        // or 1.24.
        std::int64_t q = u / 100;
        // Integer division truncates toward zero, so negative amounts need one less to get the
        // floor: -1.2360 gives -12310, then -123, corrected to -124.
        if (u % 100 != 0 && u < 0) --q;
        return double(q) / 100.0;
    }
    return services::Arrondi(c.toDouble(), decimals);
}

namespace {

QString code() { return MvtParams.Mvt_Codart; }

void refuse(const QString& text) { say(text); }

// One attempt from the start of the edit; false when refused.
bool applyEntry(db::Recordset& rs, double* stockBeforeOut) {
    rs.edit();
    const double oldPmp = rs[QStringLiteral("TARTI_PMP")].value().toCurrency().toDouble();
    const double dispo = rs[QStringLiteral("TARTI_QTEDISP")].toDouble();
    const double reserve = rs[QStringLiteral("TARTI_QTERES")].toDouble();
    // Physical stock is available plus reserved; an entry changes only the available part.
    const double stockBefore = dispo + reserve;
    const double newDispo = roundQuantity(dispo + MvtParams.Mvt_Qte, ParamG.Par_NBRDEC);

    const db::Value stkneg = rs[QStringLiteral("TARTI_STKNEG")].value();
    const bool negativeAllowed = !stkneg.isNull() && stkneg.toBool();
    // The rule looks at physical stock, so available may go below zero while reserved stock covers
    // it: 2 available and 3 reserved accept -4 but refuse -6. A NULL flag means not allowed.
    if (!negativeAllowed && newDispo + reserve < 0) {
        rs.cancelUpdate();
        refuse(TRAD(QStringLiteral("Stock physique négatif non autorisé pour l'article ")) + code());
        return false;
    }

    const double pmp = newAverageCost(oldPmp, stockBefore, MvtParams.Mvt_Qte, MvtParams.Mvt_PU, ParamG.Par_NBRDEC_MONTANT);
    rs[QStringLiteral("TARTI_PMP")] = pmp;
    rs[QStringLiteral("TARTI_QTEDISP")] = newDispo;

    // A zero cost leaves the sales prices as they are, as does a zero coefficient for its own
    // price. The coefficients are percentages: a cost of 10 with 50 and 10 gives 10 * 1.5 * 1.1 =
    // 16.50.
    if (pmp != 0) {
        const double coefu1 = rs[QStringLiteral("TARTI_COEFU1")].num();
        const double coefu2 = rs[QStringLiteral("TARTI_COEFU2")].num();
        const double frais = rs[QStringLiteral("TARTI_COEFFRG")].num();
        if (coefu1 != 0)
            rs[QStringLiteral("TARTI_PVU1")] = services::Arrondi(pmp * (1 + coefu1 / 100) * (1 + frais / 100), 2);
        if (coefu2 != 0)
            rs[QStringLiteral("TARTI_PVU2")] = services::Arrondi(pmp * (1 + coefu2 / 100) * (1 + frais / 100), 2);
    }
    rs.update();
    // Set only after the update succeeded, so the caller gets the stock the entry was really
    // applied to.
    if (stockBeforeOut) *stockBeforeOut = stockBefore;
    return true;
}

}  // namespace

bool ST_MAJIN_TARTI(double* stockBefore) {
    db::Recordset* rs = MvtParams.Mvt_RS_TARTI;
    if (!rs) throw db::Error::make(db::err::ObjectNotSet);
    rs->seek(QStringLiteral("="), {code()});
    db::idleFreeLocks();
    if (rs->noMatch()) {
        refuse(articleGoneText(code()));
        return false;
    }
    // Two passes at most: applyEntry recomputes everything from the row read again, and any error
    // of the second pass is thrown.
    for (int attempt = 0;; ++attempt) {
        try {
            return applyEntry(*rs, stockBefore);
        } catch (const db::Error& e) {
            if (rs->editMode() != db::EditMode::None) rs->cancelUpdate();
            if (attempt > 0 || e.number() == db::err::Locked) throw;  // for the entry to deal with
            if (e.number() == db::err::ChangedByOther) {
                // Read the row again: the change may have been a new code,
                // and the movement's rows are written under this one.
                if (readArticleAgain(*rs, code())) continue;
                refuse(articleGoneText(code()));
                return false;
            }
            if (e.number() == db::err::RecordDeleted) {
                refuse(QStringLiteral("ST_MAJIN_TARTI, ") +
                       TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
                return false;
            }
            // Any other error of the first pass ends as a message and false, so the entry is
            // rolled back without a new try.
            refuse(QStringLiteral("ST_MAJIN_TARTI, Err. n° ") + QString::number(e.number()) +
                   TRAD(QStringLiteral(" lors de la mise à jour de l'article")) + QStringLiteral("\r\n") +
                   e.description());
            return false;
        }
    }
}

}  // namespace stock
