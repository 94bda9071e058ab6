/*
 * Keeps the search's queue in memory and mirrors it, with the report rows, in the local database.
 * The vector orders_ steers the walk; TMP_OF is filled alongside it and not read back here. Each
 * queued order holds the position of the order that led to it, so a path can be climbed to its
 * start. namePartners comes last, as it updates rows that appendRow has already inserted.
 */
#include "lots/TraceWork.h"

#include "platform/db/Workspace.h"
#include "shell/Globals.h"

#include <QHash>

namespace lots {

TraceWork::TraceWork(db::Database& local) : local_(local) {}

void TraceWork::reset() {
    local_.execute(QStringLiteral("DELETE FROM TMP_OF"));
    local_.execute(QStringLiteral("DELETE FROM TMP_IMP_TRACE"));
    orders_.clear();
    current_ = kNoOrder;
    rows_ = 0;
}

bool TraceWork::appendOrder(const QString& number, int from) {
    // Climbs from parent to parent. With A queued at 0, B at 1 from A and C at 2 from B, adding A
    // from 2 meets C, B, then A and is refused; adding B with kNoOrder is accepted.
    for (int step = from; step != kNoOrder; step = orders_[step].from)
        if (orders_[step].number == number) return false;
    local_.execute(QStringLiteral("INSERT INTO TMP_OF (NUMOF) VALUES (?)"), {number});
    orders_.push_back({number, from});
    return true;
}

void TraceWork::appendRow(const TraceRow& r) {
    local_.execute(QStringLiteral("INSERT INTO TMP_IMP_TRACE (Codart, numbl, FOURCLI, datbl, NUMLOT, QTEOF, NUMOF, libart) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.Codart, r.numbl, r.FOURCLI, r.datbl, r.NUMLOT, r.QTEOF, r.NUMOF, r.libart}, db::Exec::FailOnError);
    // Counted after the insert, so one that throws leaves the count unchanged.
    ++rows_;
}

Partner suppliers() {
    return {&shell::DB_Achat, QStringLiteral("TFOU"), QStringLiteral("TFOU_CodFourn"), QStringLiteral("TFOU_RSfourn")};
}

Partner customers() {
    return {&shell::DB_Com, QStringLiteral("TCLI"), QStringLiteral("TCLI_CodCli"), QStringLiteral("TCLI_RS")};
}

void namePartners(db::Database& local, const Partner& partner) {
    const auto rows = local.rows(QStringLiteral("SELECT rowid, FOURCLI FROM TMP_IMP_TRACE ORDER BY rowid"));
    const QString find = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(partner.nameField, partner.table, partner.keyField);
    // One look-up per code, each code as the rows hold it.
    QHash<QString, QString> names;
    {
        db::ReadScope burst(*partner.database);
        for (const auto& row : rows) {
            if (row[1].isNull() || names.contains(row[1].str())) continue;
            const QString code = row[1].str();
            const auto found = partner.database->rows(find, {code});
            // An unknown code is stored as its own name, so later rows with that code cause no
            // second query.
            names.insert(code, found.empty() ? code : found.front()[0].str());
        }
    }
    for (const auto& row : rows)
        local.execute(QStringLiteral("UPDATE TMP_IMP_TRACE SET RSFOURCLI = ? WHERE rowid = ?"),
                      {row[1].isNull() ? QString() : names.value(row[1].str()), row[0]}, db::Exec::FailOnError);
}

}  // namespace lots
