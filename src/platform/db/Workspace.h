#pragma once
// The workspace: the program's one set of open databases and its
// transactions. beginTrans/commitTrans/rollback nest; a database joins the
// current transaction the first time it writes inside it, or when it takes
// the write lock (Database::lockForWrite), so a transaction costs nothing on
// the databases it does not touch.
//
// A transaction writes through one database. SQLite commits separate
// connections one after the other, so a second commit refused (another
// workstation reading that file) would leave the first one done; a write
// through a second database inside a transaction is therefore refused with
// error 3246 before anything of it is written, and the caller's rollback
// undoes the rest. To change several files as one, attach the others to the
// database the transaction writes through, before the transaction begins,
// and name their tables alias.TABLE in its statements and record sets:
//
//     stock.attach(archivePath, QStringLiteral("ARCH"));   // the file name is bound
//     db::Transaction tx;
//     stock.execute("INSERT INTO ARCH.TMVTS SELECT * FROM TMVTS WHERE TMVTS_DATE < ?", {until});
//     stock.execute("DELETE FROM TMVTS WHERE TMVTS_DATE < ?", {until});
//     tx.commit();
//     stock.detach(QStringLiteral("ARCH"));
//
// Every file is kept in rollback-journal mode, in which SQLite commits a
// transaction over attached files all or nothing (through its super-journal,
// crash included): a commit that cannot lock one of them fails as a whole
// with 3260, and the rollback leaves every file as it was. Reading other
// databases inside a transaction is free.

#include <memory>
#include <vector>

namespace db {

class Database;
namespace detail { class Connection; }

class Workspace {
public:
    void beginTrans();
    void commitTrans();  // error 3034 without a transaction
    void rollback();     // error 3034 without a transaction
    int level() const { return level_; }
    // The connection the current transaction writes through, null before its first write.
    detail::Connection* writer() const;

    // Used by the layer: open connections take part in transactions.
    void attach(detail::Connection* c);
    void detach(detail::Connection* c);

private:
    int level_ = 0;
    std::vector<detail::Connection*> connections_;
};

// The default workspace, in which every database is opened.
Workspace& workspace();

// All-or-nothing scope: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Workspace& ws = workspace());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Workspace& ws_;
    bool done_ = false;
};

// Several reads under one shared lock, for filling a list or walking a bill:
// without it each statement takes and releases the file's lock on its own.
// The lock keeps other workstations from committing, so a scope covers one
// burst of reads and never waits for the user; a write through the same
// database ends it at once (the write is then committed as usual).
class ReadScope {
public:
    explicit ReadScope(Database& database);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    std::shared_ptr<detail::Connection> c_;
    bool began_ = false;
};

// The engine's idle call that releases read locks: the layer never keeps a
// read open between calls, so there is nothing to release.
inline void idleFreeLocks() {}

// How long a write waits for another user's lock before it fails with 3260.
void setDefaultBusyTimeout(int milliseconds);

}  // namespace db
