#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db::engine {

// Binds a value with the plant server's rule that the empty text is NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// A column of the current row (empty text read as NULL, REALs to 15 significant digits).
QVariant columnValue(sqlite3_stmt* stmt, int column);
// Salted, iterated digest of a login or role password as the engine stores it.
QByteArray passwordDigest(const QByteArray& salt, const QString& password);

// How long a statement waits for another connection's write lock before it fails with
// "database is locked".
constexpr int kBusyTimeoutMs = 10000;

// The connection's last error. Failures of the database file itself (locked, read-only, not a
// database, input/output, full, cannot open) name the file.
QString engineMessage(sqlite3* handle);
[[noreturn]] void throwEngineError(sqlite3* handle);

// Runs statements of the engine's own SQL (no parameters); a failure is a DatabaseError.
void execOrThrow(sqlite3* handle, const QString& sql);

class Session;

// A unit of work on a session's connection. Without a transaction open on the connection it
// begins one that takes the file's write lock at once (waiting for another writer as long as a
// single statement would) and ends it; inside an open transaction it is a savepoint.
// Release() keeps the work done since it was set; Rollback() undoes it but keeps what the plant's
// server keeps whatever a transaction does (session values, package variables, CURRVAL and the
// sequence values drawn); going out of scope without either is a Rollback().
class Savepoint {
public:
    Savepoint(Session& session, const QString& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // A release that fails undoes the work and throws.
    void Release();
    void Rollback();
    // Forgets the savepoint without touching the connection: an enclosing one that was undone
    // took it along.
    void Dismiss() { done_ = true; }
    // It began the connection's transaction.
    bool Outermost() const { return outermost_; }

private:
    Session& session_;
    QString name_;
    bool outermost_ = false;
    bool done_ = false;
};

} // namespace db::engine
