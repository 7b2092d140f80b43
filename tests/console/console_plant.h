#pragma once

#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "db/query.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A plant database in a temporary folder (the schema, with or without the demo plant), reached
// as "Data_Base" by a session user of the test's choice.
class ConsolePlant {
public:
    explicit ConsolePlant(bool demo = true, const QString& user = QStringLiteral("KORVA")) {
        path_ = dir_.filePath(QStringLiteral("plant.db"));
        owner_ = db::engine::openPlantFile(path_, QStringLiteral("KORVA"), true);
        db::engine::createPlantSchema(*db::engine::Session::of(owner_));
        if (demo)
            db::engine::loadDemoPlant(*db::engine::Session::of(owner_));
        Reconnect(user);
    }
    ~ConsolePlant() {
        database_.reset();
        if (user_ != owner_)
            db::engine::closePlantFile(user_);
        db::engine::closePlantFile(owner_);
    }
    ConsolePlant(const ConsolePlant&) = delete;
    ConsolePlant& operator=(const ConsolePlant&) = delete;

    // "Data_Base" again, now as `user`.
    void Reconnect(const QString& user) {
        database_.reset();
        if (user_ && user_ != owner_)
            db::engine::closePlantFile(user_);
        user_ = user == QLatin1String("KORVA") ? owner_ : db::engine::openPlantFile(path_, user);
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
    QTemporaryDir dir_;
    QString path_;
    sqlite3* owner_ = nullptr;
    sqlite3* user_ = nullptr;
    std::unique_ptr<db::Database> database_;
};
