#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db::engine {

// Binds a value with the plant server's rule that the empty text is NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// A column of the current row (empty text read as NULL, REALs to 15 significant digits).
QVariant columnValue(sqlite3_stmt* stmt, int column);
// Salted, iterated digest of a login or role password as the engine stores it.
QByteArray passwordDigest(const QByteArray& salt, const QString& password);

// Runs statements of the engine's own SQL (no parameters); a failure is a DatabaseError.
void execOrThrow(sqlite3* handle, const QString& sql);

// A savepoint: Release() keeps the work done since it was set, Rollback() undoes it; going out
// of scope without either undoes it too.
class Savepoint {
public:
    Savepoint(sqlite3* handle, const QString& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // A release that fails undoes the work and throws.
    void Release();
    void Rollback();

private:
    sqlite3* handle_;
    QString name_;
    bool done_ = false;
};

} // namespace db::engine
