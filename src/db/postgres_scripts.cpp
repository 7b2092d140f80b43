/*
 * Runs scripts in the server's own language through a Database's connection, and installs the
 * bundled PostgreSQL scripts one file at a time. RunServerScript holds the connection's mutex for
 * the whole script, so other users of that lock wait until it ends. A failing script stops the
 * install, and the error it raises names the file.
 */
#include "postgres_scripts.h"

#include "connection.h"
#include "database.h"

#include <QDir>
#include <QFile>
#include <mutex>

namespace db {

void RunServerScript(Database& database, const QString& script) {
    const std::shared_ptr<Connection> connection = database.GetConnection();
    std::lock_guard lock(connection->mutex());
    connection->backend().RunScript(script);
}

void InstallPostgresDialect(Database& database) {
    const QDir folder(QStringLiteral(":/db/postgres"));
    // Files run in name order, so a script can rely on what earlier names created; each is sent
    // separately with its own lock and settings lines in front.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw DatabaseError(QStringLiteral("Cannot read the script %1").arg(name));
        try {
            // Sessions installing at the same time take turns; the scripts' notices ("schema
            // ... already exists, skipping") are not wanted.
            RunServerScript(database,
                            QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('pa_dialect'));\n"
                                           "SET LOCAL client_min_messages = warning;\n") +
                                QString::fromUtf8(file.readAll()));
        } catch (const DatabaseError& e) {
            // The file's name is added to the server's message so the failing script can be found.
            throw DatabaseError(e.message() + QStringLiteral("\nin: ") + name);
        }
    }
}

} // namespace db
