#pragma once

// The plant dialect's functions on a PostgreSQL server: the schema pa_dialect that the
// translator's PostgreSQL statements call (pa_dialect.nvl, pa_dialect.to_char, ...), made by the
// script :/db/postgres/pa_dialect.sql (src/db/postgres/pa_dialect.sql).

#include <QByteArray>

struct pg_conn;

namespace db {

// The script that makes the schema pa_dialect; running it again replaces the functions.
QByteArray PostgresDialectScript();

// Runs the script on the connection, in one transaction of its own (the connection must not be
// inside a transaction). Throws DatabaseError with the server's message when it fails.
void InstallPostgresDialect(pg_conn* conn);

} // namespace db
