#pragma once

// The plant schema: its tables (ddl/), the demo plant (seed/) and its stored units (units/).
// Programs that create or open plant database files as their owner (the host, the tools, the
// tests, the benchmarks) link it; the plug-in does not: on the host's connection it runs the
// host's units, and in production the units are in the plant's database server.

#include "db/engine/session.h"

namespace db {
class Database;
}

namespace db::engine {

// Creates the engine's own tables and the plant schema (schema/ddl) in an empty database.
void createPlantSchema(Session& session);
// Loads the demo plant (schema/seed) into a database with the schema.
void loadDemoPlant(Session& session);

// The same on a PostgreSQL server (a Database opened with OpenPostgres), in one transaction:
// the dialect's support schema, the stored units in the server's language (schema/postgres,
// with their catalogue, which the translation of the triggers needs) and the plant schema
// (schema/ddl, translated for the server).
void createPlantSchema(Database& database);
void loadDemoPlant(Database& database);

} // namespace db::engine
