#pragma once
// A record set on the rows of a query. Rows are read as the set is walked,
// in growing batches: each batch runs the statement, passes over the rows
// already read, reads the next ones and closes the statement at once, so a
// set shows its first rows without reading the others and never keeps the
// file locked between calls. A dynaset whose
// columns all come from one table, without grouping, DISTINCT or set
// operations, writes its edits, additions and deletions back to that table by
// row id; any other query gives a read-only set.

#include "Recordset.h"

#include <QSet>

namespace db::detail {

class QueryRecordset final : public Recordset {
public:
    QueryRecordset(std::shared_ptr<Connection> c, const QString& sql, const std::vector<Value>& params,
                   RecordsetType type);

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void findFirst(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findNext(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findLast(const QString& criteria, const std::vector<Value>& params = {}) override;
    void findPrevious(const QString& criteria, const std::vector<Value>& params = {}) override;
    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& b) override;
    long long recordCount() override;
    void requery() override;

    // Whether writes go back to a table.
    bool updatable() const { return table_ != nullptr; }

    // Rows read so far, and whether the whole result has been read.
    long long fetchedCount() const { return static_cast<long long>(rows_.size()); }
    bool complete() const { return complete_; }

protected:
    Bookmark afterInsert(qint64 rowid, const Row& added) override;
    void afterUpdate(const Row& updated) override;
    void afterDelete() override;

private:
    void restart();
    bool fetchMore();
    bool ensureRow(int pos);  // reads until row pos is there; false past the end
    void fetchAll();
    void goTo(int pos);
    // Scans rows from `from` by `step` for the first one the criteria holds for.
    void find(const QString& criteria, const std::vector<Value>& params, int from, int step);

    QString sql_;
    std::vector<Value> params_;
    bool withRowid_ = false;
    std::vector<Row> rows_;
    bool complete_ = false;
    long long stepped_ = 0;   // rows of the statement passed so far
    int batch_ = 0;
    QSet<qint64> rowids_;     // rows read or added, when rows have an id
    std::vector<bool> typed_; // the column's type is known (declared, or from a first value)
    int pos_ = -1;            // current row, -1 before the start, size() past the end
    bool gap_ = false;        // the row at pos_ was deleted: pos_ is the gap it left
    qint64 nextSerial_ = 0;
};

}  // namespace db::detail
