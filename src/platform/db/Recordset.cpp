/*
 * Holds what the kinds of record set share: the current row as SQLite stores it, the values
 * assigned but not yet written, and the SQL that writes them. edit() or addNew() starts a pending
 * row, setValue() fills it, and update() writes it, then hands the outcome to the kind's
 * afterInsert() or afterUpdate(). Reads go through value(), which prefers a pending value to the
 * stored one. Moving is left to the derived kinds, which place the set with setCurrent(),
 * setPastEnd() and setBeforeStart().
 */
#include "Recordset.h"

#include "Error.h"

#include <sqlite3.h>

namespace db {

using detail::StmtGuard;

namespace {
// One hook for the whole process, not one for each set; while it is empty writeUpdate() skips it.
std::function<void(const QString&)> g_beforeUpdate;
}

void setBeforeUpdateHook(std::function<void(const QString& table)> hook) { g_beforeUpdate = std::move(hook); }

Value FieldRef::value() const { return rs_.value(col_); }

FieldRef& FieldRef::operator=(const Value& v) {
    rs_.setValue(col_, v);
    return *this;
}

Recordset::Recordset(std::shared_ptr<detail::Connection> c, RecordsetType type) : conn_(std::move(c)), type_(type) {}

Recordset::~Recordset() = default;

// The connection pointer and the cached statements are kept; what ends is the use of the set,
// since checkOpen() throws from here on.
void Recordset::close() {
    open_ = false;
    hasCurrent_ = false;
    editMode_ = EditMode::None;
    pending_.clear();
}

void Recordset::checkOpen() const {
    if (!open_) throw Error::make(err::ObjectClosed);
    conn_->checkOpen();
}

// The exact spelling is tried first, so that the usual lookup needs no upper-case copy of the
// name.
int Recordset::fieldIndex(const QString& name) const {
    const auto exact = columnByName_.constFind(name);
    if (exact != columnByName_.constEnd()) return exact.value();
    return columnByUpperName_.value(name.toUpper(), -1);
}

// When two columns share a name apart from case, the first keeps it: after "Id", a second column
// "ID" enters neither map, so both spellings find the first, and the second is reached by its
// number only.
void Recordset::addColumn(const Column& c) {
    const int i = int(columns_.size());
    columns_.push_back(c);
    if (!columnByUpperName_.contains(c.name.toUpper())) {
        columnByUpperName_.insert(c.name.toUpper(), i);
        columnByName_.insert(c.name, i);
    }
}

int Recordset::columnOf(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error::make(err::ItemNotFound, name);
    return i;
}

int Recordset::checkedColumn(int column) const {
    if (column < 0 || column >= fieldCount()) throw Error::make(err::ItemNotFound, QString::number(column));
    return column;
}

bool Recordset::currentUnchanged() const {
    return open_ && hasCurrent_ && editMode_ == EditMode::None && conn_->unchangedSince(current_.stamp);
}

void Recordset::requireCurrent() const {
    if (!hasCurrent_) throw Error::make(err::NoCurrentRecord);
}

Value Recordset::storedToTyped(int column) const {
    return detail::typedFromStored(current_.stored[column], columns_[column].type);
}

// During an addition a field without a pending value reads as null, even when the set still has a
// current row; during an edit it reads as stored in that row.
Value Recordset::value(int column) const {
    checkOpen();
    checkedColumn(column);
    if (editMode_ != EditMode::None && pending_[column]) return *pending_[column];
    if (editMode_ == EditMode::Adding) return Value::null();
    requireCurrent();
    return storedToTyped(column);
}

// Columns without a base never get a pending value, which lets the write methods use `base` as an
// index into the table's columns without checking it again.
void Recordset::setValue(int column, const Value& v) {
    checkOpen();
    checkedColumn(column);
    if (editMode_ == EditMode::None) throw Error::make(err::UpdateWithoutEdit);
    const Column& c = columns_[column];
    if (c.base < 0) throw Error::make(err::ReadOnly);
    pending_[column] = detail::coerce(v, c.type, c.size, c.name);
}

// The values are kept untyped because writeUpdate() compares them with the file; value() converts
// them when they are read. `serial` stays 0 here.
Recordset::Row Recordset::readRow(sqlite3_stmt* s, int first, int rowidColumn) const {
    Row r;
    r.stamp = conn_->readStamp();
    if (rowidColumn >= 0) r.rowid = sqlite3_column_int64(s, rowidColumn);
    r.stored.reserve(columns_.size());
    for (int i = 0; i < fieldCount(); ++i) r.stored.push_back(detail::readColumnUntyped(s, first + i));
    return r;
}

void Recordset::setCurrent(Row row) {
    current_ = std::move(row);
    hasCurrent_ = true;
    eof_ = bof_ = false;
}

void Recordset::clearCurrent() { hasCurrent_ = false; }

// bof_ is left alone, so a set without rows can be at both ends at once.
void Recordset::setPastEnd() {
    hasCurrent_ = false;
    eof_ = true;
}

void Recordset::setBeforeStart() {
    hasCurrent_ = false;
    bof_ = true;
}

void Recordset::discardEdit() {
    editMode_ = EditMode::None;
    pending_.clear();
}

// The current row is left untouched, so cancelUpdate() comes back to it. Values still pending from
// an earlier edit or addition are dropped.
void Recordset::addNew() {
    checkOpen();
    if (!writable()) throw Error::make(err::ReadOnly);
    pending_.assign(columns_.size(), std::nullopt);
    for (int i = 0; i < fieldCount(); ++i) {
        const Column& c = columns_[i];
        if (c.base < 0) continue;
        const Value& d = table_->columns[c.base].defaultValue;
        if (!d.isNull()) pending_[i] = d;
    }
    editMode_ = EditMode::Adding;
}

void Recordset::edit() {
    checkOpen();
    if (!writable()) throw Error::make(err::ReadOnly);
    requireCurrent();
    pending_.assign(columns_.size(), std::nullopt);
    editMode_ = EditMode::Editing;
}

void Recordset::cancelUpdate() {
    checkOpen();
    if (editMode_ == EditMode::None) throw Error::make(err::UpdateWithoutEdit);
    discardEdit();
}

// When the write throws, the pending values and the edit mode are still there, so the caller can
// try again or call cancelUpdate().
void Recordset::update() {
    checkOpen();
    if (editMode_ == EditMode::None) throw Error::make(err::UpdateWithoutEdit);
    beforeChange();
    switch (editMode_) {
    case EditMode::None: break;
    case EditMode::Adding: {
        Row added;
        const qint64 rowid = writeInsert();
        added.rowid = rowid;
        added.stored.resize(columns_.size());
        for (int i = 0; i < fieldCount(); ++i) {
            if (columns_[i].base >= 0 && columns_[i].base == table_->counterColumn)
                added.stored[i] = Value(static_cast<long long>(rowid));
            else if (pending_[i])
                added.stored[i] = detail::storedForm(*pending_[i]);
            else
                added.stored[i] = Value::null();
        }
        // The edit ends before the hook runs, so that fields read from within it come from the
        // current row and not from the addition.
        discardEdit();
        lastModified_ = afterInsert(rowid, added);
        break;
    }
    case EditMode::Editing:
        writeUpdate();
        // Done only after the write succeeded: these values are what a later update of the same
        // row is compared with.
        for (int i = 0; i < fieldCount(); ++i)
            if (pending_[i]) current_.stored[i] = detail::storedForm(*pending_[i]);
        discardEdit();
        lastModified_ = bookmark();
        afterUpdate(current_);
        break;
    }
}

// The mask has one character for each field, '1' when it is written, and is the key of the cached
// statement. With fields a, b, c and b an unset counter it is "101", giving INSERT INTO t (a,c)
// VALUES (?,?). Other writable fields without a value are written as null.
qint64 Recordset::writeInsert() {
    QByteArray mask(fieldCount(), '0');
    std::vector<const Value*> values;
    for (int i = 0; i < fieldCount(); ++i) {
        const Column& c = columns_[i];
        if (c.base < 0) continue;
        if (c.base == table_->counterColumn && (!pending_[i] || pending_[i]->isNull())) continue;
        mask[i] = '1';
        values.push_back(pending_[i] ? &*pending_[i] : nullptr);
    }
    // A reference into the cache: if preparing throws, the entry stays null and the next call
    // prepares it again.
    sqlite3_stmt*& s = inserts_[mask];
    if (!s) {
        QByteArray names, marks;
        for (int i = 0; i < fieldCount(); ++i) {
            if (mask[i] != '1') continue;
            if (!names.isEmpty()) names += ',', marks += ',';
            names += table_->columns[columns_[i].base].quoted;
            marks += '?';
        }
        // SQLite does not accept an empty column list, which is what a table with just an unset
        // counter would give.
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO ") + QString::fromUtf8(table_->quoted) + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QString::fromUtf8(table_->quoted), QString::fromUtf8(names), QString::fromUtf8(marks));
        s = conn_->prepare(sql);
    }
    conn_->beforeWrite();
    StmtGuard g(s);
    for (int i = 0; i < int(values.size()); ++i) detail::bindValue(s, i + 1, values[i] ? *values[i] : Value::null());
    conn_->step(s);
    // Read right after the step, since another insert on this connection would replace it.
    return sqlite3_last_insert_rowid(conn_->handle());
}

void Recordset::writeUpdate() {
    QByteArray mask(fieldCount(), '0');
    std::vector<int> dirty;
    for (int i = 0; i < fieldCount(); ++i)
        if (pending_[i]) mask[i] = '1', dirty.push_back(i);
    // An edit that assigned nothing writes nothing, and so does not detect a conflict either.
    if (dirty.empty()) return;
    if (g_beforeUpdate) g_beforeUpdate(table_->name);
    conn_->beforeWrite();
    // The row is written only if it still holds what was read: otherwise
    // someone else changed it in between. A row known unchanged since it
    // was read is written by its row id alone.
    const bool unchanged = conn_->unchangedSince(current_.stamp);
    // The two forms need separate caches: the same mask gives statements with different numbers of
    // parameters.
    sqlite3_stmt*& s = (unchanged ? plainUpdates_ : updates_)[mask];
    std::vector<int> compared;
    if (!unchanged)
        for (int i = 0; i < fieldCount(); ++i)
            if (columns_[i].base >= 0) compared.push_back(i);
    if (!s) {
        QByteArray set, where = "rowid=?";
        for (int i : dirty) set += (set.isEmpty() ? "" : ",") + table_->columns[columns_[i].base].quoted + "=?";
        // IS finds two nulls equal, where = would make an untouched row look changed. COLLATE
        // BINARY makes a change of case count even in a column whose own collation ignores it.
        for (int i : compared) where += " AND " + table_->columns[columns_[i].base].quoted + " IS ? COLLATE BINARY";
        s = conn_->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(QString::fromUtf8(table_->quoted), QString::fromUtf8(set), QString::fromUtf8(where)));
    }
    {
        // Values are bound in the order of the text: new values, row id, then the values read.
        // With three writable fields and only the second assigned, 1 is its new value, 2 the row
        // id, and 3 to 5 the old values.
        StmtGuard g(s);
        int n = 0;
        for (int i : dirty) detail::bindValue(s, ++n, *pending_[i]);
        sqlite3_bind_int64(s, ++n, current_.rowid);
        for (int i : compared) detail::bindValue(s, ++n, current_.stored[i]);
        conn_->step(s);
    }
    // No row matched, so the row id is looked up alone: if it is still there the fields differ,
    // otherwise the row is gone.
    if (sqlite3_changes(conn_->handle()) == 1) return;
    sqlite3_stmt* probe = conn_->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(QString::fromUtf8(table_->quoted)));
    StmtGuard g(probe);
    sqlite3_bind_int64(probe, 1, current_.rowid);
    throw Error::make(conn_->step(probe) ? err::ChangedByOther : err::RecordDeleted);
}

// The row is deleted by its id alone, so a change made by someone else does not stop it. A pending
// edit is dropped first and is lost even when the delete fails.
void Recordset::remove() {
    checkOpen();
    if (!writable()) throw Error::make(err::ReadOnly);
    requireCurrent();
    discardEdit();
    conn_->beforeWrite();
    sqlite3_stmt* s = conn_->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(QString::fromUtf8(table_->quoted)));
    {
        StmtGuard g(s);
        sqlite3_bind_int64(s, 1, current_.rowid);
        conn_->step(s);
    }
    if (sqlite3_changes(conn_->handle()) != 1) throw Error::make(err::RecordDeleted);
    // afterDelete() runs without a current row, but current_ still holds the deleted row's id and
    // serial.
    hasCurrent_ = false;
    afterDelete();
}

// These defaults serve the kinds that do not override them; bookmarksFrom() gives an empty list
// instead of an error, in line with canSkipRows() being false.
void Recordset::setIndex(const QString&) { throw Error::make(err::NotSupported); }
void Recordset::seek(const QString&, const std::vector<Value>&) { throw Error::make(err::NotSupported); }
void Recordset::findFirst(const QString&, const std::vector<Value>&) { throw Error::make(err::NotSupported); }
std::vector<Bookmark> Recordset::bookmarksFrom(const Bookmark&, int, int) { return {}; }
void Recordset::findNext(const QString&, const std::vector<Value>&) { throw Error::make(err::NotSupported); }
void Recordset::findLast(const QString&, const std::vector<Value>&) { throw Error::make(err::NotSupported); }
void Recordset::findPrevious(const QString&, const std::vector<Value>&) { throw Error::make(err::NotSupported); }

}  // namespace db
