#include "sequences.h"

#include "../database_error.h"
#include "internal.h"

#include <sqlite3.h>

namespace db::engine {

namespace {

const char* const kDraw = "UPDATE ORA_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT "
                          "WHERE NAME = ?1 RETURNING LAST_VALUE";

sqlite3_stmt* prepare(sqlite3* handle, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        throwEngineError(handle);
    }
    return stmt;
}

// Runs a prepared draw for `name`: the new value, or ORA-02289 when the sequence is missing.
qint64 stepDraw(sqlite3* handle, sqlite3_stmt* draw, const QString& name) {
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset{draw};
    bindValue(draw, 1, name);
    const int rc = sqlite3_step(draw);
    if (rc == SQLITE_ROW) {
        const qint64 value = sqlite3_column_int64(draw, 0);
        if (sqlite3_step(draw) == SQLITE_DONE)
            return value;
    }
    if (rc == SQLITE_DONE)
        throw DatabaseError(QStringLiteral("ORA-02289: sequence does not exist"));
    throwEngineError(handle);
}

void stepOrThrow(sqlite3* handle, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throwEngineError(handle);
}

} // namespace

SequenceStore::SequenceStore(sqlite3* connection) : connection_(connection) {}

SequenceStore::~SequenceStore() {
    for (sqlite3_stmt* stmt : {draw_, restore_, storeBegin_, storeDraw_, storeCommit_})
        sqlite3_finalize(stmt);
    sqlite3_close_v2(sequenceConnection_);
}

qint64 SequenceStore::next(const QString& name) {
    if (sqlite3_txn_state(connection_, "main") != SQLITE_TXN_WRITE && openSequenceConnection())
        return drawOnSequenceConnection(name);
    if (!draw_)
        draw_ = prepare(connection_, kDraw);
    const qint64 value = stepDraw(connection_, draw_, name);
    if (!sqlite3_get_autocommit(connection_))
        drawnInTransaction_.insert(name, value);
    // A statement that writes outside a transaction commits the draw with its own work, or
    // fails and undoes both before anybody saw the value.
    return value;
}

void SequenceStore::restore() {
    if (drawnInTransaction_.isEmpty())
        return;
    if (!restore_)
        restore_ = prepare(connection_,
                           "UPDATE ORA_SEQUENCES SET LAST_VALUE = CASE WHEN INCREMENT < 0 "
                           "THEN MIN(LAST_VALUE, ?2) ELSE MAX(LAST_VALUE, ?2) END WHERE NAME = ?1");
    for (auto it = drawnInTransaction_.constBegin(); it != drawnInTransaction_.constEnd(); ++it) {
        bindValue(restore_, 1, it.key());
        sqlite3_bind_int64(restore_, 2, it.value());
        stepOrThrow(connection_, restore_);
    }
}

bool SequenceStore::openSequenceConnection() {
    if (sequenceConnectionTried_)
        return sequenceConnection_ != nullptr;
    sequenceConnectionTried_ = true;
    const char* file = sqlite3_db_filename(connection_, "main");
    if (!file || !*file || sqlite3_db_readonly(connection_, "main") != 0)
        return false; // a memory database or a read-only one: drawing fails or stays private
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // A draw is as durable as the rows that use it, which the connection writes this way too.
    sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Only in WAL mode may the connection go on reading while the second one commits.
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    if (!wal) {
        sqlite3_close(handle);
        return false;
    }
    try {
        storeBegin_ = prepare(handle, "BEGIN IMMEDIATE");
        storeDraw_ = prepare(handle, kDraw);
        storeCommit_ = prepare(handle, "COMMIT");
    } catch (const DatabaseError&) {
        // No sequences in the file: drawing on the connection says so.
        for (sqlite3_stmt** stmt : {&storeBegin_, &storeDraw_, &storeCommit_}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(handle);
        return false;
    }
    sequenceConnection_ = handle;
    return true;
}

qint64 SequenceStore::drawOnSequenceConnection(const QString& name) {
    sqlite3* handle = sequenceConnection_;
    try {
        stepOrThrow(handle, storeBegin_);
        const qint64 value = stepDraw(handle, storeDraw_, name);
        stepOrThrow(handle, storeCommit_);
        return value;
    } catch (...) {
        if (!sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace db::engine
