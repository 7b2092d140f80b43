#pragma once

// The PostgreSQL back end: a libpq connection running the statements of the data access layer.
// Named parameters become the server's numbered ones; values travel as text (the empty text as
// Null, as on the plant's server), binary data as bytes; rows come back as the embedded engine
// gives them (integers, numbers, texts, date-time numbers, bytes) with upper-case column names.
// Inside a transaction each statement runs under a savepoint of its own, so that a failing
// statement undoes only itself. The server's failures keep the codes the system translates
// (unique and not-null constraints, missing table, division by zero, invalid number, deadlock,
// lost connection); others keep the server's text after its SQLSTATE.

#include "backend.h"

#include <QString>

struct pg_conn;

namespace db {

std::unique_ptr<Backend> PostgresBackend(pg_conn* conn, bool owned);

// Opens a connection of our own from a libpq connection string or URI (postgresql://...).
// Passwords come from the string's own settings or ~/.pgpass and never reach a message.
// A user and password given here override the string's.
pg_conn* ConnectPostgres(const QString& conninfo, const QString& user = QString(),
                         const QString& password = QString());

// A database named by a PostgreSQL URI (postgresql://... or postgres://...) rather than a file.
bool IsPostgresUri(const QString& name);
// The URI carries a password (in its user part or as a parameter): the tools refuse it, a
// password never goes on a command line.
bool PostgresUriCarriesPassword(const QString& uri);
// The URI without its user part, to be shown ("postgresql://user@host/db" ->
// "postgresql://host/db").
QString PostgresUriWithoutUser(const QString& uri);

} // namespace db
