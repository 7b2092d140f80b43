#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace db::engine {

// Binds a value with the plant server's rule that the empty text is NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// A column of the current row (empty text read as NULL, REALs to 15 significant digits).
QVariant columnValue(sqlite3_stmt* stmt, int column);
// Salted, iterated digest of a login or role password as the engine stores it.
QByteArray passwordDigest(const QByteArray& salt, const QString& password);

} // namespace db::engine
