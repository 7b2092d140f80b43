#pragma once

// What the data access layer needs of a database server's connection: run a statement of the
// plant dialect with its named parameters (prepare, bind, execute, fetch every row, rows
// affected in one call), open a unit of work that can be kept or undone, and hand out the
// native handle. Database, Query and Transaction work on this interface only; each kind of
// server has one implementation (the embedded plant engine: embedded_backend.cpp).

#include "engine/session.h"

#include <QString>
#include <functional>
#include <memory>

namespace db {

// The result of a statement, and how a statement asks for its parameters' values.
using Rows = engine::Rows;
using Binder = engine::Binder;

// A unit of work on a connection: the outermost one is a transaction, the ones inside it are
// savepoints. Going out of scope without Release() or Rollback() undoes the work.
class BackendSavepoint {
public:
    virtual ~BackendSavepoint() = default;
    // Keeps the work done since it began; a release that fails undoes it and throws.
    virtual void Release() = 0;
    virtual void Rollback() = 0;
    // Forgets the savepoint without touching the connection: an enclosing one that was undone
    // took it along.
    virtual void Dismiss() = 0;
};

class Backend {
public:
    enum class Kind { Embedded, PostgreSql };

    virtual ~Backend() = default;
    virtual Kind ServerKind() const = 0;
    // Runs one statement; a failure is a DatabaseError with the server's code and text.
    virtual Rows Run(const QString& sql, const Binder& binder) = 0;
    // Runs a script in the server's own language, statements and definitions that the dialect
    // does not express (the support schema of a PostgreSQL server, stored units in PL/pgSQL);
    // on the embedded engine, a script of the dialect.
    virtual void RunScript(const QString& script) = 0;
    // Begins a unit of work named `name` (unique among the open ones of the connection).
    virtual std::unique_ptr<BackendSavepoint> Begin(const QString& name) = 0;
    // A step that gives a session opened again after the server dropped it the state the
    // connection's first session got when it was made (the installation's role, language and
    // company); run before the statement that found the connection lost runs. The embedded
    // engine never loses its session.
    virtual void SetSessionSetUp(std::function<void()> step) { (void)step; }
    // The server's own connection handle (sqlite3* of the embedded engine, PGconn* of
    // PostgreSQL).
    virtual void* NativeHandle() const = 0;
    // The connection is ours: closed when the back end goes. Otherwise it stays with its
    // owner, left as it was found.
    virtual bool Owned() const = 0;
};

// The embedded plant engine on a SQLite handle; `session` is the handle's engine session.
std::unique_ptr<Backend> EmbeddedBackend(sqlite3* handle, bool owned, engine::Session& session);

} // namespace db
