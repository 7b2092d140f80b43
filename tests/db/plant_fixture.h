/*
 * Gives each test its own plant database in a temporary folder, with the whole schema and
 * optionally demo data. The destructor body closes the handle before the members are destroyed, so
 * the file is closed before dir_ removes the folder.
 */
#pragma once

#include "db/engine/plant.h"

#include <QTemporaryDir>
#include <QtTest>

// A fresh plant database with the whole schema in a temporary folder, opened as its owner.
class PlantFixture {
public:
    explicit PlantFixture(bool withDemo = false) {
        path_ = dir_.filePath(QStringLiteral("plant.db"));
        handle_ = db::engine::openPlantFile(path_, QStringLiteral("KORVA"), true);
        db::engine::createPlantSchema(session());
        if (withDemo)
            db::engine::loadDemoPlant(session());
    }
    ~PlantFixture() { db::engine::closePlantFile(handle_); }
    // Copies are deleted because two fixtures would both close the one handle.
    PlantFixture(const PlantFixture&) = delete;
    PlantFixture& operator=(const PlantFixture&) = delete;

    sqlite3* handle() const { return handle_; }
    const QString& path() const { return path_; }
    db::engine::Session& session() const { return *db::engine::Session::of(handle_); }

private:
    // Declared first so that it is destroyed last.
    QTemporaryDir dir_;
    QString path_;
    sqlite3* handle_ = nullptr;
};
