#pragma once

#include "session.h"

#include <QString>
#include <functional>

struct sqlite3;

namespace db::engine {

// Opens a plant database file as its owner (the host, the tools, the tests): no login is
// asked; `sessionUser` is what USER answers. With `create`, a missing file is created empty;
// without it, a file that is not a plant database is refused before anything in it changes.
// A file this process cannot write (or in a folder it cannot write) is opened read-only.
// The dialect is installed on the returned handle; close it with closePlantFile().
sqlite3* openPlantFile(const QString& path, const QString& sessionUser = QStringLiteral("KORVA"),
                       bool create = false);
// Opens an existing plant database file read-only: nothing in the file or beside it changes.
sqlite3* openPlantFileForReading(const QString& path,
                                 const QString& sessionUser = QStringLiteral("KORVA"));
void closePlantFile(sqlite3* handle);

// Creates a new plant database file at `path`, which must not exist (or be empty); `build`
// creates its schema on the new file's session (the plant schema's createPlantSchema). The file
// is built beside it under a temporary name and takes its name only when complete, so an
// interrupted creation leaves no half-made plant database.
void createPlantFile(const QString& path, const std::function<void(Session&)>& build);

// Creates the engine's own tables (sequences, logins, role passwords) and then the schema of
// the scripts in `ddlFolder`, in an empty database, as one unit of work: all or nothing.
void createSchema(Session& session, const QString& ddlFolder);
// Runs every script (*.sql) of a folder, a resource folder too, in name order, as one unit of
// work: all or nothing. A failure names the script.
void runScriptFolder(Session& session, const QString& folder);

// Logins and role passwords kept by the engine, as salted digests.
void setLogin(Session& session, const QString& user, const QString& password);
bool checkLogin(Session& session, const QString& user, const QString& password);
void setRolePassword(Session& session, const QString& role, const QString& password);

// Moves this connection's SYSDATE away from the local clock by `days` (tests of clock checks).
void setClockOffset(Session& session, double days);

} // namespace db::engine
