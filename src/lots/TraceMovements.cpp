/*
 * Reads stock movements and articles for the searches, one look-up at a time. Each look-up that
 * reaches the database first goes through counted, which holds a shared read lock and renews it at
 * intervals. SQL finds the keys and the code then applies the exact letter case, while articles
 * are remembered for the life of the object.
 */
#include "lots/TraceMovements.h"

namespace lots {

namespace {

// Look-ups under one read lock before it is let go.
constexpr int kBurst = 400;

const QString kFields = QStringLiteral(
    "TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT");

Movement movementOf(const std::vector<db::Value>& r) {
    return {r[0].str(), r[1].str(), r[2], r[3], r[4], r[5], r[6]};
}

// The rows of a look-up while their key is exactly the one looked up.
template <class Same>
std::vector<Movement> whileSame(const std::vector<std::vector<db::Value>>& rows, Same same) {
    // Stops at the first row that differs instead of skipping it: rows ab, AB, ab looked up as ab
    // give one movement, not two.
    std::vector<Movement> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        Movement m = movementOf(r);
        if (!same(m)) break;
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

TraceMovements::TraceMovements(db::Database& product) : product_(product) {}

void TraceMovements::counted() {
    if (burst_ && ++reads_ < kBurst) return;
    // The old scope must go before the new one is made; a plain assignment would build the new one
    // first and the lock would never be let go between bursts. The look-up that opens a burst
    // counts too: it and the next 399 make 400.
    burst_.reset();
    burst_ = std::make_unique<db::ReadScope>(product_);
    reads_ = 0;
}

std::vector<Movement> TraceMovements::byDocument(const QString& key) {
    counted();
    const auto rows = product_.rows(
        QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_IMP1 = ? ORDER BY TMVTS_IMP1, rowid").arg(kFields), {key});
    return whileSame(rows, [&key](const Movement& m) { return !m.imp1.isNull() && m.imp1.str() == key; });
}

bool TraceMovements::documentKnown(const QString& key) {
    counted();
    return !product_.rows(QStringLiteral("SELECT 1 FROM TMVTS WHERE TMVTS_IMP1 = ? LIMIT 1"), {key}).empty();
}

std::vector<Movement> TraceMovements::byLot(const QString& codart, const db::Value& lot) {
    // In SQL an equality with null matches no row, so the query is spared.
    if (lot.isNull()) return {};
    counted();
    const auto rows = product_.rows(
        QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? "
                       "ORDER BY TMVTS_CODART, TMVTS_LOT, rowid").arg(kFields),
        {codart, lot});
    return whileSame(rows, [&codart](const Movement& m) { return m.codart == codart; });
}

std::optional<Movement> TraceMovements::firstEntry(const QString& codart, const db::Value& lot) {
    if (lot.isNull()) return std::nullopt;
    counted();
    // The first entry, or the first movement whose code differs in letter
    // case, which ends the walk before it.
    const auto rows = product_.rows(
        QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? AND "
                       "(TMVTS_CODMVT = 'E' COLLATE BINARY OR TMVTS_CODART <> ? COLLATE BINARY) "
                       "ORDER BY TMVTS_CODART, TMVTS_LOT, rowid LIMIT 1").arg(kFields),
        {codart, lot, codart});
    if (rows.empty()) return std::nullopt;
    Movement m = movementOf(rows.front());
    if (m.codart != codart) return std::nullopt;
    return m;
}

// Filters in SQL so that one row is enough. A row whose code differs in letter case also
// qualifies, and coming first it means no origin, just as it would end the walk in whileSame. A
// null quantity fails the test above 0.
std::optional<Movement> TraceMovements::origin(const QString& codart, const db::Value& lot, const QString& inventoryMark) {
    if (lot.isNull()) return std::nullopt;
    counted();
    const auto rows = product_.rows(
        QStringLiteral("SELECT %1 FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? AND "
                       "((TMVTS_CODMVT = 'E' COLLATE BINARY AND TMVTS_IMP1 IS NOT NULL AND "
                       "TMVTS_IMP1 <> ? COLLATE BINARY AND TMVTS_QTE > 0) OR TMVTS_CODART <> ? COLLATE BINARY) "
                       "ORDER BY TMVTS_CODART, TMVTS_LOT, rowid LIMIT 1").arg(kFields),
        {codart, lot, inventoryMark, codart});
    if (rows.empty()) return std::nullopt;
    Movement m = movementOf(rows.front());
    if (m.codart != codart) return std::nullopt;
    return m;
}

std::optional<ArticleInfo> TraceMovements::article(const QString& codart) {
    const auto known = articles_.constFind(codart);
    if (known != articles_.constEnd()) return *known;
    counted();
    const auto rows = product_.rows(QStringLiteral("SELECT TARTI_TYPE, TARTI_LIBART FROM TARTI WHERE TARTI_CODART = ?"), {codart});
    std::optional<ArticleInfo> info;
    if (!rows.empty()) info = ArticleInfo{rows.front()[0].str(), rows.front()[1]};
    // A missing article is remembered as well, so it costs one look-up only. Codes that differ in
    // letter case are stored apart.
    articles_.insert(codart, info);
    return info;
}

}  // namespace lots
