/*
 * Walks one table without keeping a cursor open: a move builds a one-row query from the key of the
 * last position, and fetch caches the statement, makes its row current and records the new key in
 * position_. parts_ describes the current ordering and ends with the row id, so rows with equal
 * index values still have distinct keys and none is skipped. setIndex replaces parts_ and drops
 * the cached statements, and seek needs an index to be set first.
 */
#include "TableRecordset.h"

#include "Error.h"

#include <sqlite3.h>

namespace db::detail {

// select_ and parts_ must be ready before the closing moveFirst, which builds its SQL from both.
// The row id is result column 0, so the table's columns start at 1.
TableRecordset::TableRecordset(std::shared_ptr<Connection> c, std::shared_ptr<const TableMeta> table, bool readOnly)
    : Recordset(std::move(c), RecordsetType::Table) {
    table_ = std::move(table);
    readOnly_ = readOnly || conn_->mode() == OpenMode::ReadOnly;
    select_ = "SELECT rowid";
    for (int i = 0; i < int(table_->columns.size()); ++i) {
        const ColumnMeta& m = table_->columns[i];
        addColumn({m.name, m.type, m.size, i});
        select_ += ',' + m.quoted;
    }
    select_ += " FROM " + table_->quoted;
    parts_ = {{"rowid", false, -1}};
    moveFirst();
}

// Takes the stored forms, not the typed ones, because the key is bound back into SQL and compared
// with what the file holds.
std::vector<Value> TableRecordset::keyOf(const Row& r) const {
    std::vector<Value> k;
    k.reserve(parts_.size());
    for (const Part& p : parts_) k.push_back(p.column < 0 ? Value(static_cast<long long>(r.rowid)) : r.stored[p.column]);
    return k;
}

void TableRecordset::rememberPosition() {
    position_ = keyOf(current_);
    hasPosition_ = true;
}

// Parts before `from` are held equal by the caller's condition, so they need no sorting. For an
// index on a, b DESC, from 0 gives a ASC, b DESC, rowid ASC, and `reverse` flips all three.
QByteArray TableRecordset::orderBy(int from, bool reverse) const {
    QByteArray o;
    for (int i = from; i < int(parts_.size()); ++i) {
        if (!o.isEmpty()) o += ',';
        o += parts_[i].quoted;
        o += (parts_[i].descending != reverse) ? " DESC" : " ASC";
    }
    return o.isEmpty() ? QByteArray() : " ORDER BY " + o;
}

template <class Where>
bool TableRecordset::fetch(quint64 key, Where where, int orderFrom, bool reverse, const std::vector<Value>& binds) {
    checkOpen();
    // Later calls for a shape only bind new values, so two conditions with different SQL must not
    // share a key.
    sqlite3_stmt*& s = statements_[key];
    if (!s) {
        const QByteArray condition = where();
        QByteArray sql = select_;
        if (!condition.isEmpty()) sql += " WHERE " + condition;
        sql += orderBy(orderFrom, reverse) + " LIMIT 1";
        s = conn_->prepare(QString::fromUtf8(sql));
    }
    StmtGuard g(s);
    for (int i = 0; i < int(binds.size()); ++i) bindValue(s, i + 1, binds[i]);
    // With no row, the current row and position_ stay as they were; the caller decides what that
    // means.
    if (!conn_->step(s)) return false;
    setCurrent(readRow(s, 1, 0));
    rememberPosition();
    return true;
}

// A statement's shape: what it looks for, on how many parts, in which
// direction, and which key values are Null (they are tested, not bound).
static quint64 shapeKey(quint64 kind, int count, bool flag, const std::vector<Value>& key, int nulls) {
    // The kind takes bits 0 to 3, the count starts at bit 4, the flag is bit 12 and the Null bits
    // start at 16. Equal (4) on two parts whose second value is Null gives 4 + 32 + 131072 =
    // 131108.
    quint64 k = kind | quint64(count) << 4 | quint64(flag) << 12;
    for (int i = 0; i < nulls && i < 48; ++i)
        if (key[i].isNull()) k |= quint64(1) << (16 + i);
    return k;
}

// `last` reverses the order of the parts after `count`, so among duplicates it gives the last row
// in index order instead of the first. Null needs IS NULL, since `=` with NULL matches no row in
// SQL.
bool TableRecordset::fetchEqual(const std::vector<Value>& key, int count, bool last) {
    std::vector<Value> binds;
    for (int i = 0; i < count; ++i)
        if (!key[i].isNull()) binds.push_back(key[i]);
    const auto where = [&] {
        QByteArray w;
        for (int i = 0; i < count; ++i) {
            if (!w.isEmpty()) w += " AND ";
            w += parts_[i].quoted + (key[i].isNull() ? " IS NULL" : "=?");
        }
        return w;
    };
    return fetch(shapeKey(Equal, count, last, key, count), where, count, last, binds);
}

bool TableRecordset::fetchBeyond(const std::vector<Value>& key, int count, bool forward) {
    // Lexicographic "after": equal on the first parts, strictly after on one,
    // tried from the deepest part up, each one indexed query.
    std::vector<Value> binds;
    // From key (10, 20, row 7) on ascending parts a and b, going forward, this tries a=10 AND b=20
    // AND rowid>7, then a=10 AND b>20, then a>10. The deepest level holds the nearest rows, so the
    // first hit is the neighbour.
    for (int level = count - 1; level >= 0; --level) {
        const Part& p = parts_[level];
        // SQLite puts Nulls first in ascending order, last in descending.
        const bool ascending = p.descending != forward;  // direction of travel in value order
        if (key[level].isNull() && !ascending) continue;  // nothing lies beyond Null that way
        binds.clear();
        for (int i = 0; i < level; ++i)
            if (!key[i].isNull()) binds.push_back(key[i]);
        const auto equalParts = [&] {
            QByteArray w;
            for (int i = 0; i < level; ++i) w += parts_[i].quoted + (key[i].isNull() ? " IS NULL AND " : "=? AND ");
            return w;
        };
        // Going upward from Null, the non-Null values all lie ahead. This level's Null bit in the
        // shape key keeps the statement apart from the `>?` one.
        if (key[level].isNull()) {
            const auto where = [&] { return equalParts() + p.quoted + " IS NOT NULL"; };
            if (fetch(shapeKey(Beyond, level, forward, key, level + 1), where, level, !forward, binds)) return true;
            continue;
        }
        // Below a value come the smaller values, then the Nulls: two queries,
        // since one condition with an OR would make SQLite read and sort every
        // row below the value instead of stepping through the index.
        binds.push_back(key[level]);
        const auto where = [&] { return equalParts() + p.quoted + (ascending ? ">?" : "<?"); };
        if (fetch(shapeKey(Beyond, level, forward, key, level + 1), where, level, !forward, binds)) return true;
        if (ascending || p.column < 0) continue;  // the row id is never Null
        binds.pop_back();
        const auto nulls = [&] { return equalParts() + p.quoted + " IS NULL"; };
        if (fetch(shapeKey(BeyondNulls, level, forward, key, level + 1), nulls, level, !forward, binds)) return true;
    }
    return false;
}

void TableRecordset::moveFirst() {
    discardEdit();
    if (!fetch(First, [] { return QByteArray(); }, 0, false, {})) {
        hasPosition_ = false;
        clearCurrent();
        eof_ = bof_ = true;
    }
    noMatch_ = false;
}

void TableRecordset::moveLast() {
    discardEdit();
    if (!fetch(Last, [] { return QByteArray(); }, 0, true, {})) {
        hasPosition_ = false;
        clearCurrent();
        eof_ = bof_ = true;
    }
    noMatch_ = false;
}

void TableRecordset::moveNext() {
    checkOpen();
    discardEdit();
    if (eof_) throw Error::make(err::NoCurrentRecord);
    if (bof_ && !hasCurrent_) {
        moveFirst();
        return;
    }
    // Starts from position_ rather than current_, so it still works after a delete, when only the
    // key is left.
    if (!hasPosition_ || !fetchBeyond(position_, int(parts_.size()), true)) setPastEnd();
}

void TableRecordset::movePrevious() {
    checkOpen();
    discardEdit();
    if (bof_) throw Error::make(err::NoCurrentRecord);
    if (eof_ && !hasCurrent_) {
        moveLast();
        return;
    }
    if (!hasPosition_ || !fetchBeyond(position_, int(parts_.size()), false)) setBeforeStart();
}

void TableRecordset::setIndex(const QString& name) {
    checkOpen();
    std::vector<Part> parts;
    QString canonical;
    if (!name.isEmpty()) {
        const IndexDef* idx = table_->index(name);
        if (!idx) throw Error::make(err::ItemNotFound, name);
        canonical = idx->name;
        for (const IndexField& f : idx->fields) {
            const int col = table_->column(f.name);
            if (col < 0) throw Error::make(err::ItemNotFound, f.name);
            parts.push_back({table_->columns[col].quoted, f.descending, col});
        }
    }
    parts.push_back({"rowid", false, -1});
    parts_ = std::move(parts);
    indexName_ = canonical;
    // Cached statements carry the old ordering under shape keys that the new index would reuse.
    statements_.clear();
    if (hasCurrent_) rememberPosition();
}

void TableRecordset::seek(const QString& comparison, const std::vector<Value>& keyIn) {
    checkOpen();
    discardEdit();
    const int count = int(keyIn.size());
    // The row id part cannot be searched, so the count must stay below parts_.size(). Without an
    // index the row id is the only part, and a seek ends here.
    if (count == 0 || count >= int(parts_.size()))
        throw Error::make(err::InvalidArgument, QStringLiteral("clé de recherche"));
    std::vector<Value> key;
    for (int i = 0; i < count; ++i) {
        const Column& c = columns_[parts_[i].column];
        // Size 0 switches off the length check, so a key longer than the field is searched for
        // instead of raising FieldTooSmall.
        key.push_back(storedForm(coerce(keyIn[i], c.type, 0, c.name)));
    }
    const QString op = comparison.trimmed();
    // The operators follow index order: on a descending part, `>` finds smaller values. `>=`
    // starts at the first of the equal rows, `<=` at the last.
    bool found = false;
    if (op == QLatin1String("=")) found = fetchEqual(key, count, false);
    else if (op == QLatin1String(">=")) found = fetchEqual(key, count, false) || fetchBeyond(key, count, true);
    else if (op == QLatin1String(">")) found = fetchBeyond(key, count, true);
    else if (op == QLatin1String("<=")) found = fetchEqual(key, count, true) || fetchBeyond(key, count, false);
    else if (op == QLatin1String("<")) found = fetchBeyond(key, count, false);
    else throw Error::make(err::InvalidArgument, comparison);
    noMatch_ = !found;
    if (!found) {
        clearCurrent();
        hasPosition_ = false;
        eof_ = bof_ = true;
    }
}

Bookmark TableRecordset::bookmark() const {
    checkOpen();
    requireCurrent();
    return {current_.rowid, true};
}

void TableRecordset::setBookmark(const Bookmark& b) {
    checkOpen();
    discardEdit();
    if (!b.valid) throw Error::make(err::InvalidArgument, QStringLiteral("signet"));
    if (!fetch(Rowid, [] { return QByteArray("rowid=?"); }, int(parts_.size()), false,
               {Value(static_cast<long long>(b.id))})) {
        clearCurrent();
        throw Error::make(err::RecordDeleted);
    }
}

long long TableRecordset::recordCount() {
    checkOpen();
    sqlite3_stmt* s = conn_->prepare(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table_->quoted));
    StmtGuard g(s);
    conn_->step(s);
    return sqlite3_column_int64(s, 0);
}

void TableRecordset::requery() {
    // Rereads the current row by its row id, which raises RecordDeleted if the row is gone.
    if (hasCurrent_) setBookmark(bookmark());
    else moveFirst();
}

Bookmark TableRecordset::afterInsert(qint64 rowid, const Row&) {
    // The row that was current before the addition stays current.
    return {rowid, true};
}

// The update may have changed index fields, so the next move must start from the row's new place
// in the order.
void TableRecordset::afterUpdate(const Row&) { rememberPosition(); }

void TableRecordset::afterDelete() {
    // The position stays on the deleted row's key, so moveNext goes on with
    // the row that followed it.
}

}  // namespace db::detail
