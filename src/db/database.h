#pragma once

#include "database_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace db {

class Backend;
class Connection;

// A named connection to the plant database. Names are matched without regard to case. It
// either adopts a native connection handle that somebody else owns (the host's), or opens a
// connection of its own and then runs its after-connect step.
//
// One Database is shared by every thread of the library: each statement's execution and fetch
// is serialised on the connection, and a Transaction holds the connection for its whole scope.
// The object registers itself under its name on construction and leaves the registry when
// destroyed.
class Database {
public:
    explicit Database(const QString& name);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The registered database of that name, or nullptr.
    static Database* Find(const QString& name);
    // Same, but a missing database is a DatabaseError.
    static Database& ByName(const QString& name);

    QString Name() const;

    // Parameter list, one "NAME=value" line each.
    QStringList Params() const;
    void SetParams(const QStringList& params);
    // Value of NAME in the parameter list (name without regard to case), empty when absent.
    QString Param(const QString& name) const;

    // Adopts a handle owned by the caller: the dialect's functions and stored units are
    // installed on it, the after-connect step does not run, and Close() only lets it go.
    void AdoptHandle(sqlite3* handle);
    // Adopts a PostgreSQL connection owned by the caller; Close() only lets it go.
    void AdoptPostgres(pg_conn* connection);

    // Opens a connection of our own to the plant database file `path`, logged in as `user`
    // (the engine checks the password), then runs the after-connect step. A failure of that
    // step closes the connection again and reaches the caller.
    void Open(const QString& path, const QString& user, const QString& password);
    // Opens a connection of our own to a PostgreSQL server from a libpq connection string or
    // URI (the password from the string or ~/.pgpass), then runs the after-connect step.
    // A user and password given here (the installation settings') override the string's.
    void OpenPostgres(const QString& conninfo, const QString& user = QString(),
                      const QString& password = QString());
    // The step that runs after Open/OpenPostgres, and again on a PostgreSQL session the server
    // dropped and the connection opened again, before its next statement.
    void SetAfterConnect(std::function<void(Database&)> step);

    // Called by the first statement that finds the database without a connection; it is
    // expected to connect it (for example with Open from the installation settings).
    void SetConnectOnDemand(std::function<void(Database&)> connect);

    // Lets the connection go once the statements and transactions of other threads on it have
    // ended (they keep finding it until then). A transaction of the calling thread itself is
    // rolled back when its guard goes; statements after Close fail as not connected.
    void Close();
    bool Connected() const;
    bool OwnsHandle() const;
    // The embedded engine's handle; nullptr when not connected or on another back end.
    sqlite3* Handle() const;
    // The back end's native handle (sqlite3* or PGconn*), nullptr when not connected.
    void* NativeHandle() const;

    // The connection with its lock, for Query and Transaction. Throws when not connected.
    std::shared_ptr<Connection> GetConnection() const;

private:
    // Makes the back end the connection, then runs the after-connect step.
    void Connect(std::unique_ptr<Backend> backend);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
