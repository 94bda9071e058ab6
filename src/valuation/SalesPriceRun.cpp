#include "valuation/SalesPriceRun.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "valuation/Prices.h"

namespace valuation {

namespace {

enum { kCode, kPmp, kCoefFrg, kPvu1, kPvu2, kCoefU1, kCoefU2 };

struct Article {
    QString code;
    db::Value pmp, coefFrg, pvu[2], coefU[2];
};

// Strict read of a figure the run computes with: Null stops it.
double figure(const db::Value& v) { return v.toDouble(); }

void apply(Article& a, const SalesPriceOrder& order) {
    const double overhead = a.coefFrg.isNull() ? 0 : figure(a.coefFrg);
    for (int n = 0; n < 2; ++n) {
        const PriceChange& c = order.price[n];
        if (c.percentageOption && c.percentage != 0)
            a.pvu[n] = services::Arrondi(figure(a.pvu[n]) * (1 + c.percentage / 100), 2);
        if (c.coefficientOption) {
            a.coefU[n] = c.coefficient;
            if (c.coefficient != 0) a.pvu[n] = Prix_Vente(figure(a.pmp), c.coefficient, overhead);
        }
    }
    if (!order.overhead) return;
    // The overhead last: a price with a margin is worked out again from the
    // cost, whatever the price step made of it.
    a.coefFrg = *order.overhead;
    for (int n = 0; n < 2; ++n) {
        if (a.coefU[n].isNull()) continue;
        const double margin = figure(a.coefU[n]);
        if (margin != 0) a.pvu[n] = Prix_Vente(figure(a.pmp), margin, *order.overhead);
    }
}

}  // namespace

SalesPriceOutcome updateSalesPrices(db::Database& stock, const ArticleSelection& selection, const SalesPriceOrder& order) {
    QString current;
    try {
        db::Transaction tx;
        // The write lock first, so that the articles are read as the last
        // commit of another workstation left them and none changes them
        // until this run has written.
        stock.lockForWrite();
        QString sql = selection.sql;
        sql.replace(QStringLiteral("select * from TARTI"),
                    QStringLiteral("select TARTI_CODART, TARTI_PMP, TARTI_COEFFRG, TARTI_PVU1, TARTI_PVU2, "
                                   "TARTI_COEFU1, TARTI_COEFU2 from TARTI"));
        const auto rows = stock.rows(sql, selection.params);
        if (rows.empty()) return SalesPriceOutcome::Empty;
        std::vector<Article> articles;
        articles.reserve(rows.size());
        for (const auto& r : rows) {
            Article a{r[kCode].str(), r[kPmp], r[kCoefFrg], {r[kPvu1], r[kPvu2]}, {r[kCoefU1], r[kCoefU2]}};
            current = a.code;
            apply(a, order);
            articles.push_back(std::move(a));
        }
        current.clear();
        const QString update = QStringLiteral(
            "UPDATE TARTI SET TARTI_PVU1 = ?, TARTI_PVU2 = ?, TARTI_COEFU1 = ?, TARTI_COEFU2 = ?, TARTI_COEFFRG = ? "
            "WHERE TARTI_CODART = ?");
        for (const Article& a : articles) {
            current = a.code;
            stock.execute(update, {a.pvu[0], a.pvu[1], a.coefU[0], a.coefU[1], a.coefFrg, a.code}, db::Exec::FailOnError);
        }
        tx.commit();
        return SalesPriceOutcome::Done;
    } catch (const db::Error& e) {
        throw SalesPriceFailure{current, e};
    }
}

}  // namespace valuation
