#include "valuation/NotableValues.h"

#include "valuation/Prices.h"

#include "platform/db/Workspace.h"
#include "platform/ui/DataControl.h"

#include <QStringList>

namespace valuation {

namespace {

double orZero(const db::Value& v) { return v.isNull() ? 0.0 : v.num(); }

// Records read from the list at a time.
constexpr int kCopyBurst = 2000;

}  // namespace

PricesFromPmp pricesForPmp(double pmp, const db::Value& coefu1, const db::Value& coefu2, const db::Value& coeffrg) {
    PricesFromPmp out;
    const double overhead = orZero(coeffrg);
    if (orZero(coefu1) != 0) out.pvu1 = Prix_Vente(pmp, orZero(coefu1), overhead);
    if (orZero(coefu2) != 0) out.pvu2 = Prix_Vente(pmp, orZero(coefu2), overhead);
    return out;
}

long long copyListToBuffer(ui::DataControl& list, db::Database& local) {
    // The codes are read first, so that the product database is not held
    // while the buffer is written.
    std::vector<db::Value> codes;
    if (list.recordset()) {
        const QStringList fields{QStringLiteral("TARTI_CODART")};
        db::Bookmark from;
        for (;;) {
            db::Bookmark next;
            std::vector<ui::DataControl::Record> burst = list.readRecords(from, kCopyBurst, fields, &next);
            for (ui::DataControl::Record& r : burst) codes.push_back(std::move(r.values.front()));
            if (burst.empty() || !next.valid) break;
            from = next;
        }
    }
    db::Transaction tx;
    local.execute(QStringLiteral("DELETE FROM TMP_NOM"), {}, db::Exec::FailOnError);
    for (const db::Value& code : codes)
        local.execute(QStringLiteral("INSERT INTO TMP_NOM (Codart) VALUES (?)"), {code}, db::Exec::FailOnError);
    tx.commit();
    return static_cast<long long>(codes.size());
}

}  // namespace valuation
