#include "postgres_dialect.h"

#include "database_error.h"

#include <QFile>
#include <libpq-fe.h>

namespace db {

QByteArray PostgresDialectScript() {
    QFile file(QStringLiteral(":/db/postgres/pa_dialect.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("the PostgreSQL dialect script is missing"));
    return file.readAll();
}

void InstallPostgresDialect(pg_conn* conn) {
    // A string of several statements runs as one transaction: a failure leaves nothing behind.
    // Sessions installing at the same time take turns; the script's notices ("schema ... already
    // exists, skipping") are not wanted.
    const QByteArray script =
        QByteArrayLiteral("SELECT pg_advisory_xact_lock(hashtext('pa_dialect'));\n"
                          "SET LOCAL client_min_messages = warning;\n") +
        PostgresDialectScript();
    PGresult* result = PQexec(conn, script.constData());
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString message = ok       ? QString()
                            : result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed()
                                     : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQclear(result);
    if (!ok)
        throw DatabaseError(QStringLiteral("installing the plant dialect on PostgreSQL: ") +
                            message);
}

} // namespace db
