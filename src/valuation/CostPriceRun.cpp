#include "valuation/CostPriceRun.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "services/Numbers.h"
#include "valuation/Prices.h"

namespace valuation {

namespace {

// "FOR" or no sub-type: not costed into the file nor into the report.
bool passedOver(const db::Value& sousType) {
    const QString s = sousType.str().trimmed();
    return s.isEmpty() || s == QLatin1String("FOR");
}

// A numeric field read for a figure: Null fails as the figure cannot be made.
double number(const db::Value& v) { return v.toDouble(); }

const QString kArticleFields = QStringLiteral(
    "SELECT TARTI_SOUS_TYPE, TARTI_QTE_LANC, TARTI_COEFFRG, TARTI_COEFU1, TARTI_COEFU2, TARTI_LIBART, TARTI_PVU1, "
    "TARTI_PVU2, TARTI_POIDS FROM TARTI WHERE TARTI_CODART = ?");
// From this many articles a run reads the file in one go.
constexpr size_t kPreloadFrom = 200;

enum { kSousType, kQteLanc, kCoefFrg, kCoefU1, kCoefU2, kLibArt, kPvu1, kPvu2, kPoids };

// Calls each(article, its fields read again) for the costed articles that
// still exist and are neither "FOR" nor without sub-type; returns the codes
// of those deleted since they were selected.
template <class Each>
std::vector<QString> forEachArticleAgain(db::Database& stock, const std::vector<CostedArticle>& costed, Each&& each) {
    std::vector<QString> deleted;
    for (const CostedArticle& a : costed) {
        const auto rows = stock.rows(kArticleFields, {a.code});
        if (rows.empty()) {
            deleted.push_back(a.code);
            continue;
        }
        if (!passedOver(rows[0][kSousType])) each(a, rows[0]);
    }
    return deleted;
}

}  // namespace

std::vector<QString> selectedArticles(db::Database& stock, const ArticleSelection& selection) {
    QString sql = selection.sql;
    sql.replace(QStringLiteral("select * from TARTI"), QStringLiteral("select TARTI_CODART from TARTI"));
    std::vector<QString> codes;
    for (const auto& row : stock.rows(sql, selection.params)) codes.push_back(row[0].str());
    db::idleFreeLocks();
    return codes;
}

std::vector<CostedArticle> computeCostPrices(CostRun& run, const std::vector<QString>& codes,
                                             const std::function<void(const QString&)>& progress) {
    std::vector<CostedArticle> costed;
    costed.reserve(codes.size());
    // Many articles: their walks meet most of the file, read at once.
    if (codes.size() >= kPreloadFrom) run.preload();
    for (const QString& code : codes) {
        if (progress) progress(code);
        const WalkResult r = run.Calcul_Prix_Revient(code);
        if (r.end == WalkEnd::Loop || r.end == WalkEnd::TooDeep) continue;
        costed.push_back({code, r.end == WalkEnd::Complete ? r.figures : CostFigures{}});
    }
    return costed;
}

std::vector<QString> writeCostPrices(db::Database& stock, const std::vector<CostedArticle>& costed, bool weights) {
    db::Transaction tx;
    // The write lock first (waiting for another workstation's commit), so
    // that each article is read again as that commit left it.
    stock.lockForWrite();
    const auto deleted = forEachArticleAgain(stock, costed, [&](const CostedArticle& a, const std::vector<db::Value>& art) {
        const CostFigures& f = a.figures;
        const double launch = art[kQteLanc].num();
        const double share = launch != 0 ? f.Cout_Lancement / launch : f.Cout_Lancement;
        const double pmp = services::Arrondi(f.Cout_MO + f.Cout_Matiere + share, 2);

        QString sql = QStringLiteral("UPDATE TARTI SET TARTI_PMP = ?");
        db::Params params{pmp};
        if (weights) {
            sql += QStringLiteral(", TARTI_POIDS = ?");
            params.push_back(f.Poids_Total);
        }
        // A margin of 0 or without value leaves its price as it was.
        const int margins[2] = {kCoefU1, kCoefU2};
        for (int i = 0; i < 2; ++i) {
            const double margin = art[margins[i]].num();
            if (margin == 0) continue;
            sql += QStringLiteral(", TARTI_PVU%1 = ?").arg(i + 1);
            params.push_back(Prix_Vente(pmp, margin, number(art[kCoefFrg])));
        }
        sql += QStringLiteral(", TARTI_COUT_LANC = ? WHERE TARTI_CODART = ?");
        params.push_back(f.Cout_Lancement);
        params.push_back(a.code);
        stock.execute(sql, params, db::Exec::FailOnError);
    });
    tx.commit();
    return deleted;
}

std::vector<QString> fillCostReport(db::Database& stock, db::Database& local, const std::vector<CostedArticle>& costed,
                                    bool weights, bool prices) {
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_PDR"));
    const auto deleted = forEachArticleAgain(stock, costed, [&](const CostedArticle& a, const std::vector<db::Value>& art) {
        const CostFigures& f = a.figures;
        const double overheads = 1 + number(art[kCoefFrg]) / 100;
        local.execute(QStringLiteral("INSERT INTO TMP_PDR (TPDR_CODART, TPDR_LIBART, TPDR_PrixMat, TPDR_PrixMO, TPDR_PVU1, "
                                     "TPDR_PVU2, TPDR_Poids) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {a.code, art[kLibArt], services::Arrondi(f.Cout_Matiere * overheads, 2),
                       services::Arrondi((f.Cout_MO + f.Cout_Lancement) * overheads, 2),
                       prices ? art[kPvu1] : db::Value(0.0), prices ? art[kPvu2] : db::Value(0.0),
                       weights ? art[kPoids] : db::Value(0.0)},
                      db::Exec::FailOnError);
    });
    db::idleFreeLocks();
    tx.commit();
    return deleted;
}

}  // namespace valuation
