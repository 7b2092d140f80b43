#pragma once

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "plant_fixture.h"
#include "postgres_plant.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// A plant database (the schema, with or without the demo plant), reached as "Data_Base" by a
// session user of the test's choice: a file of the embedded engine in a temporary folder, or,
// when PA_TEST_BACKEND is "postgresql", a database of the test program's own PostgreSQL server
// (the same test code then runs on the server).
class PlantDatabase {
public:
    explicit PlantDatabase(bool withDemo = true, const QString& user = QStringLiteral("KORVA")) {
        if (OnServer())
            server_ = std::make_unique<PostgresPlantFixture>(withDemo, QStringLiteral("Servidor"));
        else
            plant_ = std::make_unique<PlantFixture>(withDemo);
        Reconnect(user);
    }
    ~PlantDatabase() {
        database_.reset();
        if (plant_ && user_ != plant_->handle())
            db::engine::closePlantFile(user_);
    }

    // The tests run on a PostgreSQL server rather than the embedded engine.
    static bool OnServer() {
        return qEnvironmentVariable("PA_TEST_BACKEND") == QLatin1String("postgresql");
    }
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // "Data_Base" again, now as `user`.
    void Reconnect(const QString& user) {
        database_.reset();
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        if (server_) {
            // The session's user is a login of the server (USER is its name in upper case).
            server_->command(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles "
                                            "WHERE rolname = '%1') THEN CREATE ROLE %1 LOGIN "
                                            "SUPERUSER; END IF; END $$")
                                 .arg(user.toLower()));
            database_->OpenPostgres(server_->connInfo(), user.toLower());
            return;
        }
        if (user_ && user_ != plant_->handle())
            db::engine::closePlantFile(user_);
        user_ = user == QLatin1String("KORVA") ? plant_->handle()
                                               : db::engine::openPlantFile(plant_->path(), user);
        database_->AdoptHandle(user_);
    }

    // The embedded engine's session (tests that reach into the engine run on it only).
    db::engine::Session& session() const {
        if (!user_)
            qFatal("the embedded engine's session of a plant on a server");
        return *db::engine::Session::of(user_);
    }

    // Runs a statement of the plant dialect with named parameters.
    static int Exec(const QString& sql, const QVariantMap& params = {}) {
        db::Query q;
        q.SetSQL(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()).SetValue(it.value());
        return q.ExecSQL();
    }
    // Puts a sequence ("korva_pcp.sq_numero_caixa") at `lastValue`: its next value follows it.
    static void SetSequence(const QString& sequence, qint64 lastValue) {
        db::Database& database = db::Database::ByName(QStringLiteral("Data_Base"));
        if (!database.Handle()) { // a server's sequence
            const QByteArray sql = QStringLiteral("SELECT setval('%1', %2)")
                                       .arg(sequence.toLower())
                                       .arg(lastValue)
                                       .toUtf8();
            PGresult* r = PQexec(static_cast<PGconn*>(database.NativeHandle()), sql.constData());
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            if (!ok)
                qFatal("%s failed", sql.constData());
            return;
        }
        const QString stored = sequence.toUpper().replace(QLatin1Char('.'), QLatin1String("__"));
        Exec(QStringLiteral("update ora_sequences set last_value = :v where name = :n"),
             {{QStringLiteral("v"), lastValue}, {QStringLiteral("n"), stored}});
    }
    // The first column of the first row, null when there is no row.
    static QVariant Scalar(const QString& sql, const QVariantMap& params = {}) {
        db::Query q;
        q.SetSQL(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()).SetValue(it.value());
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    // The server's date (the demo plant is dated by it) as a date-time number.
    static double Hoje() {
        return Scalar(QStringLiteral("select trunc(sysdate) from dual")).toDouble();
    }

private:
    std::unique_ptr<PlantFixture> plant_;
    std::unique_ptr<PostgresPlantFixture> server_;
    sqlite3* user_ = nullptr;
    std::unique_ptr<db::Database> database_;
};
