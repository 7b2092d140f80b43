#pragma once

#include "../database_error.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db::engine {

class Translator;

// Rows of a statement run through the engine: column names and values (Null, qint64, double,
// QString, QByteArray).
struct Rows {
    QStringList columns;
    QVector<QVariantList> rows;
    bool empty() const { return rows.isEmpty(); }
    QVariant value(int row, int column) const { return rows.at(row).at(column); }
};

using Bindings = QHash<QString, QVariant>; // parameter name (any case) -> value

// The engine's state for one native connection: its translator, prepared statements and the
// session values (company, package variables, user) that live in a temporary table of the
// connection, so that they survive a second installation of the engine on the same handle.
//
// Stored units run on the connection through this object, in the plant dialect, without the
// Database lock (they are already inside a statement of the thread that holds it).
class Session {
public:
    explicit Session(sqlite3* handle);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* handle() const { return handle_; }
    Translator& translator();

    // Runs a statement of the plant dialect: a query's rows, or for other statements an empty
    // result with rowsAffected set. Named parameters are bound from `bindings`.
    Rows select(const QString& sql, const Bindings& bindings = {});
    int exec(const QString& sql, const Bindings& bindings = {});
    // The first column of the first row, Null when there is no row.
    QVariant scalar(const QString& sql, const Bindings& bindings = {});

    // Session values (names compared without regard to case).
    QVariant sessionValue(const QString& name) const;
    void setSessionValue(const QString& name, const QVariant& value);

    // The Session installed on a handle, or nullptr.
    static Session* of(sqlite3* handle);

    // Drops cached translations and prepared statements (after DDL).
    void invalidateCaches();

    struct Private;

private:
    sqlite3* handle_;
    std::unique_ptr<Private> d;
};

} // namespace db::engine
