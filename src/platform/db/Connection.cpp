#include "Connection.h"

#include "FileStructure.h"
#include "FileWait.h"
#include "QueryDescription.h"
#include "TextCompare.h"
#include "Workspace.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace db {

namespace {

// A file name SQLite cannot take for a URI.
QString plainFileName(const QString& path) {
    return path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QStringLiteral("./") + path : path;
}

// The file opened read-only, as a URI: every character that a URI gives a
// meaning to is escaped.
QString readOnlyUri(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/")) +
           QStringLiteral("?mode=ro");
}

std::atomic<int> g_busyTimeoutMs{3000};

QString sqliteMessage(sqlite3* h) {
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
}

// "CHECK constraint failed: nolu_len_NAME" -> NAME after the given prefix.
QString afterPrefix(const QString& msg, const QString& prefix) {
    const int at = msg.indexOf(prefix);
    return at < 0 ? QString() : msg.mid(at + prefix.size());
}

QString afterColon(const QString& msg) {
    const int at = msg.indexOf(QLatin1Char(':'));
    return at < 0 ? msg : msg.mid(at + 1).trimmed();
}
}  // namespace

void setDefaultBusyTimeout(int ms) { g_busyTimeoutMs = ms; }

namespace detail {

namespace {

// The connection whose last lock was refused because the program's own open
// transaction holds its file, attached to another connection.
const Connection* g_heldHere = nullptr;

// Whether `file` (a canonical path) is one of the files attached to `writer`.
bool attachedTo(const Connection& writer, const QString& file) {
    sqlite3* h = writer.handle();
    if (!h || file.isEmpty()) return false;
    for (int i = 2;; ++i) {  // 0 is the main file, 1 the temporary one
        const char* name = sqlite3_db_name(h, i);
        if (!name) return false;
        const char* attached = sqlite3_db_filename(h, name);
        if (attached && *attached && QFileInfo(QString::fromUtf8(attached)).canonicalFilePath() == file) return true;
    }
}

// The files of a connection: its own and those attached to it.
std::vector<QString> filesOf(sqlite3* h) {
    std::vector<QString> files;
    for (int i = 0;; ++i) {
        if (i == 1) continue;  // the temporary one
        const char* name = sqlite3_db_name(h, i);
        if (!name) return files;
        const char* file = sqlite3_db_filename(h, name);
        if (file && *file) files.push_back(QString::fromUtf8(file));
    }
}

// The wait of the statement running (one at a time in a thread): which
// connection waits, since when, and the notices that say so to the other
// workstations (FileWait.h), on every file of the connection, as SQLite
// does not say which of them it waits for.
struct Wait {
    const Connection* who = nullptr;
    QElapsedTimer clock;
    std::vector<std::unique_ptr<WaitNotice>> notices;
};
thread_local Wait t_wait;

// Milliseconds the connection's statement has waited, the wait announced at its first call.
qint64 noteWaiting(const Connection& c) {
    if (t_wait.who != &c) {
        t_wait.notices.clear();
        t_wait.who = &c;
        t_wait.clock.start();
        for (const QString& file : filesOf(c.handle())) t_wait.notices.push_back(std::make_unique<WaitNotice>(file));
    }
    return t_wait.clock.elapsed();
}

void endWaiting(const Connection& c) {
    if (t_wait.who != &c) return;
    t_wait.who = nullptr;
    t_wait.notices.clear();
}

// Ends the connection's wait when a statement returns, however it returns.
class WaitEnd {
public:
    explicit WaitEnd(const Connection& c) : c_(c) {}
    ~WaitEnd() { endWaiting(c_); }
    WaitEnd(const WaitEnd&) = delete;
    WaitEnd& operator=(const WaitEnd&) = delete;

private:
    const Connection& c_;
};

// SQLite's busy handler of every connection. A file that the program's
// transaction holds as an attached file of another connection is not waited
// for: that transaction cannot go on while this connection waits, and no
// other workstation is involved. Any other lock is waited for up to the busy
// timeout, counted on the clock from the statement's first wait, announced
// to the other workstations (see letWaitersIn) and tried again every
// millisecond or few, so that the short gap a writer leaves between two
// transactions is not missed.
int waitForLock(void* self, int count) {
    const auto* c = static_cast<const Connection*>(self);
    if (count == 0 && g_heldHere == c) g_heldHere = nullptr;
    const Connection* writer = workspace().writer();
    if (writer && writer != c && attachedTo(*writer, QFileInfo(c->path()).canonicalFilePath())) {
        g_heldHere = c;
        return 0;
    }
    if (c->busyTimeout() <= 0) return 0;
    const qint64 waited = noteWaiting(*c);
    const qint64 left = c->busyTimeout() - waited;
    if (left <= 0) return 0;
    const int pause = waited < 50 ? 1 : waited < 500 ? 2 : 5;
    sqlite3_sleep(int(std::min<qint64>(pause, left)));
    return 1;
}

// How long a writer about to begin lets announced waiters in at most: a
// waiter tries again within a few milliseconds; the bound keeps a waiter
// that waits for something else (another file of its connection, a third
// workstation) from holding writers back for long.
constexpr int kLetInMs = 100;

// A writer that begins at once after its last commit would take the lock
// again before a waiter's next try, for as long as it has work to post: one
// that finds a waiter announced on the files it may write lets it in first,
// until the waiter has had its lock (its notice gone) or kLetInMs has gone
// by. The waiter's turn begun, the writer waits for it like any other, its
// own wait announced in turn.
void letWaitersIn(sqlite3* h) {
    const std::vector<QString> files = filesOf(h);
    auto announced = [&files] {
        return std::any_of(files.begin(), files.end(), [](const QString& f) { return othersWaiting(f); });
    };
    if (!announced()) return;
    QElapsedTimer clock;
    clock.start();
    do {
        sqlite3_sleep(1);
    } while (clock.elapsed() < kLetInMs && announced());
}

}  // namespace

int defaultBusyTimeout() { return g_busyTimeoutMs; }

const IndexDef* TableMeta::index(const QString& n) const {
    for (const IndexDef& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

TableDef TableMeta::toDef() const {
    TableDef def;
    def.name = name;
    for (const ColumnMeta& c : columns) {
        FieldDef f{c.name, c.type, c.size, c.defaultValue, c.required};
        def.fields.push_back(f);
    }
    def.indexes = indexes;
    return def;
}

OwnedStmt::~OwnedStmt() { sqlite3_finalize(s_); }

StmtGuard::~StmtGuard() {
    if (s_) sqlite3_reset(s_);  // every use binds all its parameters again
}

Connection::Connection(const QString& path, OpenMode mode, bool create) : path_(path), mode_(mode) {
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (create && exists) throw Error::make(err::DatabaseExists, path);
    if (!create && !exists) throw Error::make(err::FileNotFound, path);
    if (!create && S_ISDIR(st.st_mode)) throw Error::make(err::CannotOpenFile, path);

    const auto lockMode = mode == OpenMode::Exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared;
    switch (lock_.acquire(path, lockMode, create)) {
    case FileLock::Result::Taken: break;
    case FileLock::Result::Conflict: throw Error::make(err::FileInUse, path);
    case FileLock::Result::Unavailable:
        // A file that cannot be written cannot be held exclusively; one that
        // cannot be read is refused by SQLite below.
        if (mode == OpenMode::Exclusive) throw Error::make(err::CannotOpenFile, path);
        break;
    }

    // File names are read as URIs only where the layer writes one itself (a
    // read-only attachment): a name of ours beginning with "file:" is a plain
    // relative name.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    flags |= mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(QFile::encodeName(plainFileName(path)).constData(), &h_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = rc == SQLITE_NOTADB ? err::NotADatabase : err::CannotOpenFile;
        sqlite3_close(h_);
        h_ = nullptr;
        throw Error::make(code, path);
    }
    sqlite3_extended_result_codes(h_, 1);
    registerTextFunctions(h_);
    setBusyTimeout(g_busyTimeoutMs);
    try {
        // Reading the schema proves the file is a database. It is read in
        // one read transaction, under one lock of the file: the schema
        // version is read first, which takes the lock, so that SQLite reads
        // the schema under it rather than under a lock of its own taken and
        // released before the count runs.
        // The rollback journal keeps commits across several files and
        // workstations safe. Of the journal modes only the write-ahead log
        // stays with the file; a new connection starts in the rollback
        // journal otherwise, so the mode is set back only where the file
        // was left in another.
        execKept(QStringLiteral("BEGIN"));
        schemaVersion_ = readSchemaVersion();
        execSimple("SELECT count(*) FROM sqlite_master");
        const bool setJournal = mode != OpenMode::ReadOnly && journalMode() != "delete";
        execKept(QStringLiteral("COMMIT"));
        if (setJournal) execSimple("PRAGMA journal_mode=DELETE");
    } catch (const Error& e) {
        for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
        statements_.clear();
        sqlite3_close(h_);
        h_ = nullptr;
        if (e.number() == err::NotADatabase || e.number() == err::Locked) throw;
        throw Error::make(err::NotADatabase, path);
    }
    if (lock_.held()) shared_ = FileStructure::of(lock_.device(), lock_.inode());
    workspace().attach(this);
}

Connection::~Connection() { close(); }

void Connection::close() {
    if (!h_) return;
    endWaiting(*this);
    workspace().detach(this);
    for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
    statements_.clear();
    tables_.clear();
    queries_.clear();
    levels_.clear();
    readScope_ = false;
    sqlite3_close_v2(h_);  // an open transaction is rolled back
    h_ = nullptr;
    attached_.clear();
    lock_.release();
}

void Connection::checkOpen() const {
    if (!h_) throw Error::make(err::ObjectClosed);
}

void Connection::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (h_) sqlite3_busy_handler(h_, &waitForLock, this);
}

Error Connection::errorFor(int rc, const QString& context) const {
    const QString msg = sqliteMessage(h_);
    const int ext = h_ ? sqlite3_extended_errcode(h_) : rc;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        if (g_heldHere == this) {
            g_heldHere = nullptr;
            return Error::make(err::InTransaction,
                               QStringLiteral("%1 est tenue par la transaction en cours de ce poste")
                                   .arg(QFileInfo(path_).fileName()));
        }
        return Error::make(err::Locked);
    case SQLITE_LOCKED: return Error::make(err::Locked);
    case SQLITE_READONLY: return Error::make(err::ReadOnly);
    case SQLITE_NOTADB: return Error::make(err::NotADatabase, path_);
    case SQLITE_CANTOPEN: return Error::make(err::CannotOpenFile, context.isEmpty() ? path_ : context);
    case SQLITE_MISMATCH: return Error::make(err::TypeMismatch);
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Error::make(err::DuplicateKey);
        if (ext == SQLITE_CONSTRAINT_NOTNULL) return Error::make(err::FieldRequired, afterColon(msg));
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            const QString tooLong = afterPrefix(msg, QStringLiteral("nolu_len_"));
            if (!tooLong.isEmpty()) return Error::make(err::FieldTooSmall, tooLong);
            const QString range = afterPrefix(msg, QStringLiteral("nolu_range_"));
            if (!range.isEmpty()) return Error::make(err::Overflow, range);
        }
        return Error::make(err::Internal, msg);
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table"))) return Error::make(err::TableNotFound, afterColon(msg));
        if (msg.startsWith(QLatin1String("no such column"))) return Error::make(err::TooFewParameters, afterColon(msg));
        if (msg.startsWith(QLatin1String("duplicate column name")))
            return Error::make(err::FieldDefinedTwice, afterColon(msg));
        if (msg.startsWith(QLatin1String("table ")) && msg.endsWith(QLatin1String("already exists")))
            return Error::make(err::TableExists, msg.mid(6, msg.size() - 6 - 15));
        if (msg.startsWith(QLatin1String("index ")) && msg.endsWith(QLatin1String("already exists")))
            return Error::make(err::IndexExists, msg.mid(6, msg.size() - 6 - 15));
        return Error::make(err::SyntaxError, msg);
    default: return Error::make(err::Internal, msg);
    }
}

void Connection::fail(int rc, const QString& context) const { throw errorFor(rc, context); }

sqlite3_stmt* Connection::prepareUncached(const QString& sql, QString* tail) {
    checkOpen();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const char* rest = nullptr;
    WaitEnd waitEnd(*this);  // reading the schema may wait
    const int rc = sqlite3_prepare_v3(h_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(rc, sql);
    }
    if (!s) throw Error::make(err::SyntaxError, QStringLiteral("instruction vide"));
    if (tail) *tail = QString::fromUtf8(rest).trimmed();
    return s;
}

sqlite3_stmt* Connection::prepare(const QString& sql) {
    checkOpen();
    auto it = statements_.constFind(sql);
    if (it != statements_.constEnd()) return it.value();
    QString tail;
    sqlite3_stmt* s = prepareUncached(sql, &tail);
    if (!tail.isEmpty() && tail != QLatin1String(";")) {
        sqlite3_finalize(s);
        throw Error::make(err::SyntaxError, QStringLiteral("une seule instruction est permise"));
    }
    statements_.insert(sql, s);
    return s;
}

void Connection::keepStatement(const QString& sql, sqlite3_stmt* s) {
    if (statements_.contains(sql)) sqlite3_finalize(s);
    else statements_.insert(sql, s);
}

bool Connection::step(sqlite3_stmt* s, const QString& context) {
    WaitEnd waitEnd(*this);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const Error e = errorFor(sqlite3_extended_errcode(h_), context);
    sqlite3_reset(s);
    throw e;
}

void Connection::execKept(const QString& sql) {
    sqlite3_stmt* s = prepare(sql);
    StmtGuard g(s);
    while (step(s)) {
    }
}

QByteArray Connection::journalMode() {
    OwnedStmt s(prepareUncached(QStringLiteral("PRAGMA journal_mode")));
    return step(s) ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toLower() : QByteArray();
}

void Connection::execSimple(const char* sql) {
    checkOpen();
    char* msg = nullptr;
    WaitEnd waitEnd(*this);
    const int rc = sqlite3_exec(h_, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) fail(rc);
}

void Connection::beforeWrite() {
    checkOpen();
    endReadScope();  // a write is never held back by a read scope
    const int level = workspace().level();
    if (level == 0) {
        if (sqlite3_get_autocommit(h_)) letWaitersIn(h_);  // a write committed on its own
        return;
    }
    if (levels_.empty()) {
        // One transaction, one file: SQLite commits several files as one
        // only through one connection (see Workspace.h). A second connection
        // to the same file waits for the lock as another workstation would.
        const Connection* other = workspace().writer();
        if (other && QFileInfo(other->path()).canonicalFilePath() != QFileInfo(path_).canonicalFilePath())
            throw Error::make(err::InTransaction,
                              QStringLiteral("la transaction écrit déjà dans %1 ; %2 doit être attachée à cette base "
                                             "pour être changée dans la même transaction")
                                  .arg(QFileInfo(other->path()).fileName(), QFileInfo(path_).fileName()));
        letWaitersIn(h_);
        execSimple("BEGIN IMMEDIATE");
        ++epoch_;
        levels_.push_back({level, {}});
    } else if (levels_.back().workspaceLevel < level) {
        const QByteArray name = "nolu_sp" + QByteArray::number(++savepointSerial_);
        execSimple(("SAVEPOINT " + name).constData());
        levels_.push_back({level, name});
    }
}

void Connection::attach(const QString& path, const QString& alias, AttachMode how) {
    checkOpen();
    endReadScope();
    if (!levels_.empty())
        throw Error::make(err::InTransaction, QStringLiteral("une base s'attache avant le début de la transaction"));
    const QString key = alias.toUpper();
    if (attached_.count(key)) throw Error::make(err::InvalidArgument, alias);
    auto lock = std::make_unique<FileLock>();
    if (lock->acquire(path, FileLock::Mode::Shared) == FileLock::Result::Conflict)
        throw Error::make(err::FileInUse, path);
    {
        sqlite3_stmt* s = prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + alias);
        StmtGuard g(s);
        bindValue(s, 1, how == AttachMode::ReadOnly ? readOnlyUri(path) : plainFileName(path));
        try {
            step(s, path);
        } catch (const Error& e) {
            // SQLite reads the attached file's header here: a refusal names
            // that file, not the main one.
            if (e.number() == err::NotADatabase) throw Error::make(err::NotADatabase, path);
            throw;
        }
    }
    // A file left in another journal mode would lose the all-or-nothing commit.
    if (mode_ != OpenMode::ReadOnly && how == AttachMode::ReadWrite) {
        try {
            execSimple(("PRAGMA \"" + alias.toUtf8() + "\".journal_mode=DELETE").constData());
        } catch (const Error&) {
            execSimple(("DETACH DATABASE \"" + alias.toUtf8() + '"').constData());
            throw;
        }
    }
    attached_[key] = std::move(lock);
    queries_.clear();  // a query's names may now be read from the attached file
}

void Connection::detach(const QString& alias) {
    checkOpen();
    endReadScope();
    execSimple(("DETACH DATABASE \"" + alias.toUtf8() + '"').constData());
    attached_.erase(alias.toUpper());
    queries_.clear();
}

bool Connection::beginReadScope() {
    checkOpen();
    if (readScope_ || !levels_.empty() || !sqlite3_get_autocommit(h_)) return false;
    execKept(QStringLiteral("BEGIN"));
    readScope_ = true;
    structureReadInScope_ = false;
    return true;
}

void Connection::endReadScope() {
    if (!readScope_) return;
    readScope_ = false;
    structureReadInScope_ = false;
    if (h_ && !sqlite3_get_autocommit(h_)) execKept(QStringLiteral("COMMIT"));
}

void Connection::commitLevel(int level) {
    if (!h_ || levels_.empty() || levels_.back().workspaceLevel != level) return;
    Level& top = levels_.back();
    if (level == 1) {
        execSimple("COMMIT");  // on failure the transaction stays open for the rollback
        levels_.pop_back();
        structureChangedInTransaction_ = false;
    } else if (levels_.size() >= 2 && levels_[levels_.size() - 2].workspaceLevel == level - 1) {
        execSimple(("RELEASE " + top.savepoint).constData());
        levels_.pop_back();
    } else {
        // Nothing was opened here for the outer level: this one now stands for it.
        top.workspaceLevel = level - 1;
    }
}

void Connection::rollbackLevel(int level) {
    if (!h_ || levels_.empty() || levels_.back().workspaceLevel != level) return;
    const Level top = levels_.back();
    levels_.pop_back();
    ++epoch_;
    ++uncounted_;
    // What was described of a structure the rollback takes back goes too:
    // the file may reach the same schema version again with another structure.
    if (structureChangedInTransaction_) forgetStructure();
    if (levels_.empty()) structureChangedInTransaction_ = false;
    if (top.savepoint.isEmpty()) {
        execSimple("ROLLBACK");
    } else {
        execSimple(("ROLLBACK TO " + top.savepoint).constData());
        execSimple(("RELEASE " + top.savepoint).constData());
    }
}

Connection::ReadStamp Connection::readStamp() const {
    if (levels_.empty() || !h_) return {};
    return {epoch_, sqlite3_total_changes64(h_)};
}

bool Connection::unchangedSince(const ReadStamp& stamp) const {
    // The autocommit test catches a transaction SQLite ended on its own (an
    // I/O error, a statement that rolls back everything).
    return stamp.epoch == epoch_ && h_ && !levels_.empty() && !sqlite3_get_autocommit(h_) &&
           sqlite3_total_changes64(h_) == stamp.changes;
}

void Connection::schemaChanged() {
    ++epoch_;
    ++uncounted_;
    forgetStructure();
    changedStructure_ = true;
    if (!levels_.empty()) structureChangedInTransaction_ = true;
}

void Connection::forgetStructure() {
    tables_.clear();
    queries_.clear();
    schemaVersion_ = -1;
    structureReadInScope_ = false;
}

std::shared_ptr<const TableMeta> Connection::findTable(const QString& name) {
    checkOpen();
    // A table of an attached file, "alias.TABLE", is described afresh each
    // time: the version watched below is the main file's only.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && attached_.count(name.left(dot).toUpper())) return loadTable(name);
    checkStructure();
    const QString key = name.toUpper();
    auto it = tables_.constFind(key);
    if (it != tables_.constEnd()) return it.value();
    std::shared_ptr<const TableMeta> meta = sharesStructure() ? shared_->table(schemaVersion_, key) : nullptr;
    if (!meta) {
        meta = loadTable(name);
        if (meta && sharesStructure()) shared_->keepTable(schemaVersion_, key, meta);
    }
    if (meta) tables_.insert(key, meta);
    return meta;
}

int Connection::readSchemaVersion() {
    sqlite3_stmt* s = prepare(QStringLiteral("PRAGMA schema_version"));
    StmtGuard g(s);
    return step(s) ? sqlite3_column_int(s, 0) : 0;
}

void Connection::checkStructure() {
    // The descriptions hold only while the file's schema version is unchanged.
    // Inside a read scope it cannot change once read: the scope's shared lock
    // lets no one commit, and a write of this connection ends the scope.
    if (readScope_ && structureReadInScope_) return;
    const int version = readSchemaVersion();
    structureReadInScope_ = readScope_;
    if (version != schemaVersion_) {
        // SQLite prepares a statement with the structure it read last, and
        // reads it again only once a statement it runs meets the change: one
        // does here, so that what is prepared next sees the structure as it is.
        execSimple("SELECT count(*) FROM sqlite_master");
        tables_.clear();
        queries_.clear();
        schemaVersion_ = version;
    }
}

std::shared_ptr<const QueryDescription> Connection::queryDescription(const QString& key) {
    checkOpen();
    if (queries_.isEmpty() && !sharesStructure()) return nullptr;
    checkStructure();
    auto description = queries_.value(key);
    if (!description && sharesStructure() && attached_.empty()) {
        description = shared_->query(schemaVersion_, key);
        if (description) queries_.insert(key, description);
    }
    return description;
}

void Connection::keepQueryDescription(const QString& key, std::shared_ptr<const QueryDescription> description) {
    checkStructure();  // the version the description was made under
    if (sharesStructure() && attached_.empty()) shared_->keepQuery(schemaVersion_, key, description);
    if (queries_.size() >= 256) queries_.clear();  // queries written with their values: kept bounded
    queries_.insert(key, std::move(description));
}

std::shared_ptr<const TableMeta> Connection::table(const QString& name) {
    auto meta = findTable(name);
    if (!meta) throw Error::make(err::TableNotFound, name);
    return meta;
}

namespace {

Value parseDefault(const QByteArray& text, FieldType type) {
    if (text.isEmpty() || text.compare("NULL", Qt::CaseInsensitive) == 0) return Value::null();
    Value raw;
    if (text.startsWith('\'') && text.endsWith('\'') && text.size() >= 2) {
        QString s = QString::fromUtf8(text.mid(1, text.size() - 2));
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        raw = s;
    } else {
        bool ok = false;
        const qlonglong i = text.toLongLong(&ok);
        raw = ok ? Value(i) : Value(text.toDouble());
    }
    try {
        return coerce(raw, type, 0, QString());
    } catch (const Error&) {
        return raw;
    }
}

}  // namespace

std::shared_ptr<const TableMeta> Connection::loadTable(const QString& nameIn) {
    // "alias.TABLE" names a table of an attached file: every statement on it
    // carries the alias.
    QString name = nameIn;
    QString schema;  // the quoted alias and its dot, empty for the main file
    const int dot = nameIn.indexOf(QLatin1Char('.'));
    if (dot > 0 && attached_.count(nameIn.left(dot).toUpper())) {
        schema = QString::fromUtf8(quoteId(nameIn.left(dot))) + QLatin1Char('.');
        name = nameIn.mid(dot + 1);
    }
    QString stored;
    {
        sqlite3_stmt* s = prepare(QStringLiteral("SELECT name FROM ") + schema +
                                  QStringLiteral("sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
        StmtGuard g(s);
        bindValue(s, 1, name);
        if (!step(s)) return nullptr;
        stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    auto meta = std::make_shared<TableMeta>();
    meta->name = stored;
    meta->quoted = schema.toUtf8() + quoteId(stored);
    {
        OwnedStmt s(prepareUncached(QStringLiteral("PRAGMA ") + schema + QStringLiteral("table_info(") +
                                    QString::fromUtf8(quoteId(stored)) + ')'));
        int pkCount = 0, pkColumn = -1;
        while (step(s)) {
            ColumnMeta c;
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            c.quoted = quoteId(c.name);
            parseDeclaredType(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))), c.type, c.size);
            c.required = sqlite3_column_int(s, 3) != 0;
            if (sqlite3_column_type(s, 4) != SQLITE_NULL)
                c.defaultValue = parseDefault(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 4))), c.type);
            if (sqlite3_column_int(s, 5) > 0) {
                ++pkCount;
                pkColumn = int(meta->columns.size());
            }
            meta->columnByUpperName.insert(c.name.toUpper(), int(meta->columns.size()));
            meta->columns.push_back(std::move(c));
        }
        if (pkCount == 1 && meta->columns[pkColumn].type == FieldType::Counter) meta->counterColumn = pkColumn;
        // A column declared INTEGER that is not the rowid alias is a Long.
        for (int i = 0; i < int(meta->columns.size()); ++i)
            if (meta->columns[i].type == FieldType::Counter && i != meta->counterColumn)
                meta->columns[i].type = FieldType::Long;
    }
    {
        OwnedStmt list(prepareUncached(QStringLiteral("PRAGMA ") + schema + QStringLiteral("index_list(") +
                                       QString::fromUtf8(quoteId(stored)) + ')'));
        struct Found {
            QString name;  // SQLite's
            bool unique;
            bool partial;
        };
        std::vector<Found> found;
        while (step(list))
            found.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))),
                             sqlite3_column_int(list, 2) != 0, sqlite3_column_int(list, 4) != 0});
        // In creation order: index_list gives the newest first.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            IndexDef idx;
            TableMeta::IndexCompare compare;
            const QString prefix = stored + QLatin1Char('.');
            idx.name = it->name.startsWith(prefix, Qt::CaseInsensitive) ? it->name.mid(prefix.size()) : it->name;
            idx.unique = it->unique;
            compare.partial = it->partial;
            OwnedStmt info(prepareUncached(QStringLiteral("PRAGMA ") + schema + QStringLiteral("index_xinfo(") +
                                           QString::fromUtf8(quoteId(it->name)) + ')'));
            while (step(info)) {
                if (sqlite3_column_int(info, 5) == 0) continue;  // the row id behind the key
                idx.fields.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))),
                                      sqlite3_column_int(info, 3) != 0});
                compare.collations.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 4)));
            }
            meta->indexes.push_back(std::move(idx));
            meta->indexCompares.push_back(std::move(compare));
        }
    }
    return meta;
}

}  // namespace detail
}  // namespace db
