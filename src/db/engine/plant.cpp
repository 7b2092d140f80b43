/*
 * Opens, creates and sets up the SQLite files that hold a plant database, and keeps the login and
 * role secrets in them. openPlant settles whether a handle is read-write or read-only, checks that
 * the file holds the engine's three bookkeeping tables, and installs a Session on the handle with
 * its USER value set; closePlantFile uninstalls that session before closing. createPlantFile
 * builds a new database under a temporary name beside the target and links it to the target name
 * only after the build and a WAL checkpoint succeed. createSchema and runScriptFolder each run
 * their scripts inside one savepoint.
 */
#include "plant.h"

#include "internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace db::engine {

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Plant database script missing: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Runs the scripts of a folder, in name order.
void runScripts(Session& session, const QString& folder) {
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        try {
            session.runScript(resourceText(dir.filePath(name)));
        } catch (const DatabaseError& e) {
            // The failing script's file name is put before the engine's message, as in
            // "02_views.sql: ORA-...", so the error points to the script that raised it.
            throw DatabaseError(QStringLiteral("%1: %2").arg(name, e.message()));
        }
    }
}

// Runs `work` as one unit of work: all or nothing. After a failure the session reads the
// schema again, since definitions it ran were undone.
template <typename Work> void allOrNothing(Session& session, const QString& name, Work work) {
    try {
        // Release() is reached only when work() returns; on a throw the savepoint is left
        // unreleased, the schema is read again, and the same exception goes on to the caller.
        Savepoint unit(session, name);
        work();
        unit.Release();
    } catch (...) {
        session.refreshSchema();
        throw;
    }
}

QByteArray newSalt() {
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes exactly (4 x 4 = 16), drawn from the system's random
    // source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return salt;
}

void storeSecret(Session& session, const char* table, const char* keyColumn, const QString& key,
                 const QString& secret) {
    const QByteArray salt = newSalt();
    // Any earlier row for the key is deleted first, so each key keeps a single row and a new
    // password replaces both the old salt and the old digest.
    session.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :K")
                     .arg(QLatin1String(table), QLatin1String(keyColumn)),
                 {{QStringLiteral("K"), key}});
    session.exec(QStringLiteral("INSERT INTO %1 (%2, SALT, DIGEST) VALUES (:K, :S, :D)")
                     .arg(QLatin1String(table), QLatin1String(keyColumn)),
                 {{QStringLiteral("K"), key},
                  {QStringLiteral("S"), salt},
                  {QStringLiteral("D"), passwordDigest(salt, secret)}});
}

} // namespace

namespace {

enum class Access { Write, Read, Create };

bool writable(const QString& path) {
    // Asks the operating system whether this process may write the path; a path that does not
    // exist counts as not writable.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

[[noreturn]] void cannotOpen(const QString& path, const QString& message) {
    throw DatabaseError(QStringLiteral("Cannot open the plant database %1: %2").arg(path, message));
}

sqlite3* openFile(const QString& path, int flags, bool immutable) {
    QByteArray name = QFile::encodeName(path);
    if (immutable) {
        // Nobody can write beside a file in a read-only folder: its content is settled.
        name = "file:" + QUrl::toPercentEncoding(QFile::decodeName(name), "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(name.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when opening fails; its message is taken and
        // the handle closed before throwing, while a null handle means none could be allocated.
        const QString message =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        cannotOpen(path, message);
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    return handle;
}

// How many of the engine's own tables the file has (-1 when it cannot be read), and whether
// it has any table at all; reading changes nothing.
int engineTables(sqlite3* handle, bool* anyTable) {
    sqlite3_stmt* stmt = nullptr;
    int found = -1;
    if (sqlite3_prepare_v2(handle,
                           "SELECT COUNT(*), SUM(name IN ('ORA_SEQUENCES', 'ORA_USERS', "
                           "'ORA_ROLES')) FROM sqlite_master WHERE type = 'table'",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        *anyTable = sqlite3_column_int(stmt, 0) > 0;
        found = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return found;
}

sqlite3* openPlant(const QString& path, const QString& sessionUser, Access access) {
    const QString folder = QFileInfo(path).absolutePath();
    // Write falls back to read-only when either the file or its folder cannot be written; Create
    // always opens read-write and may make the file.
    const bool readOnly = access == Access::Read ||
                          (access == Access::Write && (!writable(path) || !writable(folder)));
    int flags = SQLITE_OPEN_FULLMUTEX;
    flags |= readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (access == Access::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* handle = openFile(path, flags, false);
    bool anyTable = false;
    int tables = engineTables(handle, &anyTable);
    // The immutable retry is tried only for a read-only open that failed to read the schema in a
    // folder this process cannot write.
    if (tables < 0 && readOnly && !writable(folder)) {
        // A WAL file needs its shared-memory file beside it, which this folder cannot take.
        sqlite3_close(handle);
        handle = openFile(path, flags, true);
        tables = engineTables(handle, &anyTable);
    }
    if (tables < 0) {
        const QString message = engineMessage(handle);
        sqlite3_close(handle);
        cannotOpen(path, message);
    }
    // Three found tables mark a plant database; otherwise only Create on a file with no table at
    // all may go on, leaving the tables to createSchema.
    if (tables != 3 && (access != Access::Create || anyTable)) {
        sqlite3_close(handle);
        throw DatabaseError(QStringLiteral("%1 is not a plant database").arg(path));
    }
    if (!readOnly) {
        // Journal and sync settings are changed only through writable handles.
        sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    try {
        // If installing the session or setting USER throws, the session is uninstalled and the
        // handle closed, so no half-set-up handle reaches the caller.
        Session& session = install(handle);
        session.setSessionValue(QStringLiteral("USER"), sessionUser.toUpper());
    } catch (...) {
        uninstall(handle);
        sqlite3_close(handle);
        throw;
    }
    return handle;
}

} // namespace

sqlite3* openPlantFile(const QString& path, const QString& sessionUser, bool create) {
    return openPlant(path, sessionUser, create ? Access::Create : Access::Write);
}

sqlite3* openPlantFileForReading(const QString& path, const QString& sessionUser) {
    return openPlant(path, sessionUser, Access::Read);
}

void closePlantFile(sqlite3* handle) {
    // A null handle is accepted and does nothing.
    if (!handle)
        return;
    uninstall(handle);
    // sqlite3_close_v2 closes at once or, while statements are still open, as soon as they are
    // finalized.
    sqlite3_close_v2(handle);
}

void createPlantFile(const QString& path, const std::function<void(Session&)>& build) {
    const QFileInfo target(path);
    // A zero-size file at the path is accepted and removed before the link; a file with content is
    // refused.
    if (target.exists() && target.size() > 0)
        throw DatabaseError(QStringLiteral("%1 already exists").arg(path));
    // A fresh name beside the file; the engine creates the file itself, with the usual mode.
    QString temporary;
    {
        QTemporaryFile name(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                            QStringLiteral(".init-XXXXXX"));
        if (!name.open())
            cannotOpen(path, name.errorString());
        // The QTemporaryFile only reserves a unique name: it deletes its file when it leaves this
        // scope, and SQLite then creates the file under that name.
        temporary = name.fileName();
    }
    auto removeTemporary = [&temporary] {
        // The database file and its WAL, shared-memory and rollback-journal companions, whichever
        // exist.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(temporary + QLatin1String(suffix));
    };
    try {
        // The temporary file does not exist at this point, so openPlant's Create check passes with
        // no tables and build() starts from an empty database.
        sqlite3* handle = openPlantFile(temporary, QStringLiteral("KORVA"), true);
        try {
            build(*Session::of(handle));
            // Everything into the file itself before it takes its name.
            execOrThrow(handle, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (...) {
            closePlantFile(handle);
            throw;
        }
        closePlantFile(handle);
        if (target.exists())
            QFile::remove(path); // empty, checked above
        // link() refuses a name that exists: two creations at once never overwrite each other.
        if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) !=
            0)
            throw DatabaseError(QStringLiteral("Cannot create the plant database %1: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        removeTemporary();
        throw;
    }
    // After a successful link the target path and the temporary name are two links to one file, so
    // removing the temporary name leaves the database in place.
    removeTemporary();
}

void createSchema(Session& session, const QString& ddlFolder) {
    allOrNothing(session, QStringLiteral("PLANT_SCHEMA"), [&] {
        // The bookkeeping tables share the savepoint with the folder's scripts, so a failing
        // script leaves none of them behind.
        session.runScript(QStringLiteral(
            "CREATE TABLE ORA_SEQUENCES (NAME VARCHAR2(128) PRIMARY KEY, LAST_VALUE INTEGER NOT "
            "NULL, "
            "INCREMENT INTEGER NOT NULL);"
            "CREATE TABLE ORA_USERS (USERNAME VARCHAR2(128) PRIMARY KEY, SALT BLOB, DIGEST BLOB);"
            "CREATE TABLE ORA_ROLES (ROLE VARCHAR2(128) PRIMARY KEY, SALT BLOB, DIGEST BLOB);"));
        runScripts(session, ddlFolder);
    });
}

void runScriptFolder(Session& session, const QString& folder) {
    allOrNothing(session, QStringLiteral("PLANT_SCRIPTS"), [&] { runScripts(session, folder); });
}

void setLogin(Session& session, const QString& user, const QString& password) {
    storeSecret(session, "ORA_USERS", "USERNAME", user.toUpper(), password);
}

bool checkLogin(Session& session, const QString& user, const QString& password) {
    // The user name is upper-cased here as in setLogin, so "scott" and "SCOTT" find the same row.
    const Rows rows =
        session.select(QStringLiteral("SELECT SALT, DIGEST FROM ORA_USERS WHERE USERNAME = :U"),
                       {{QStringLiteral("U"), user.toUpper()}});
    // An unknown user fails the check the same way a wrong password does.
    if (rows.empty())
        return false;
    // The stored salt is hashed with the given password and the result compared with the stored
    // digest.
    return passwordDigest(rows.value(0, 0).toByteArray(), password) ==
           rows.value(0, 1).toByteArray();
}

void setRolePassword(Session& session, const QString& role, const QString& password) {
    // Roles use the same salt and digest scheme as logins, in their own table keyed by the
    // upper-cased role.
    storeSecret(session, "ORA_ROLES", "ROLE", role.toUpper(), password);
}

void setClockOffset(Session& session, double days) {
    session.setSessionValue(QStringLiteral("CLOCK_OFFSET_DAYS"), days);
}

} // namespace db::engine
