#pragma once
// Record sets: a table with a current index and seeks (Table), or the rows
// of a query, updatable (Dynaset) or not (Snapshot). A record set never keeps
// a statement open between calls: each move reads what it needs, so other
// workstations are never held up by a record set left open on a window.
//
// Conflicts are detected when a row is written: an update whose row was
// changed by someone else since it was read fails with 3197 (read it again,
// for example by setting the bookmark to itself, and retry), one whose row was
// deleted fails with 3167, one that cannot get the lock in time with 3260.

#include "Connection.h"
#include "Schema.h"
#include "Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

enum class RecordsetType { Default, Table, Dynaset, Snapshot };

// The rows a query record set reads when it opens, unless told how many its
// list shows: a screen of a window's list.
constexpr int DefaultFirstRows = 24;
enum class EditMode { None, Editing, Adding };

// A position in a record set, to come back to it later.
struct Bookmark {
    qint64 id = 0;
    bool valid = false;
    bool operator==(const Bookmark&) const = default;
};

class Recordset;

// One field of the current row: read it as a Value or with a conversion,
// assign to it during edit() or addNew().
class FieldRef {
public:
    FieldRef(Recordset& rs, int column) : rs_(rs), col_(column) {}
    Value value() const;
    operator Value() const { return value(); }
    FieldRef& operator=(const Value& v);
    FieldRef& operator=(const FieldRef& other) { return *this = other.value(); }

    bool isNull() const { return value().isNull(); }
    QString toString() const { return value().toString(); }
    QString str() const { return value().str(); }
    double toDouble() const { return value().toDouble(); }
    double num() const { return value().num(); }
    std::int16_t toInt() const { return value().toInt(); }
    std::int32_t toLong() const { return value().toLong(); }
    bool toBool() const { return value().toBool(); }
    QDateTime toDateTime() const { return value().toDateTime(); }
    QDate toDate() const { return value().toDate(); }

private:
    Recordset& rs_;
    int col_;
};

class Recordset {
public:
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetType type() const { return type_; }
    bool isOpen() const { return open_; }
    void close();

    // Fields of the record set, in order.
    int fieldCount() const { return int(columns_.size()); }
    const QString& fieldName(int i) const { return columns_.at(i).name; }
    FieldType fieldType(int i) const { return columns_.at(i).type; }
    int fieldSize(int i) const { return columns_.at(i).size; }
    int fieldIndex(const QString& name) const;  // case-blind; -1 when absent

    // The current row's fields: error 3021 without a current row, 3265 for an
    // unknown name. Assigning needs edit() or addNew() (error 3020) and
    // converts the value for the field (6 out of range, 3163 too long, 13).
    Value value(int column) const;
    Value value(const QString& name) const { return value(columnOf(name)); }
    void setValue(int column, const Value& v);
    void setValue(const QString& name, const Value& v) { setValue(columnOf(name), v); }
    FieldRef operator[](const QString& name) { return FieldRef(*this, columnOf(name)); }
    FieldRef operator[](int column) { return FieldRef(*this, checkedColumn(column)); }

    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool noMatch() const { return noMatch_; }
    bool hasCurrent() const { return hasCurrent_; }
    // The current row is known to hold what the file holds: it was read
    // inside this connection's write transaction, and nothing was written or
    // undone through the connection since (no other one can commit meanwhile).
    bool currentUnchanged() const;

    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;      // error 3021 when already past the end
    virtual void movePrevious() = 0;  // error 3021 when already before the start

    // Table record sets: the current index ("" for the table's own order) and
    // seek with "=", ">=", ">", "<=" or "<" on a full or partial key, in the
    // index's order (descending fields included); equal keys in insertion
    // order. "=", ">=" and ">" give the first such row, "<=" and "<" the last.
    virtual void setIndex(const QString& name);
    virtual QString index() const { return {}; }
    virtual void seek(const QString& comparison, const std::vector<Value>& key);

    // Query record sets: the first, next, last or previous row for which the
    // criteria (an SQL condition on the record set's fields, with optional ?
    // parameters) is true; noMatch() tells whether one was found, and the
    // current row stays where it was when none is.
    virtual void findFirst(const QString& criteria, const std::vector<Value>& params = {});
    virtual void findNext(const QString& criteria, const std::vector<Value>& params = {});
    virtual void findLast(const QString& criteria, const std::vector<Value>& params = {});
    virtual void findPrevious(const QString& criteria, const std::vector<Value>& params = {});

    // Query record sets whose rows map to one table can pass over rows
    // without reading their fields: the bookmarks of up to `count` rows from
    // `from` on (from the first row when `from` is not valid), the current
    // row left where it was; the first `skip` rows from `from` on are
    // passed over first. Other sets return nothing.
    virtual bool canSkipRows() const { return false; }
    virtual std::vector<Bookmark> bookmarksFrom(const Bookmark& from, int count, int skip = 0);

    // Setting a bookmark, even the current one, reads that row again.
    virtual Bookmark bookmark() const = 0;
    virtual void setBookmark(const Bookmark& b) = 0;
    // Puts the set back on a record it stood on, as it was read then, for
    // code that walked the set without the user moving (a grid reading its
    // rows): where the set still holds the row's fields, they are not read again.
    virtual void returnTo(const Bookmark& b) { setBookmark(b); }
    virtual long long recordCount() = 0;
    // The number of rows when the set has read every one of them already
    // (a short query read with its first rows), -1 otherwise: nothing is read.
    virtual long long rowsIfAllRead() const { return -1; }
    virtual void requery() = 0;

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();  // deletes the current row
    EditMode editMode() const { return editMode_; }
    Bookmark lastModified() const { return lastModified_; }

    struct Column {
        QString name;
        FieldType type = FieldType::Text;
        int size = 0;
        int base = -1;  // column of the table written through, -1 when not writable
    };

protected:
    struct Row {
        qint64 rowid = 0;
        qint64 serial = 0;         // position key of query rows
        std::vector<Value> stored;  // as SQLite holds them, for conflict checks
        detail::Connection::ReadStamp stamp;  // when they were read
    };

    Recordset(std::shared_ptr<detail::Connection> c, RecordsetType type);

    int columnOf(const QString& name) const;
    int checkedColumn(int column) const;
    void checkOpen() const;
    void requireCurrent() const;
    bool writable() const { return table_ != nullptr && !readOnly_; }

    // The row read from the current position of a statement: the rowid is in
    // column `rowidColumn` when it is >= 0, the fields follow from `first`.
    Row readRow(sqlite3_stmt* s, int first, int rowidColumn) const;
    void setCurrent(Row row);
    void clearCurrent();
    void setPastEnd();
    void setBeforeStart();
    // A move abandons an edit or an addition still pending, as the engine does.
    void discardEdit();

    // Hooks of the kinds: where an added row goes, what an updated or
    // deleted row becomes, and re-reading a row.
    // Returns the bookmark of the added row in this set.
    // Called before a row is added or changed through the set.
    virtual void beforeChange() {}
    virtual Bookmark afterInsert(qint64 rowid, const Row& added) = 0;
    virtual void afterUpdate(const Row& updated) = 0;
    virtual void afterDelete() = 0;

    std::shared_ptr<detail::Connection> conn_;
    std::shared_ptr<const detail::TableMeta> table_;  // the table written through
    std::vector<Column> columns_;
    QHash<QString, int> columnByUpperName_;
    QHash<QString, int> columnByName_;  // as declared: the usual spelling, found without folding
    void addColumn(const Column& c);
    RecordsetType type_;
    bool readOnly_ = false;
    bool open_ = true;

    Row current_;
    bool hasCurrent_ = false;
    bool eof_ = true, bof_ = true, noMatch_ = false;

private:
    Value storedToTyped(int column) const;
    qint64 writeInsert();
    void writeUpdate();

    // Update and insert statements by the set of fields they write; updates
    // that check the row against what was read, and those by row id alone
    // for a row known unchanged since it was read.
    QHash<QByteArray, sqlite3_stmt*> updates_, plainUpdates_, inserts_;
    EditMode editMode_ = EditMode::None;
    std::vector<std::optional<Value>> pending_;
    Bookmark lastModified_;
};

// Test hook: called with the table's name just before a record set writes
// an edited row, so that a test can change or lock that row from another
// connection between the read and the write. Never set by the program.
void setBeforeUpdateHook(std::function<void(const QString& table)> hook);

}  // namespace db
