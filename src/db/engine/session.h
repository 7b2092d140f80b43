#pragma once

#include "../database_error.h"
#include "../field_type.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;

namespace db::engine {

class Translator;
class UnitRegistry;
struct Translation;
struct SchemaInfo;

// What a statement run through the engine gave back.
struct Rows {
    QStringList columns;
    QVector<FieldType> types;   // per column: declared type, or what the statement tells
    QVector<QVariantList> rows; // Null, qint64, double, QString, QByteArray
    bool isQuery = false;       // the statement returns rows (even when it found none)
    int rowsAffected = 0;

    bool empty() const { return rows.isEmpty(); }
    QVariant value(int row, int column) const { return rows.at(row).at(column); }
};

using Bindings = QHash<QString, QVariant>; // parameter name (any case) -> value

// Supplies the value of a named parameter (upper-case name); sets *found to false for a
// parameter it does not know.
using Binder = std::function<QVariant(const QString& name, bool* found)>;
// The values of `bindings` (which must outlive the binder) by name, without regard to case.
Binder bindingsBinder(const Bindings& bindings);

// The engine's state for one native connection: its translator, translated and prepared
// statements, and access to the session values (company, package variables, user) that live in
// a temporary table of the connection, so that they survive a second installation of the
// engine on the same handle.
//
// Stored units run on the connection through this object, in the plant dialect, without the
// Database lock (they run inside a statement of the thread that holds it).
class Session {
public:
    // `units` are the stored units and package variables the session knows; they outlive it.
    Session(sqlite3* handle, const UnitRegistry& units);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* handle() const { return handle_; }
    const UnitRegistry& units() const;

    // Runs one statement of the plant dialect.
    Rows run(const QString& sql, const Binder& binder);

    // Convenience forms for stored units and tools.
    Rows select(const QString& sql, const Bindings& bindings = {});
    int exec(const QString& sql, const Bindings& bindings = {});
    // The first column of the first row, Null when there is no row.
    QVariant scalar(const QString& sql, const Bindings& bindings = {});
    // Runs a script: statements separated by ';' (blocks and triggers end with "END;").
    void runScript(const QString& script);

    // Session values (names compared without regard to case).
    QVariant sessionValue(const QString& name);
    void setSessionValue(const QString& name, const QVariant& value);

    // Package variables (full dotted name, any case): the value assigned in this session, or
    // the variable's initial value.
    QVariant packageVariable(const QString& name);
    void setPackageVariable(const QString& name, const QVariant& value);

    // The next value of a sequence (stored name, upper case), never drawn before by anybody
    // (see SequenceStore); it becomes the sequence's CURRVAL in this session.
    QVariant nextValue(const QString& sequence);

    // As on the plant's server, session values, package variables, CURRVAL and the sequence
    // values drawn are not undone by a rollback. The engine's savepoints call
    // restoreKeptState() after undoing work inside a transaction (its write lock still held),
    // and forgetKeptState() when a transaction begins or ends.
    void restoreKeptState();
    void forgetKeptState();
    // Set by install() when the dialect's functions on the handle are another engine copy's.
    void setFunctionsOfAnotherCopy(bool another);

    // The translation of a statement (cached).
    std::shared_ptr<const Translation> translate(const QString& sql);
    // Re-reads the schema and drops cached translations and statements (after DDL).
    void refreshSchema();
    // What the session's translator knows of the database (read again after DDL).
    const SchemaInfo& schema();

    // The Session installed on a handle by this program, or nullptr.
    static Session* of(sqlite3* handle);

    struct Private;

private:
    void storeSessionValue(const QString& upperName, const QVariant& value);

    sqlite3* handle_;
    std::unique_ptr<Private> d;
};

// Installs the dialect on a handle: the session table, the dialect's functions and the stored
// units compiled into the program (compiledUnits(), each as an SQL function, with their
// catalogue). Installations are counted: a second install() of the same handle returns the same
// Session. When another copy of the engine in the process registered the functions already,
// only a Session (translator and statement cache) is created, which knows the units of that
// copy's catalogue and runs them through its functions.
Session& install(sqlite3* handle);
// Undoes one install(). The last one destroys the Session and removes the functions it
// registered, leaving the handle as it was found.
void uninstall(sqlite3* handle);

} // namespace db::engine
