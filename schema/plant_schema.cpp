#include "plant_schema.h"

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/engine/tokenizer.h"
#include "db/postgres_scripts.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>

namespace db::engine {

void createPlantSchema(Session& session) {
    createSchema(session, QStringLiteral(":/schema/ddl"));
}

void loadDemoPlant(Session& session) {
    runScriptFolder(session, QStringLiteral(":/schema/seed"));
}

namespace {

// The scripts of a resource folder, in name order, each with its file name.
QVector<QPair<QString, QString>> scripts(const QString& folderPath) {
    QVector<QPair<QString, QString>> found;
    const QDir folder(folderPath);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw DatabaseError(QStringLiteral("Cannot read the script %1").arg(name));
        found.append({name, QString::fromUtf8(file.readAll())});
    }
    return found;
}

// Every statement of the dialect scripts of a folder, through the data access layer.
void runDialectScripts(Database& database, const QString& folder) {
    for (const auto& [name, script] : scripts(folder)) {
        for (const QString& statement : splitScript(script)) {
            try {
                Query q(database.Name());
                q.SetSQL(statement);
                q.ExecSQL();
            } catch (const DatabaseError& e) {
                throw DatabaseError(e.message() + QStringLiteral("\nin %1: ").arg(name) +
                                    statement.left(300));
            }
        }
    }
}

} // namespace

void createPlantSchema(Database& database) {
    Transaction transaction(database);
    InstallPostgresDialect(database);
    // The stored units first: the triggers of the DDL read package variables, which the
    // translator knows from the units' catalogue. The server's own parts of the tables
    // (scripts from 90 on) follow the tables.
    const auto serverScripts = scripts(QStringLiteral(":/schema/postgres"));
    auto runServerScripts = [&](bool afterTables) {
        for (const auto& [name, script] : serverScripts) {
            if (name.startsWith(QLatin1Char('9')) != afterTables)
                continue;
            try {
                RunServerScript(database, script);
            } catch (const DatabaseError& e) {
                throw DatabaseError(e.message() + QStringLiteral("\nin ") + name);
            }
        }
    };
    runServerScripts(false);
    runDialectScripts(database, QStringLiteral(":/schema/ddl"));
    runServerScripts(true);
    transaction.Commit();
}

void loadDemoPlant(Database& database) {
    Transaction transaction(database);
    runDialectScripts(database, QStringLiteral(":/schema/seed"));
    transaction.Commit();
}

} // namespace db::engine
