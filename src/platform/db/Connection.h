#pragma once
// One open database file: the SQLite handle, its prepared statements, its
// table descriptions and its part in the workspace's transactions. Internal
// to the layer; business code holds a Database.

#include "Error.h"
#include "FileLock.h"
#include "Schema.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

enum class OpenMode { Shared, Exclusive, ReadOnly };

// How a file is attached to a connection: read-only, a transaction of the
// connection takes no write lock on it, so that work written in one file
// while reading another never keeps the other's writers waiting.
enum class AttachMode { ReadWrite, ReadOnly };

namespace detail {

struct QueryDescription;
class FileStructure;

// A column as the layer reads and writes it.
struct ColumnMeta {
    QString name;
    QByteArray quoted;         // "name", ready for SQL text
    FieldType type = FieldType::Text;
    int size = 0;
    Value defaultValue = Value::null();
    bool required = false;
};

struct TableMeta {
    QString name;
    QByteArray quoted;
    std::vector<ColumnMeta> columns;
    std::vector<IndexDef> indexes;
    // For each of `indexes`: whether it holds only the rows meeting a
    // condition, and the collation each of its fields compares by.
    struct IndexCompare {
        bool partial = false;
        std::vector<QByteArray> collations;
    };
    std::vector<IndexCompare> indexCompares;
    QHash<QString, int> columnByUpperName;
    int counterColumn = -1;    // the rowid alias, when the table has a counter

    int column(const QString& name) const { return columnByUpperName.value(name.toUpper(), -1); }
    const IndexDef* index(const QString& name) const;
    TableDef toDef() const;
};

// Declared SQLite type <-> field type.
QByteArray declaredType(FieldType type, int size);
void parseDeclaredType(const QByteArray& decl, FieldType& type, int& size);
QByteArray quoteId(const QString& name);
QByteArray sqlLiteral(const Value& v, FieldType type);
// The SQLite name of an index of a table: "<table>.<index>".
QString sqliteIndexName(const QString& table, const QString& index);

// A value converted for a column of the given type: error 6 out of range,
// 3163 too long, 13 when it is no such value. Null passes.
Value coerce(const Value& v, FieldType type, int size, const QString& fieldName);

// A value read from a statement column, typed by the column's field type.
Value readColumn(sqlite3_stmt* s, int col, FieldType type);
// A value read by its storage class only (expressions, unknown columns).
Value readColumnUntyped(sqlite3_stmt* s, int col);
// A stored value (by storage class) seen as a field of the given type, and
// the stored form of a typed value.
Value typedFromStored(const Value& stored, FieldType type);
Value storedForm(const Value& typed);
void bindValue(sqlite3_stmt* s, int idx, const Value& v);

class Connection {
public:
    Connection(const QString& path, OpenMode mode, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return h_; }
    const QString& path() const { return path_; }
    OpenMode mode() const { return mode_; }
    bool isOpen() const { return h_ != nullptr; }
    void close();
    void checkOpen() const;

    // A cached prepared statement, kept until the connection closes; reset
    // when the guard that uses it goes out of scope, so none stays open.
    sqlite3_stmt* prepare(const QString& sql);
    sqlite3_stmt* prepareUncached(const QString& sql, QString* tail = nullptr);
    // A statement prepared uncached, kept in the cache for its text unless
    // the cache holds one already (finalized then: the one held may be in use).
    void keepStatement(const QString& sql, sqlite3_stmt* s);

    // Runs a step, mapping every error to a layer error: returns true on a row.
    bool step(sqlite3_stmt* s, const QString& context = {});
    [[noreturn]] void fail(int rc, const QString& context = {}) const;
    Error errorFor(int rc, const QString& context = {}) const;

    // Called before anything that writes: joins the workspace's transaction.
    void beforeWrite();
    // Workspace transaction levels this connection has joined.
    void commitLevel(int level);
    void rollbackLevel(int level);
    bool inTransaction() const { return !levels_.empty(); }

    // While this connection holds its write transaction no other one can
    // commit, so a row read inside it is known unchanged as long as this
    // connection has changed no row and rolled nothing back since: an update
    // then need not compare the row with what was read. A stamp taken
    // outside a write transaction proves nothing.
    struct ReadStamp {
        quint64 epoch = 0;  // 0: not taken in a write transaction
        qint64 changes = 0;
    };
    ReadStamp readStamp() const;
    bool unchangedSince(const ReadStamp& stamp) const;
    // Rollbacks and changes of structure: changes of rows that the engine's
    // count of rows written does not hold.
    quint64 uncountedChanges() const { return uncounted_; }

    // A read scope: one shared lock for several reads (see ReadScope).
    // Returns false when the connection is already in a transaction or scope.
    bool beginReadScope();
    void endReadScope();

    std::shared_ptr<const TableMeta> table(const QString& name);      // 3078 when there is none
    std::shared_ptr<const TableMeta> findTable(const QString& name);  // null when none
    void schemaChanged();

    // What a query record set learned of a query when it opened on it, by
    // the set's key for the query: kept for the next set on the same text
    // while the file's structure stays as it was (see QueryDescription.h).
    std::shared_ptr<const QueryDescription> queryDescription(const QString& key);
    void keepQueryDescription(const QString& key, std::shared_ptr<const QueryDescription> description);
    // Reads the file's schema version: another workstation may have changed
    // the structure; what was described of it goes when it did, and what is
    // prepared next is prepared on the structure as it is.
    void checkStructure();

    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }

    void execSimple(const char* sql);  // internal statements without parameters
    void execKept(const QString& sql);  // the same, prepared once for the connection

    // Another file reachable as alias.table (alias checked by the caller):
    // opened as a shared open is, kept in rollback-journal mode; refused
    // inside a transaction.
    void attach(const QString& path, const QString& alias, AttachMode how = AttachMode::ReadWrite);
    void detach(const QString& alias);

private:
    std::shared_ptr<const TableMeta> loadTable(const QString& name);
    QByteArray journalMode();  // of the main file, lower case
    int readSchemaVersion();
    void forgetStructure();  // every description, read again when next needed
    // What the process's other connections to the file described is taken,
    // and what this one describes given, outside write transactions only;
    // not by a connection that changed the structure itself (its own
    // temporary tables would hide the file's).
    bool sharesStructure() const { return shared_ && levels_.empty() && !changedStructure_; }

    sqlite3* h_ = nullptr;
    QString path_;
    OpenMode mode_;
    FileLock lock_;
    QHash<QString, sqlite3_stmt*> statements_;
    QHash<QString, std::shared_ptr<const TableMeta>> tables_;  // by upper-case name
    QHash<QString, std::shared_ptr<const QueryDescription>> queries_;
    int schemaVersion_ = -1;
    std::shared_ptr<FileStructure> shared_;  // null when the file could not be identified
    bool changedStructure_ = false;
    bool structureChangedInTransaction_ = false;
    int busyTimeoutMs_ = 0;
    struct Level { int workspaceLevel; QByteArray savepoint; };  // empty savepoint: BEGIN
    std::vector<Level> levels_;
    int savepointSerial_ = 0;
    quint64 epoch_ = 1;  // changes whenever rows may have changed other than by counted writes
    quint64 uncounted_ = 0;
    bool readScope_ = false;
    bool structureReadInScope_ = false;  // the schema version read since the scope began
    std::map<QString, std::unique_ptr<FileLock>> attached_;  // by upper-case alias
};

// Resets a statement when the scope ends.
class StmtGuard {
public:
    explicit StmtGuard(sqlite3_stmt* s) : s_(s) {}
    ~StmtGuard();
    StmtGuard(const StmtGuard&) = delete;
    StmtGuard& operator=(const StmtGuard&) = delete;
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }
    // Given up, no longer finalized here.
    sqlite3_stmt* release() { return std::exchange(s_, nullptr); }

private:
    sqlite3_stmt* s_;
};

// Finalizes a statement prepared outside the cache when the scope ends.
class OwnedStmt {
public:
    explicit OwnedStmt(sqlite3_stmt* s) : s_(s) {}
    ~OwnedStmt();
    OwnedStmt(const OwnedStmt&) = delete;
    OwnedStmt& operator=(const OwnedStmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }
    // Given up, no longer finalized here.
    sqlite3_stmt* release() { return std::exchange(s_, nullptr); }

private:
    sqlite3_stmt* s_;
};

int defaultBusyTimeout();

}  // namespace detail
}  // namespace db
