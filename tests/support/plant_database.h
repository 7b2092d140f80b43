#pragma once

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "plant_fixture.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// A plant database in a temporary folder (the schema, with or without the demo plant), reached
// as "Data_Base" by a session user of the test's choice.
class PlantDatabase {
public:
    explicit PlantDatabase(bool withDemo = true, const QString& user = QStringLiteral("KORVA"))
        : plant_(withDemo) {
        Reconnect(user);
    }
    ~PlantDatabase() {
        database_.reset();
        if (user_ != plant_.handle())
            db::engine::closePlantFile(user_);
    }
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // "Data_Base" again, now as `user`.
    void Reconnect(const QString& user) {
        database_.reset();
        if (user_ && user_ != plant_.handle())
            db::engine::closePlantFile(user_);
        user_ = user == QLatin1String("KORVA") ? plant_.handle()
                                               : db::engine::openPlantFile(plant_.path(), user);
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->AdoptHandle(user_);
    }

    db::engine::Session& session() const { return *db::engine::Session::of(user_); }

    // Runs a statement of the plant dialect with named parameters.
    static int Exec(const QString& sql, const QVariantMap& params = {}) {
        db::Query q;
        q.SetSQL(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()).SetValue(it.value());
        return q.ExecSQL();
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
    PlantFixture plant_;
    sqlite3* user_ = nullptr;
    std::unique_ptr<db::Database> database_;
};
