#include "transaction.h"

#include "connection.h"
#include "database.h"
#include "engine/internal.h"

namespace db {

Transaction::Transaction(Database& database) : connection_(database.GetConnection()) {
    connection_->mutex().lock();
    try {
        const int depth = ++connection_->transactionDepth;
        savepoint_ = std::make_unique<engine::Savepoint>(
            connection_->handle(), QStringLiteral("PROGRAM_TX_%1").arg(depth));
    } catch (...) {
        --connection_->transactionDepth;
        connection_->mutex().unlock();
        throw;
    }
}

Transaction::~Transaction() {
    try {
        Rollback();
    } catch (...) {
    }
}

void Transaction::Commit() {
    Finish(true);
}

void Transaction::Rollback() {
    Finish(false);
}

void Transaction::Finish(bool commit) {
    if (!savepoint_)
        return;
    // The connection goes back to the other threads whatever happens.
    std::unique_ptr<engine::Savepoint> savepoint = std::move(savepoint_);
    struct Leave {
        Connection& c;
        ~Leave() {
            --c.transactionDepth;
            c.mutex().unlock();
        }
    } leave{*connection_};
    if (commit)
        savepoint->Release();
    else
        savepoint->Rollback();
}

} // namespace db
