/*
 * Builds a new demo plant in a temporary folder for each instance: it opens the plant file,
 * creates the schema, loads the demo data and registers the handle as the database named
 * "Data_Base". Exec and Scalar are static and run dialect statements through db::Query, so they
 * only work while an instance is alive. Copying is deleted because two owners would close the same
 * handle twice.
 */
#pragma once

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "modal_dialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

// A fresh demo plant in a temporary folder, reached as "Data_Base".
class PlantDatabase {
public:
    // The schema must exist before the demo data is loaded. Only after both steps is the handle
    // adopted, so forms that open "Data_Base" find a filled plant.
    PlantDatabase() {
        handle_ = db::engine::openPlantFile(dir_.filePath(QStringLiteral("plant.db")),
                                            QStringLiteral("KORVA"), true);
        db::engine::Session& session = *db::engine::Session::of(handle_);
        db::engine::createPlantSchema(session);
        db::engine::loadDemoPlant(session);
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->AdoptHandle(handle_);
    }
    // The Database that adopted the handle is released first, and the file is closed after it.
    // Reversing the order would leave the Database holding a closed handle.
    ~PlantDatabase() {
        database_.reset();
        db::engine::closePlantFile(handle_);
    }
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // Runs a statement of the plant dialect with named parameters.
    static int Exec(const QString& sql, const QVariantMap& params = {}) {
        db::Query q;
        q.SetSQL(sql);
        // Each map key is a parameter name written without its colon, for example "id" for :id.
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()).SetValue(it.value());
        return q.ExecSQL();
    }
    static QVariant Scalar(const QString& sql) {
        db::Query q;
        q.SetSQL(sql);
        q.Open();
        // Returns the first field of the row the query opened on, for example the number from
        // "select count(*) from ...".
        return q.Fields(0).Value();
    }

private:
    QTemporaryDir dir_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<db::Database> database_;
};
