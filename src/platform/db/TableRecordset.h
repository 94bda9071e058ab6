#pragma once
// A record set on one table, read in the order of its current index (or in
// insertion order without one). Each move is one indexed query from the
// current row's key, so the table is never held open between calls.

#include "Recordset.h"

namespace db::detail {

class TableRecordset final : public Recordset {
public:
    TableRecordset(std::shared_ptr<Connection> c, std::shared_ptr<const TableMeta> table, bool readOnly);

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void setIndex(const QString& name) override;
    QString index() const override { return indexName_; }
    void seek(const QString& comparison, const std::vector<Value>& key) override;
    Bookmark bookmark() const override;
    void setBookmark(const Bookmark& b) override;
    long long recordCount() override;
    void requery() override;

protected:
    Bookmark afterInsert(qint64 rowid, const Row& added) override;
    void afterUpdate(const Row& updated) override;
    void afterDelete() override;

private:
    struct Part {
        QByteArray quoted;
        bool descending;
        int column;  // -1 for the row id
    };
    // The ordering key of a row: the index fields, then the row id.
    std::vector<Value> keyOf(const Row& r) const;
    QByteArray orderBy(int from, bool reverse) const;
    // Reads the row the statement gives, if any, and makes it current. The
    // statement is cached under `key`, which names its shape; `where` builds
    // its condition the first time only.
    template <class Where>
    bool fetch(quint64 key, Where where, int orderFrom, bool reverse, const std::vector<Value>& binds);
    enum Shape : quint64 { First = 1, Last, Rowid, Equal, Beyond, BeyondNulls };
    // The first row strictly after (forward) or before (backward) the first
    // `count` parts of `key` in index order.
    bool fetchBeyond(const std::vector<Value>& key, int count, bool forward);
    bool fetchEqual(const std::vector<Value>& key, int count, bool last);
    void rememberPosition();

    std::vector<Part> parts_;  // index fields + row id
    QString indexName_;
    QByteArray select_;
    QHash<quint64, sqlite3_stmt*> statements_;  // by shape, for the current index
    std::vector<Value> position_;  // key of the current (or just deleted) row
    bool hasPosition_ = false;
};

}  // namespace db::detail
