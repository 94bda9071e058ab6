#pragma once
// An open database file, as the business code holds it: statements,
// definitions of tables, fields and indexes, record sets, and statements
// across databases. Copies of a Database share one open file; close() closes
// it for all of them.

#include "Connection.h"
#include "Recordset.h"
#include "Schema.h"
#include "Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

using Params = std::vector<Value>;

// How execute() treats a row that breaks a rule (duplicate key, field too
// long, required field): by default that row is passed over and the others
// are written, as the engine does without its fail-on-error option; with
// FailOnError the whole statement fails and nothing of it stays.
enum class Exec { Default, FailOnError };

// A mark of a file's rows as one connection sees them; two equal marks prove
// that no row changed between them (see Database::changeMark).
struct ChangeMark {
    qint64 others = -1;  // moves with each commit of another connection seen here
    qint64 own = -1;     // moves with each row this connection writes
    quint64 undone = 0;  // moves with a rollback or a change of structure
    bool operator==(const ChangeMark&) const = default;
    // Nothing but `written` rows of this connection changed the file between
    // `before` and this mark.
    bool followsOnly(const ChangeMark& before, qint64 written) const {
        return others == before.others && undone == before.undone && own == before.own + written;
    }
};

class Database {
public:
    Database() = default;

    static Database open(const QString& path, OpenMode mode = OpenMode::Shared);
    static Database create(const QString& path);  // error 3204 when the file exists

    bool isOpen() const { return c_ && c_->isOpen(); }
    void close();
    QString path() const;
    void setBusyTimeout(int milliseconds);

    // One statement, values bound to its ? parameters in order; returns the
    // number of rows written.
    long long execute(const QString& sql, const Params& params = {}, Exec mode = Exec::Default);

    // The first column of the first row, Null when there is no row.
    Value scalar(const QString& sql, const Params& params = {});

    // The file's change mark now: it moves with every commit of another
    // connection (another workstation, or another open of the file in this
    // program), every row written through this one, a rollback or a change of
    // structure. Taken inside this connection's write transaction, after its
    // first write, it has seen every commit of the others up to that
    // transaction's end (they wait for it).
    ChangeMark changeMark();

    // Takes this file's write lock for the current transaction now, with
    // the lock of every file attached read-write, as the transaction's first
    // write would (the same wait, 3260 when it is not obtained): what the
    // transaction reads from here on no other workstation changes before it
    // ends. A writer calls it at the start of
    // its transaction, before it reads what it changes. Error 3034 outside a
    // transaction.
    void lockForWrite();

    // Every row of a read-only query at once, each field typed by its
    // declared column type as a record set reads it: for short reads that
    // need no moves, bookmarks or edits (the statement stays prepared).
    std::vector<std::vector<Value>> rows(const QString& sql, const Params& params = {});
    // The same rows handed to `each` one at a time, as they are read, for
    // long reads that keep little of each row; the row is only valid during
    // the call.
    void eachRow(const QString& sql, const Params& params, const std::function<void(const std::vector<Value>&)>& each);

    // `firstRows`: the rows a query's set reads at once, a screen of the list
    // that shows it (the query's order may cost a sort of every row at each
    // read); DefaultFirstRows when 0.
    std::unique_ptr<Recordset> openRecordset(const QString& source, RecordsetType type = RecordsetType::Default,
                                             const Params& params = {}, int firstRows = 0);

    // Definitions.
    QStringList tableNames();                    // in creation order, without SQLite's own tables
    bool hasTable(const QString& name);          // case-blind
    TableDef tableDef(const QString& name);      // error 3265 when there is none
    void createTable(const TableDef& def);
    void appendField(const QString& table, const FieldDef& field);
    void createIndex(const QString& table, const IndexDef& index);
    void dropTable(const QString& name);
    void dropIndex(const QString& table, const QString& index);

    // A make-table copy: a new table with the column definitions (type and
    // size) of the selected columns, filled with the selected rows, in this
    // database or in `target`. Returns the number of rows copied.
    long long makeTable(const QString& newTable, const QString& selectSql, const Params& params = {},
                        Database* target = nullptr);

    // Another database file reachable in statements as alias.table; the file
    // name is bound, never put into the statement's text. Attached before a
    // transaction writes, and held open as a shared open is (3045 while it
    // is open exclusively elsewhere). Statements and record sets through
    // this database reach its tables as alias.TABLE, and change several
    // files as one transaction (see Workspace.h). Attached read-only, its
    // tables are only read, and a transaction writing this database leaves
    // the other file's writers free (it takes no write lock there).
    void attach(const QString& path, const QString& alias, AttachMode how = AttachMode::ReadWrite);
    void detach(const QString& alias);

    // Layer internals.
    const std::shared_ptr<detail::Connection>& connection() const { return c_; }

private:
    explicit Database(std::shared_ptr<detail::Connection> c) : c_(std::move(c)) {}
    detail::Connection& conn() const;

    std::shared_ptr<detail::Connection> c_;
};

}  // namespace db
