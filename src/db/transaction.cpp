#include "transaction.h"

#include "connection.h"
#include "database.h"

#include <sqlite3.h>

namespace db {

namespace {
void execOrThrow(sqlite3* handle, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}
QString savepointName(int depth) {
    return QStringLiteral("PROGRAM_TX_%1").arg(depth);
}
} // namespace

Transaction::Transaction(Database& database) : connection_(database.GetConnection()) {
    connection_->mutex().lock();
    try {
        depth_ = ++connection_->transactionDepth;
        execOrThrow(connection_->handle(), QStringLiteral("SAVEPOINT ") + savepointName(depth_));
    } catch (...) {
        --connection_->transactionDepth;
        connection_->mutex().unlock();
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void Transaction::Commit() {
    Finish(true);
}

void Transaction::Rollback() {
    Finish(false);
}

void Transaction::Finish(bool commit) {
    if (done_)
        return;
    done_ = true;
    sqlite3* handle = connection_->handle();
    const QString savepoint = savepointName(depth_);
    try {
        if (commit) {
            execOrThrow(handle, QStringLiteral("RELEASE ") + savepoint);
        } else {
            execOrThrow(handle, QStringLiteral("ROLLBACK TO ") + savepoint);
            execOrThrow(handle, QStringLiteral("RELEASE ") + savepoint);
        }
    } catch (...) {
        if (commit) {
            // A commit that failed leaves nothing half done.
            try {
                execOrThrow(handle, QStringLiteral("ROLLBACK TO ") + savepoint);
                execOrThrow(handle, QStringLiteral("RELEASE ") + savepoint);
            } catch (...) {
            }
        }
        --connection_->transactionDepth;
        connection_->mutex().unlock();
        throw;
    }
    --connection_->transactionDepth;
    connection_->mutex().unlock();
}

} // namespace db
