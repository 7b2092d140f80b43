#pragma once

// Scripts in the server's own language on a connection of the data access layer: the support
// a PostgreSQL plant database needs besides the plant schema.

#include <QString>

namespace db {

class Database;

// Runs a script of the server's own language on the database's connection (several statements;
// functions in PL/pgSQL), under the connection's lock; a failure is a DatabaseError.
void RunServerScript(Database& database, const QString& script);

// Installs on a PostgreSQL database the plant's schemas, the dialect's support schema and the
// stored units' catalogue (the scripts of :/db/postgres, in name order). Run again, it changes
// nothing but the support functions' definitions.
void InstallPostgresDialect(Database& database);

} // namespace db
