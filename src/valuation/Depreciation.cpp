#include "valuation/Depreciation.h"

#include "platform/db/Workspace.h"
#include "valuation/CostPriceRun.h"

namespace valuation {

QDate lastMovementDay(db::Database& stock, const QString& code, const DeprecSettings& settings) {
    // Newest first as NTX_CODART orders them; the first that qualifies. The
    // inventory reference is compared exactly; a Null one never qualifies.
    const auto rows = stock.rows(
        QStringLiteral("SELECT TMVTS_DATE FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_DATE <= ? "
                       "AND (TMVTS_CODMVT = 'S' COLLATE BINARY OR (? AND TMVTS_CODMVT = 'E' COLLATE BINARY)) "
                       "AND TMVTS_IMP1 IS NOT NULL AND TMVTS_IMP1 <> ? COLLATE BINARY "
                       "ORDER BY TMVTS_DATE DESC, TMVTS_NUM DESC LIMIT 1"),
        {code, db::makeDateTime(QDate(2100, 12, 31)), settings.entriesCount, settings.inventoryRef});
    if (rows.empty() || rows[0][0].isNull()) return QDate(1900, 1, 1);
    // Movements carry a time of day: their day is compared.
    return rows[0][0].toDate();
}

float Taux_Depreciation(const std::vector<DeprecRate>& rates, const QDate& lastMovement) {
    for (const DeprecRate& r : rates)
        if (r.date.isValid() && r.date >= lastMovement) return static_cast<float>(r.pc);
    return 0;
}

long long calculerDepreciations(db::Database& stock, const ArticleSelection& selection,
                                const std::vector<DeprecRate>& rates, const DeprecSettings& settings) {
    const std::vector<QString> codes = selectedArticles(stock, selection);
    std::vector<float> rate;
    rate.reserve(codes.size());
    {
        // One burst of reads, under one read lock; nothing waits for the user meanwhile.
        db::ReadScope burst(stock);
        for (const QString& code : codes) rate.push_back(Taux_Depreciation(rates, lastMovementDay(stock, code, settings)));
    }
    db::Transaction tx;
    long long written = 0;
    for (size_t i = 0; i < codes.size(); ++i)
        written += stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PCPERTE = ? WHERE TARTI_CODART = ?"),
                                 {double(rate[i]), codes[i]}, db::Exec::FailOnError);
    tx.commit();
    return written;
}

}  // namespace valuation
