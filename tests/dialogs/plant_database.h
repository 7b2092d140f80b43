#pragma once

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A fresh demo plant in a temporary folder, reached as "Data_Base".
class PlantDatabase {
public:
    PlantDatabase() {
        handle_ = db::engine::openPlantFile(dir_.filePath(QStringLiteral("plant.db")),
                                            QStringLiteral("KORVA"), true);
        db::engine::Session& session = *db::engine::Session::of(handle_);
        db::engine::createPlantSchema(session);
        db::engine::loadDemoPlant(session);
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->AdoptHandle(handle_);
    }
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
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()).SetValue(it.value());
        return q.ExecSQL();
    }
    static QVariant Scalar(const QString& sql) {
        db::Query q;
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).Value();
    }

private:
    QTemporaryDir dir_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<db::Database> database_;
};

// Runs `inspect` on the next modal dialog as soon as it is shown; closes it afterwards when a
// check inside `inspect` failed.
inline void OnModal(std::function<void(QWidget*)> inspect) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> dialog(w);
            inspect(w);
            // A failed check must not leave the test waiting on an open dialog.
            if (QTest::currentTestFailed() && dialog && dialog->isVisible())
                dialog->close();
        }
    });
    timer->start();
}
