#include "valuation/NotableValues.h"

#include "valuation/Prices.h"

#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"


namespace valuation {

namespace {

double orZero(const db::Value& v) { return v.isNull() ? 0.0 : v.num(); }

}  // namespace

PricesFromPmp pricesForPmp(double pmp, const db::Value& coefu1, const db::Value& coefu2, const db::Value& coeffrg) {
    PricesFromPmp out;
    const double overhead = orZero(coeffrg);
    if (orZero(coefu1) != 0) out.pvu1 = Prix_Vente(pmp, orZero(coefu1), overhead);
    if (orZero(coefu2) != 0) out.pvu2 = Prix_Vente(pmp, orZero(coefu2), overhead);
    return out;
}

long long copyListToBuffer(ui::DataControl& list, db::Database& local) {
    // The codes of the list's query, in its order, read before the buffer is
    // written so that the product database is not held meanwhile; only the
    // code is read, not the whole article rows the list shows.
    std::vector<std::vector<db::Value>> codes;
    if (list.recordset()) {
        QString source = list.recordSource().trimmed();
        while (source.endsWith(QLatin1Char(';'))) source = source.left(source.size() - 1).trimmed();
        const bool table = !source.contains(QLatin1Char(' '));
        codes = list.database().rows(table ? QStringLiteral("SELECT TARTI_CODART FROM %1").arg(source)
                                           : QStringLiteral("SELECT TARTI_CODART FROM (%1)").arg(source),
                                     list.recordSourceParams());
    }
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"), {}, db::Exec::FailOnError);
    for (const std::vector<db::Value>& code : codes)
        local.execute(QStringLiteral("INSERT INTO TMP_NOM (Codart) VALUES (?)"), {code.front()}, db::Exec::FailOnError);
    tx.commit();
    return static_cast<long long>(codes.size());
}

}  // namespace valuation
