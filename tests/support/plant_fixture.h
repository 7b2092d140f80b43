/*
 * Each fixture copies a template file into its own temporary folder and opens the copy as KORVA,
 * closing it when destroyed. The templates are built on first request, one per value of
 * `withDemo`, and kept until the program ends, so later fixtures only pay for a file copy.
 */
#pragma once

#include "db/engine/plant.h"
#include "schema/plant_schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// A fresh plant database with the whole schema (and, when asked, the demo plant) in a
// temporary folder, opened as its owner. The schema is built once per test program and copied
// for every fixture.
class PlantFixture {
public:
    explicit PlantFixture(bool withDemo = false) {
        path_ = dir_.filePath(QStringLiteral("plant.db"));
        if (!QFile::copy(templatePath(withDemo), path_))
            qFatal("cannot copy the plant database template");
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        handle_ = db::engine::openPlantFile(path_, QStringLiteral("KORVA"), false);
    }
    ~PlantFixture() { db::engine::closePlantFile(handle_); }
    PlantFixture(const PlantFixture&) = delete;
    PlantFixture& operator=(const PlantFixture&) = delete;

    sqlite3* handle() const { return handle_; }
    const QString& path() const { return path_; }
    db::engine::Session& session() const { return *db::engine::Session::of(handle_); }

private:
    // The function-static folder outlives every fixture; a template file's existence marks it as
    // built, so demo.db and schema.db are each made at most once.
    static QString templatePath(bool withDemo) {
        static QTemporaryDir templates;
        const QString path =
            templates.filePath(withDemo ? QStringLiteral("demo.db") : QStringLiteral("schema.db"));
        if (!QFile::exists(path)) {
            sqlite3* handle = db::engine::openPlantFile(path, QStringLiteral("KORVA"), true);
            db::engine::Session& session = *db::engine::Session::of(handle);
            db::engine::createPlantSchema(session);
            if (withDemo)
                db::engine::loadDemoPlant(session);
            // Checkpointing and leaving WAL mode puts every page in the single database file, so a
            // plain file copy carries the whole schema and demo data.
            sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE",
                         nullptr, nullptr, nullptr);
            db::engine::closePlantFile(handle);
        }
        return path;
    }

    QTemporaryDir dir_;
    QString path_;
    // Owned by the fixture and closed in the destructor.
    sqlite3* handle_ = nullptr;
};
