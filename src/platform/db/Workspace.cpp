#include "Workspace.h"

#include "Connection.h"
#include "Database.h"
#include "Error.h"

#include <algorithm>

namespace db {

Workspace& workspace() {
    // Never destroyed: databases held in program-wide variables are closed at
    // exit, after ordinary statics are gone, and leave the workspace then.
    static Workspace* const ws = new Workspace;
    return *ws;
}

void Workspace::beginTrans() { ++level_; }

void Workspace::commitTrans() {
    if (level_ == 0) throw Error::make(err::NoTransaction);
    // A connection that fails to commit keeps its transaction open and the
    // level stays, so that the caller's rollback undoes what is left.
    for (detail::Connection* c : connections_) c->commitLevel(level_);
    --level_;
}

void Workspace::rollback() {
    if (level_ == 0) throw Error::make(err::NoTransaction);
    const int level = level_;
    --level_;
    for (detail::Connection* c : connections_) c->rollbackLevel(level);
}

detail::Connection* Workspace::writer() const {
    for (detail::Connection* c : connections_)
        if (c->inTransaction()) return c;
    return nullptr;
}

void Workspace::attach(detail::Connection* c) { connections_.push_back(c); }

void Workspace::detach(detail::Connection* c) {
    connections_.erase(std::remove(connections_.begin(), connections_.end(), c), connections_.end());
}

Transaction::Transaction(Workspace& ws) : ws_(ws) { ws_.beginTrans(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        ws_.rollback();
    } catch (...) {
        // A rollback that fails leaves SQLite's own rollback on close.
    }
}

void Transaction::commit() {
    ws_.commitTrans();
    done_ = true;
}

ReadScope::ReadScope(Database& database) : c_(database.connection()) {
    if (c_ && c_->isOpen()) began_ = c_->beginReadScope();
}

ReadScope::~ReadScope() {
    if (!began_ || !c_) return;
    try {
        c_->endReadScope();
    } catch (...) {
        // ending a read cannot lose anything
    }
}

}  // namespace db
