/*
 * Runs nested transactions on a shared connection: each guard locks the connection's mutex, opens
 * a backend savepoint and pushes itself on the connection's guard list. Finish removes it together
 * with every guard pushed after it, releasing the savepoint on a clean commit and rolling it back
 * otherwise.
 */
#include "transaction.h"

#include "connection.h"
#include "database.h"

#include <algorithm>

namespace db {

Transaction::Transaction(Database& database) : connection_(database.GetConnection()) {
    connection_->mutex().lock();
    holdsConnection_ = true;
    try {
        // The lock is already taken here, so the catch below gives it back if the connection is
        // closed or Begin throws.
        if (connection_->closed)
            throw DatabaseError(
                QStringLiteral("Database '%1' is not connected").arg(database.Name()));
        // Names follow depth: the outermost guard gets PROGRAM_TX_1 and the next one nested inside
        // it PROGRAM_TX_2.
        savepoint_ = connection_->backend().Begin(
            QStringLiteral("PROGRAM_TX_%1").arg(connection_->guards.size() + 1));
        connection_->guards.push_back(this);
    } catch (...) {
        LeaveConnection();
        throw;
    }
}

Transaction::~Transaction() {
    // Destructors must not throw; after Commit this finds no savepoint and only leaves the
    // connection.
    try {
        Rollback();
    } catch (...) {
    }
    LeaveConnection();
}

void Transaction::Commit() {
    Finish(true);
}

void Transaction::Rollback() {
    Finish(false);
}

void Transaction::LeaveConnection() {
    if (!holdsConnection_)
        return;
    holdsConnection_ = false;
    connection_->mutex().unlock();
}

void Transaction::Finish(bool commit) {
    if (!savepoint_) {
        LeaveConnection();
        if (commit && undoneByOuter_)
            throw DatabaseError(QStringLiteral(
                "The transaction was rolled back with an enclosing transaction that ended first"));
        return;
    }
    // The connection goes back to the other threads whatever happens.
    std::unique_ptr<BackendSavepoint> savepoint = std::move(savepoint_);
    struct Leave {
        Transaction& t;
        ~Leave() { t.LeaveConnection(); }
    } leave{*this};
    std::vector<Transaction*>& guards = connection_->guards;
    const auto self = std::find(guards.begin(), guards.end(), this);
    // Example: guards [A, B] and A.Commit(): B is dismissed and marked undone, the list empties, A
    // rolls back and throws; B.Commit() then throws too.
    const bool innerOpen = self != guards.end() && self + 1 != guards.end();
    if (self != guards.end()) {
        for (auto inner = self + 1; inner != guards.end(); ++inner) {
            (*inner)->savepoint_->Dismiss();
            (*inner)->savepoint_.reset();
            (*inner)->undoneByOuter_ = true;
        }
        guards.erase(self, guards.end());
    }
    if (commit && !innerOpen) {
        savepoint->Release();
        return;
    }
    savepoint->Rollback();
    if (commit)
        throw DatabaseError(QStringLiteral("A transaction was committed while a transaction "
                                           "opened inside it was still open: all of it was "
                                           "rolled back"));
}

} // namespace db
