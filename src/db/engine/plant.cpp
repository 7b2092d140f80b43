#include "plant.h"

#include "internal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace db::engine {

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Plant database script missing: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Runs every script of a folder, in name order, as one unit of work: all or nothing.
void runResourceFolder(Session& session, const QString& folder) {
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    try {
        Savepoint scripts(session.handle(), QStringLiteral("PLANT_SCRIPTS"));
        for (const QString& name : files) {
            try {
                session.runScript(resourceText(dir.filePath(name)));
            } catch (const DatabaseError& e) {
                throw DatabaseError(QStringLiteral("%1: %2").arg(name, e.message()));
            }
        }
        scripts.Release();
    } catch (...) {
        session.refreshSchema();
        throw;
    }
}

QByteArray newSalt() {
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return salt;
}

void storeSecret(Session& session, const char* table, const char* keyColumn, const QString& key,
                 const QString& secret) {
    const QByteArray salt = newSalt();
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

sqlite3* openPlantFile(const QString& path, const QString& sessionUser, bool create) {
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString message =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DatabaseError(
            QStringLiteral("Cannot open the plant database %1: %2").arg(path, message));
    }
    sqlite3_busy_timeout(handle, 10000);
    sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    try {
        Session& session = install(handle);
        session.setSessionValue(QStringLiteral("USER"), sessionUser.toUpper());
    } catch (...) {
        uninstall(handle);
        sqlite3_close(handle);
        throw;
    }
    return handle;
}

void closePlantFile(sqlite3* handle) {
    if (!handle)
        return;
    uninstall(handle);
    sqlite3_close_v2(handle);
}

void createPlantSchema(Session& session) {
    try {
        Savepoint schema(session.handle(), QStringLiteral("PLANT_SCHEMA"));
        session.runScript(QStringLiteral(
            "CREATE TABLE ORA_SEQUENCES (NAME VARCHAR2(128) PRIMARY KEY, LAST_VALUE INTEGER NOT "
            "NULL, "
            "INCREMENT INTEGER NOT NULL);"
            "CREATE TABLE ORA_USERS (USERNAME VARCHAR2(128) PRIMARY KEY, SALT BLOB, DIGEST BLOB);"
            "CREATE TABLE ORA_ROLES (ROLE VARCHAR2(128) PRIMARY KEY, SALT BLOB, DIGEST BLOB);"));
        runResourceFolder(session, QStringLiteral(":/schema/ddl"));
        schema.Release();
    } catch (...) {
        session.refreshSchema();
        throw;
    }
}

void loadDemoPlant(Session& session) {
    runResourceFolder(session, QStringLiteral(":/schema/seed"));
}

void setLogin(Session& session, const QString& user, const QString& password) {
    storeSecret(session, "ORA_USERS", "USERNAME", user.toUpper(), password);
}

bool checkLogin(Session& session, const QString& user, const QString& password) {
    const Rows rows =
        session.select(QStringLiteral("SELECT SALT, DIGEST FROM ORA_USERS WHERE USERNAME = :U"),
                       {{QStringLiteral("U"), user.toUpper()}});
    if (rows.empty())
        return false;
    return passwordDigest(rows.value(0, 0).toByteArray(), password) ==
           rows.value(0, 1).toByteArray();
}

void setRolePassword(Session& session, const QString& role, const QString& password) {
    storeSecret(session, "ORA_ROLES", "ROLE", role.toUpper(), password);
}

void setClockOffset(Session& session, double days) {
    session.setSessionValue(QStringLiteral("CLOCK_OFFSET_DAYS"), days);
}

} // namespace db::engine
