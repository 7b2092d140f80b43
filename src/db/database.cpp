/*
 * Keeps a process-wide registry of named databases and gives each one shared connection wrapped in
 * a Connection. Open, OpenPostgres, AdoptHandle and AdoptPostgres each close any current
 * connection first; only Open and OpenPostgres go through Connect, which runs the after-connect
 * step and registers it again for sessions the server reopens. Query and Transaction reach the
 * connection through GetConnection, which may call the connect-on-demand step. Per object, mutex
 * guards the parameters and the connection, and connectMutex lets only one on-demand connect run
 * at a time.
 */
#include "database.h"

#include "connection.h"
#include "engine/plant.h"
#include "engine/session.h"
#include "postgres_backend.h"

#include <QHash>
#include <QMutex>
#include <sqlite3.h>

namespace db {

namespace {

// Few databases exist (one per thread that asks for its own name at most): a short list
// compared without regard to case costs less than a lookup that first folds the name.
QMutex registryMutex;
// A function-local list that every caller reads or changes while holding registryMutex.
QVector<QPair<QString, Database*>>& registry() {
    static QVector<QPair<QString, Database*>> list;
    return list;
}

Database* findRegistered(const QString& name) {
    for (const auto& entry : std::as_const(registry())) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return nullptr;
}

} // namespace

struct Database::Private {
    QString name;
    QStringList params;
    std::function<void(Database&)> afterConnect;
    std::function<void(Database&)> connectOnDemand;
    QMutex connectMutex; // one on-demand connection at a time
    std::shared_ptr<Connection> connection;
    mutable QMutex mutex; // guards params and connection
};

Database::Database(const QString& name) : d(std::make_unique<Private>()) {
    d->name = name;
    // The check and the append happen under one lock, so two threads cannot register the same
    // name; a duplicate throws before anything is added.
    QMutexLocker lock(&registryMutex);
    if (findRegistered(name))
        throw DatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
    registry().append({name, this});
}

Database::~Database() {
    {
        // The object leaves the registry before its connection closes, so Find stops returning it
        // first.
        QMutexLocker lock(&registryMutex);
        registry().removeIf(
            [this](const QPair<QString, Database*>& entry) { return entry.second == this; });
    }
    Close();
}

Database* Database::Find(const QString& name) {
    QMutexLocker lock(&registryMutex);
    return findRegistered(name);
}

Database& Database::ByName(const QString& name) {
    Database* database = Find(name);
    if (!database)
        throw DatabaseError(QStringLiteral("Database '%1' not found").arg(name));
    return *database;
}

QString Database::Name() const {
    return d->name;
}

QStringList Database::Params() const {
    QMutexLocker lock(&d->mutex);
    return d->params;
}

void Database::SetParams(const QStringList& params) {
    QMutexLocker lock(&d->mutex);
    d->params = params;
}

QString Database::Param(const QString& name) const {
    QMutexLocker lock(&d->mutex);
    // Only the first '=' splits a line and the first match wins: with {"User=ops", "PATH=a=b"},
    // Param("path") returns "a=b"; lines without '=' are skipped.
    for (const QString& line : d->params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::AdoptHandle(sqlite3* handle) {
    Close();
    if (!handle)
        return;
    engine::Session& session = engine::install(handle);
    // Marked as not owned, so the back end only uninstalls the engine from the handle when it
    // goes.
    auto connection = std::make_shared<Connection>(EmbeddedBackend(handle, false, session));
    QMutexLocker lock(&d->mutex);
    d->connection = std::move(connection);
}

void Database::Open(const QString& path, const QString& user, const QString& password) {
    Close();
    sqlite3* handle = engine::openPlantFile(path, user, false);
    engine::Session* session = engine::Session::of(handle);
    bool loginOk = false;
    try {
        loginOk = engine::checkLogin(*session, user, password);
    } catch (const DatabaseError&) {
        loginOk = false;
    }
    // An engine error during the login check counts as a failed login; the file opened above is
    // closed before the error is thrown.
    if (!loginOk) {
        engine::closePlantFile(handle);
        throw DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    Connect(EmbeddedBackend(handle, true, *session));
}

void Database::OpenPostgres(const QString& conninfo, const QString& user, const QString& password) {
    Close();
    Connect(PostgresBackend(ConnectPostgres(conninfo, user, password), true));
}

void Database::AdoptPostgres(pg_conn* connection) {
    Close();
    if (!connection)
        return;
    auto adopted = std::make_shared<Connection>(PostgresBackend(connection, false));
    QMutexLocker lock(&d->mutex);
    d->connection = std::move(adopted);
}

void Database::Connect(std::unique_ptr<Backend> backend) {
    // A session the server opens again after dropping it gets the same set-up.
    backend->SetSessionSetUp([this] {
        if (d->afterConnect)
            d->afterConnect(*this);
    });
    {
        auto connection = std::make_shared<Connection>(std::move(backend));
        // The connection is published before the step runs, so statements the step runs on this
        // Database find it.
        QMutexLocker lock(&d->mutex);
        d->connection = std::move(connection);
    }
    if (d->afterConnect) {
        try {
            d->afterConnect(*this);
        } catch (...) {
            Close();
            throw;
        }
    }
}

void Database::SetAfterConnect(std::function<void(Database&)> step) {
    d->afterConnect = std::move(step);
}

void Database::SetConnectOnDemand(std::function<void(Database&)> connect) {
    d->connectOnDemand = std::move(connect);
}

void Database::Close() {
    std::shared_ptr<Connection> connection;
    {
        QMutexLocker lock(&d->mutex);
        connection = d->connection;
    }
    if (!connection)
        return;
    {
        // Statements and transactions of other threads end first; they still find the
        // connection meanwhile. A transaction of this very thread is rolled back when its
        // guard goes.
        std::lock_guard guard(connection->mutex());
        connection->closed = true;
        QMutexLocker lock(&d->mutex);
        // Another thread may have installed a new connection meanwhile; only the one being closed
        // is cleared.
        if (d->connection == connection)
            d->connection.reset();
    }
}

bool Database::Connected() const {
    QMutexLocker lock(&d->mutex);
    return d->connection != nullptr;
}

bool Database::OwnsHandle() const {
    QMutexLocker lock(&d->mutex);
    return d->connection && d->connection->owned();
}

sqlite3* Database::Handle() const {
    QMutexLocker lock(&d->mutex);
    if (!d->connection || d->connection->backend().ServerKind() != Backend::Kind::Embedded)
        return nullptr;
    return static_cast<sqlite3*>(d->connection->backend().NativeHandle());
}

void* Database::NativeHandle() const {
    QMutexLocker lock(&d->mutex);
    return d->connection ? d->connection->backend().NativeHandle() : nullptr;
}

std::shared_ptr<Connection> Database::GetConnection() const {
    {
        QMutexLocker lock(&d->mutex);
        if (d->connection)
            return d->connection;
    }
    if (d->connectOnDemand) {
        QMutexLocker connecting(&d->connectMutex);
        // Checked again under connectMutex, so when several threads find no connection, only the
        // first runs the step.
        if (!Connected())
            d->connectOnDemand(const_cast<Database&>(*this));
        QMutexLocker lock(&d->mutex);
        if (d->connection)
            return d->connection;
    }
    // Reached when there is no step, or when the step left the database without a connection.
    throw DatabaseError(QStringLiteral("Database '%1' is not connected").arg(d->name));
}

} // namespace db
