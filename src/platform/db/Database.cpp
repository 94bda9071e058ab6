/*
 * Turns calls on a database handle into SQLite statements run on a connection that copies of the
 * handle share. Statement calls obtain the open connection through conn(), prepare the SQL, bind
 * the values, announce a write with beforeWrite() when the statement is not read-only, and then
 * step it. Structure changes check the cached table definitions first, build their SQL from quoted
 * names, and run it inside a DdlScope, which undoes a half-done change and tells the connection
 * that its definitions are out of date. makeTable joins both halves: it derives a definition from
 * a query, creates the table, then copies the rows.
 */
#include "Database.h"

#include "ColumnTypes.h"
#include "QueryRecordset.h"
#include "TableRecordset.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

using detail::OwnedStmt;
using detail::StmtGuard;

Database Database::open(const QString& path, OpenMode mode) {
    return Database(std::make_shared<detail::Connection>(path, mode, false));
}

Database Database::create(const QString& path) {
    return Database(std::make_shared<detail::Connection>(path, OpenMode::Shared, true));
}

// A default-constructed Database has no connection, and a copy may have closed the shared one, so
// both cases are checked at each use rather than once at opening.
detail::Connection& Database::conn() const {
    if (!c_) throw Error::make(err::ObjectClosed);
    c_->checkOpen();
    return *c_;
}

// Does not go through conn(), so closing a Database that was never opened does nothing instead of
// throwing.
void Database::close() {
    if (c_) c_->close();
}

QString Database::path() const { return c_ ? c_->path() : QString(); }

void Database::setBusyTimeout(int ms) { conn().setBusyTimeout(ms); }

namespace {

// Without fail-on-error, a row that breaks a rule is passed over: SQLite's
// OR IGNORE on the statement's own verb.
QString ignoringRowErrors(const QString& sql) {
    static const QRegularExpression verb(QStringLiteral("^\\s*(INSERT|UPDATE)\\s+(?!OR\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = verb.match(sql);
    if (!m.hasMatch()) return sql;
    // The insertion point is the end of the verb itself, so the rest keeps its spacing: "insert
    // into T" is cut after 6 characters and becomes "insert OR IGNORE into T". DELETE, or a
    // statement starting with WITH, does not match and runs as written.
    return sql.left(m.capturedEnd(1)) + QStringLiteral(" OR IGNORE") + sql.mid(m.capturedEnd(1));
}

bool changesStructure(const QString& sql) {
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// SQLite numbers parameters from 1 and the vector from 0, so params[0] goes to the first ?.
void bindAll(sqlite3_stmt* s, const Params& params) {
    for (int i = 0; i < int(params.size()); ++i) detail::bindValue(s, i + 1, params[i]);
}

}  // namespace

// Rows passed over under Exec::Default are not in the returned count, as SQLite counts only rows
// really changed. The caller's own sql, not the rewritten text, goes to step() and to the
// structure test.
long long Database::execute(const QString& sql, const Params& params, Exec mode) {
    detail::Connection& c = conn();
    const QString text = mode == Exec::Default ? ignoringRowErrors(sql) : sql;
    sqlite3_stmt* s = c.prepare(text);
    StmtGuard g(s);
    bindAll(s, params);
    // Must come before the first step, which already writes. A read-only statement skips it and so
    // does not ask for the write lock.
    if (!sqlite3_stmt_readonly(s)) c.beforeWrite();
    // Stepping goes on until the statement is done; rows it yields, from a SELECT or a RETURNING
    // clause, are discarded.
    while (c.step(s, sql)) {
    }
    if (changesStructure(sql)) c.schemaChanged();
    return sqlite3_changes64(c.handle());
}

// Steps once and ignores further rows. A Null result may mean no row or a Null in the first
// column; a caller that must tell them apart needs rows() or a count.
Value Database::scalar(const QString& sql, const Params& params) {
    detail::Connection& c = conn();
    sqlite3_stmt* s = c.prepare(sql);
    StmtGuard g(s);
    bindAll(s, params);
    if (!sqlite3_stmt_readonly(s)) c.beforeWrite();
    if (!c.step(s, sql)) return Value::null();
    return detail::readColumnUntyped(s, 0);
}

// Combines three counters because none is enough alone: data_version moves only for commits of
// other connections, total_changes only for rows written here, and uncountedChanges() covers what
// neither shows. data_version has meaning only within one connection, so marks taken through
// different connections must not be compared.
ChangeMark Database::changeMark() {
    detail::Connection& c = conn();
    sqlite3_stmt* s = c.prepare(QStringLiteral("PRAGMA data_version"));
    StmtGuard g(s);
    const qint64 others = c.step(s) ? sqlite3_column_int64(s, 0) : -1;
    // If the mark was {5, 100, 2} and this connection then writes 3 rows, it becomes {5, 103, 2},
    // and followsOnly(before, 3) holds. A commit elsewhere would change the 5 and make it fail.
    return {others, sqlite3_total_changes64(c.handle()), c.uncountedChanges()};
}

void Database::lockForWrite() {
    detail::Connection& c = conn();
    // Outside a transaction there is nothing to hold the lock until, so the call is refused before
    // beforeWrite() is reached.
    if (workspace().level() == 0) throw Error::make(err::NoTransaction);
    c.beforeWrite();
}

std::vector<std::vector<Value>> Database::rows(const QString& sql, const Params& params) {
    std::vector<std::vector<Value>> out;
    // The row is copied, since eachRow refills the same vector for the next one.
    eachRow(sql, params, [&out](const std::vector<Value>& row) { out.push_back(row); });
    return out;
}

void Database::eachRow(const QString& sql, const Params& params,
                       const std::function<void(const std::vector<Value>&)>& each) {
    detail::Connection& c = conn();
    sqlite3_stmt* s = c.prepare(sql);
    StmtGuard g(s);
    // Writing statements are refused here because this path never calls beforeWrite().
    if (!sqlite3_stmt_readonly(s)) throw Error::make(err::InvalidArgument, QStringLiteral("une requête de sélection est attendue"));
    bindAll(s, params);
    const int n = sqlite3_column_count(s);
    std::vector<FieldType> types(n, FieldType::Memo);
    // SQLite gives a declared type only for a result column that comes straight from a table
    // column. An expression such as count(*) has none, so its flag stays false and its value is
    // read by its storage class; the Memo placeholder in types is then not used.
    std::vector<bool> typed(n, false);
    for (int i = 0; i < n; ++i) {
        if (const char* decl = sqlite3_column_decltype(s, i)) {
            int size = 0;
            detail::parseColumnDeclType(decl, types[i], size);
            typed[i] = true;
        }
    }
    std::vector<Value> row;
    row.reserve(n);
    while (c.step(s, sql)) {
        row.clear();
        for (int i = 0; i < n; ++i)
            row.push_back(typed[i] ? detail::readColumn(s, i, types[i]) : detail::readColumnUntyped(s, i));
        each(row);
    }
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& source, RecordsetType type, const Params& params,
                                                   int firstRows) {
    detail::Connection& c = conn();
    // Describing the source and reading its first rows take several
    // statements: one shared lock for them all rather than one each.
    ReadScope reads(*this);
    // A source without white space or parentheses is taken for a table name: "Clients" matches,
    // "SELECT * FROM Clients" does not. The SELECT test below catches a statement written without
    // spaces.
    static const QRegularExpression plainName(QStringLiteral("^\\s*[^\\s(]+\\s*$"));
    const bool isName = plainName.match(source).hasMatch() &&
                        !source.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    if (isName) {
        auto meta = c.table(source.trimmed());
        // Default means a table set for a name but a dynaset for a statement. Other types asked
        // for on a name go through a SELECT over the whole table.
        if (type == RecordsetType::Default || type == RecordsetType::Table)
            return std::make_unique<detail::TableRecordset>(c_, meta, false);
        return std::make_unique<detail::QueryRecordset>(c_, QStringLiteral("SELECT * FROM ") + QString::fromUtf8(meta->quoted),
                                                        params, type, firstRows);
    }
    if (type == RecordsetType::Table) throw Error::make(err::NotSupported);
    return std::make_unique<detail::QueryRecordset>(
        c_, source, params, type == RecordsetType::Default ? RecordsetType::Dynaset : type, firstRows);
}

// ---- Definitions ------------------------------------------------------------

QStringList Database::tableNames() {
    detail::Connection& c = conn();
    // substr compares the 7 characters of sqlite_ literally; in a LIKE pattern the underscore
    // would match any character.
    sqlite3_stmt* s = c.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    StmtGuard g(s);
    QStringList names;
    while (c.step(s)) names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    return names;
}

bool Database::hasTable(const QString& name) { return conn().findTable(name) != nullptr; }

TableDef Database::tableDef(const QString& name) {
    auto meta = conn().findTable(name);
    if (!meta) throw Error::make(err::ItemNotFound, name);
    return meta->toDef();
}

namespace {

// Builds one column clause, shared by CREATE TABLE and ALTER TABLE. A counter returns early, with
// neither NOT NULL, default nor range check.
QByteArray columnDefinition(const FieldDef& f) {
    QByteArray d = detail::quoteId(f.name) + ' ' + detail::declaredType(f.type, f.size);
    if (f.type == FieldType::Counter) return d + " PRIMARY KEY AUTOINCREMENT";
    // The collation also governs indexes on the column, so 'abc' and 'ABC' collide in a unique
    // index.
    if (f.type == FieldType::Text || f.type == FieldType::Memo) d += " COLLATE NOCASE";
    if (f.required) d += " NOT NULL";
    if (!f.defaultValue.isNull() && !f.defaultValue.isEmpty()) d += " DEFAULT " + detail::sqlLiteral(f.defaultValue, f.type);
    // Named checks: the layer recognises their names in SQLite's refusals.
    const QByteArray q = detail::quoteId(f.name);
    if (f.type == FieldType::Text) {
        // A size of 0 means 255. The check lets Null through, since length(NULL) is Null and
        // SQLite refuses only a false check; only NOT NULL makes a field required.
        const int size = f.size > 0 ? f.size : 255;
        d += " CONSTRAINT " + detail::quoteId(QStringLiteral("nolu_len_") + f.name) + " CHECK (length(" + q +
             ") <= " + QByteArray::number(size) + ')';
    }
    // SQLite stores integers of up to 64 bits whatever the declared type, so the narrower ranges
    // need a check. BETWEEN includes both ends: a Byte takes 255 and refuses 256.
    const char* range = f.type == FieldType::Byte      ? "0 AND 255"
                        : f.type == FieldType::Integer ? "-32768 AND 32767"
                        : f.type == FieldType::Long    ? "-2147483648 AND 2147483647"
                                                       : nullptr;
    if (range)
        d += " CONSTRAINT " + detail::quoteId(QStringLiteral("nolu_range_") + f.name) + " CHECK (" + q + " BETWEEN " +
             range + ')';
    return d;
}

void checkName(const QString& name) {
    if (name.trimmed().isEmpty()) throw Error::make(err::InvalidArgument, QStringLiteral("nom vide"));
}

// Runs a few structure statements as one: all of them or none.
class DdlScope {
public:
    explicit DdlScope(detail::Connection& c) : c_(c) {
        c_.beforeWrite();
        // Scopes may nest under one name, as when createTable calls createIndex: SQLite applies
        // RELEASE and ROLLBACK TO to the most recent savepoint of that name. Outside a transaction
        // the outermost savepoint opens one, and its release commits it.
        c_.execSimple("SAVEPOINT nolu_ddl");
    }
    ~DdlScope() {
        if (!done_) {
            try {
                // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must
                // follow. Exceptions are swallowed because one leaving a destructor would end the
                // program.
                c_.execSimple("ROLLBACK TO nolu_ddl");
                c_.execSimple("RELEASE nolu_ddl");
            } catch (...) {
            }
        }
        // Needed after a rollback too: definitions read inside the scope may describe a table that
        // no longer exists.
        c_.schemaChanged();
    }
    void commit() {
        c_.execSimple("RELEASE nolu_ddl");
        // Set only after RELEASE succeeds, so a release that throws still leads to the rollback in
        // the destructor.
        done_ = true;
    }

private:
    detail::Connection& c_;
    bool done_ = false;
};

}  // namespace

void Database::createTable(const TableDef& def) {
    detail::Connection& c = conn();
    checkName(def.name);
    if (def.fields.empty()) throw Error::make(err::InvalidArgument, QStringLiteral("table sans champ"));
    if (c.findTable(def.name)) throw Error::make(err::TableExists, def.name);
    QByteArray sql = "CREATE TABLE " + detail::quoteId(def.name) + " (";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        checkName(def.fields[i].name);
        // Each name is compared with those before it, ignoring case as SQLite does for column
        // names: "Code" and "CODE" are refused.
        for (size_t j = 0; j < i; ++j)
            if (def.fields[j].name.compare(def.fields[i].name, Qt::CaseInsensitive) == 0)
                throw Error::make(err::FieldDefinedTwice, def.fields[i].name);
        if (i) sql += ", ";
        sql += columnDefinition(def.fields[i]);
    }
    sql += ')';
    DdlScope scope(c);
    c.execSimple(sql.constData());
    // createIndex looks the table up, so it must follow the CREATE TABLE. If one index fails, the
    // exception leaves the scope uncommitted and the table goes as well.
    for (const IndexDef& idx : def.indexes) createIndex(def.name, idx);
    scope.commit();
}

void Database::appendField(const QString& table, const FieldDef& field) {
    detail::Connection& c = conn();
    checkName(field.name);
    auto meta = c.findTable(table);
    if (!meta) throw Error::make(err::ItemNotFound, table);
    if (meta->column(field.name) >= 0) throw Error::make(err::FieldDefinedTwice, field.name);
    // SQLite cannot add a primary key column to an existing table, which a counter would be.
    if (field.type == FieldType::Counter) throw Error::make(err::NotSupported);
    // On a table that holds rows, SQLite refuses a required field without a default, as those rows
    // would have no value for it.
    const QByteArray sql = "ALTER TABLE " + meta->quoted + " ADD COLUMN " + columnDefinition(field);
    DdlScope scope(c);
    c.execSimple(sql.constData());
    scope.commit();
}

void Database::createIndex(const QString& table, const IndexDef& index) {
    detail::Connection& c = conn();
    checkName(index.name);
    auto meta = c.findTable(table);
    if (!meta) throw Error::make(err::ItemNotFound, table);
    if (meta->index(index.name)) throw Error::make(err::IndexExists, index.name);
    if (index.fields.empty()) throw Error::make(err::InvalidArgument, QStringLiteral("index sans champ"));
    QByteArray cols;
    for (const IndexField& f : index.fields) {
        const int col = meta->column(f.name);
        if (col < 0) throw Error::make(err::ItemNotFound, f.name);
        if (!cols.isEmpty()) cols += ", ";
        cols += meta->columns[col].quoted + (f.descending ? " DESC" : " ASC");
    }
    // A primary index is made as a unique index, not as the table's PRIMARY KEY clause.
    const bool unique = index.unique || index.primary();
    // Index names are shared by a whole SQLite database, not by one table; including the table's
    // name lets two tables each have an index of the same name.
    const QByteArray sql = QByteArray("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                           detail::quoteId(detail::sqliteIndexName(meta->name, index.name)) + " ON " + meta->quoted +
                           " (" + cols + ')';
    DdlScope scope(c);
    c.execSimple(sql.constData());
    scope.commit();
}

void Database::dropTable(const QString& name) {
    detail::Connection& c = conn();
    auto meta = c.findTable(name);
    if (!meta) throw Error::make(err::ItemNotFound, name);
    DdlScope scope(c);
    c.execSimple(("DROP TABLE " + meta->quoted).constData());
    scope.commit();
}

void Database::dropIndex(const QString& table, const QString& index) {
    detail::Connection& c = conn();
    auto meta = c.findTable(table);
    if (!meta) throw Error::make(err::ItemNotFound, table);
    const IndexDef* idx = meta->index(index);
    if (!idx) throw Error::make(err::ItemNotFound, index);
    // Our indexes are named after their table; one made elsewhere keeps its own name.
    const QString prefixed = detail::sqliteIndexName(meta->name, idx->name);
    const Value exists = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?"), {prefixed});
    const QString sqliteName = exists.toInt64() > 0 ? prefixed : idx->name;
    DdlScope scope(c);
    c.execSimple(("DROP INDEX " + detail::quoteId(sqliteName)).constData());
    scope.commit();
}

long long Database::makeTable(const QString& newTable, const QString& selectSql, const Params& params, Database* target) {
    detail::Connection& c = conn();
    OwnedStmt s(c.prepareUncached(selectSql));
    if (!sqlite3_stmt_readonly(s)) throw Error::make(err::InvalidArgument, QStringLiteral("une requête de sélection est attendue"));
    bindAll(s, params);
    // The first row is read before the table exists because expression columns take their type
    // from it. It is kept for the copy loop further down.
    const bool hasRow = c.step(s, selectSql);
    // The new table's columns: the source columns' types and sizes; an
    // expression takes the type of its first value.
    TableDef def{newTable, {}, {}};
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        FieldDef f;
        f.name = QString::fromUtf8(sqlite3_column_name(s, i));
        if (const char* decl = sqlite3_column_decltype(s, i)) {
            detail::parseDeclaredType(decl, f.type, f.size);
            // The copy receives existing numbers as plain values, so the new column does not
            // number rows itself.
            if (f.type == FieldType::Counter) f.type = FieldType::Long;
        } else {
            // Column types may only be asked while a row is current. With no row an expression
            // counts as Null and becomes Memo; otherwise count(*) gives Long and 1.5 gives Double.
            const int storage = hasRow ? sqlite3_column_type(s, i) : SQLITE_NULL;
            f.type = storage == SQLITE_INTEGER ? FieldType::Long
                   : storage == SQLITE_FLOAT   ? FieldType::Double
                                               : FieldType::Memo;
        }
        def.fields.push_back(f);
    }
    Database& into = target ? *target : *this;
    detail::Connection& t = into.conn();
    // Two result columns with the same name are refused here, so a join returning two ID columns
    // needs aliases.
    into.createTable(def);

    QByteArray names, marks;
    for (const FieldDef& f : def.fields) {
        names += (names.isEmpty() ? "" : ",") + detail::quoteId(f.name);
        marks += marks.isEmpty() ? "?" : ",?";
    }
    // Compares connections, not Database objects, since copies of a Database share one.
    if (&t == &c) {
        // Ends the pending read before the table is written. The INSERT runs the query again from
        // its start, so the row already read is not lost.
        sqlite3_reset(s);
        sqlite3_stmt* ins = c.prepare(QStringLiteral("INSERT INTO %1 (%2) %3")
                                          .arg(QString::fromUtf8(detail::quoteId(newTable)), QString::fromUtf8(names), selectSql));
        StmtGuard g(ins);
        bindAll(ins, params);
        c.beforeWrite();
        c.step(ins, selectSql);
        return sqlite3_changes64(c.handle());
    }
    // Into another file: rows copied through the target's own connection, in
    // one step of the target's transaction.
    sqlite3_stmt* ins = t.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QString::fromUtf8(detail::quoteId(newTable)), QString::fromUtf8(names),
                                           QString::fromUtf8(marks)));
    // Groups the row inserts, so an error part way leaves none of them in the target.
    DdlScope scope(t);
    long long copied = 0;
    // Starts on the row read earlier and steps only after it is copied. Three source rows give
    // copied = 3; with no row the body never runs and the result is 0.
    for (bool row = hasRow; row; row = c.step(s, selectSql)) {
        // Declared inside the loop so that the insert is released after each row and can be bound
        // again.
        StmtGuard g(ins);
        for (int i = 0; i < n; ++i) detail::bindValue(ins, i + 1, detail::readColumnUntyped(s, i));
        t.step(ins);
        ++copied;
    }
    scope.commit();
    return copied;
}

namespace {
void checkAlias(const QString& alias) {
    // The alias is written bare in statements, as alias.TABLE, so it must be a plain identifier:
    // arch_2 passes, 2arch and an empty alias do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(alias).hasMatch()) throw Error::make(err::InvalidArgument, alias);
}
}  // namespace

void Database::attach(const QString& path, const QString& alias, AttachMode how) {
    detail::Connection& c = conn();
    checkAlias(alias);
    // Checked first because SQLite's ATTACH can create a missing file instead of failing.
    if (!QFileInfo::exists(path)) throw Error::make(err::FileNotFound, path);
    c.attach(path, alias, how);
}

void Database::detach(const QString& alias) {
    detail::Connection& c = conn();
    checkAlias(alias);
    c.detach(alias);
}

}  // namespace db
