#pragma once

#include "db/connection.h"
#include "db/database.h"
#include "postgres_server.h"
#include "schema/plant_schema.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>
#include <mutex>

// A fresh plant database with the whole schema (and, when asked, the demo plant) on the test
// program's own PostgreSQL server, opened as a db::Database. The server starts with the first
// fixture and stops when the program ends; the schema is built once, in a template database
// that every fixture copies.
class PostgresPlantFixture {
public:
    explicit PostgresPlantFixture(bool withDemo = false,
                                  const QString& name = QStringLiteral("Data_Base")) {
        const QString base = templateName(withDemo);
        name_ = QStringLiteral("plant_%1").arg(++count());
        command(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, base));
        database_ = std::make_unique<db::Database>(name);
        database_->OpenPostgres(server().ConnInfo(name_));
    }
    ~PostgresPlantFixture() {
        database_.reset();
        command(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    }
    PostgresPlantFixture(const PostgresPlantFixture&) = delete;
    PostgresPlantFixture& operator=(const PostgresPlantFixture&) = delete;

    db::Database& database() const { return *database_; }
    // A libpq connection string to this fixture's database (for a second connection).
    QString connInfo() const { return server().ConnInfo(name_); }

    // Runs a statement of the dialect and returns its rows, as the engine's session does.
    db::engine::Rows run(const QString& sql, const db::engine::Bindings& bindings = {}) const {
        const std::shared_ptr<db::Connection> connection = database_->GetConnection();
        std::lock_guard lock(connection->mutex());
        return connection->backend().Run(sql, db::engine::bindingsBinder(bindings));
    }

    // A command of the server's own on its maintenance database (roles, databases).
    static void command(const QString& sql) {
        PGconn* c = PQconnectdb(server().ConnInfo().toUtf8().constData());
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString error = QString::fromUtf8(PQerrorMessage(c));
        PQclear(r);
        PQfinish(c);
        if (!ok)
            qFatal("%s: %s", qPrintable(sql), qPrintable(error));
    }

private:
    static TestPostgresServer& server() {
        static TestPostgresServer s;
        static const bool started = [] {
            if (!s.Start())
                qFatal("PostgreSQL test server: %s", qPrintable(s.Error()));
            return true;
        }();
        Q_UNUSED(started);
        return s;
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    static QString templateName(bool withDemo) {
        static bool made[2] = {false, false};
        const QString name =
            withDemo ? QStringLiteral("plant_demo") : QStringLiteral("plant_schema");
        if (!made[withDemo]) {
            command(QStringLiteral("CREATE DATABASE %1").arg(name));
            db::Database database(QStringLiteral("PostgresPlantTemplate"));
            database.OpenPostgres(server().ConnInfo(name));
            db::engine::createPlantSchema(database);
            if (withDemo)
                db::engine::loadDemoPlant(database);
            database.Close();
            made[withDemo] = true;
        }
        return name;
    }

    QString name_;
    std::unique_ptr<db::Database> database_;
};
