/*
 * Runs dialect statements on one SQLite connection. Each text is translated and cached, then
 * dispatched by kind: queries and DML go through a cache of prepared statements, blocks run step
 * by step inside savepoints, and sequences, roles and transaction statements are handled here.
 * Values cross the boundary through bindValue and columnValue, where empty text or bytes become
 * NULL. Session values live in the per-connection temp.ORA_SESSION table. While a transaction is
 * open they are also copied into keptValues, so a rollback to a savepoint can write them back
 * together with the sequence state. A DDL statement only marks the schema stale, and the next run
 * or schema() call reads it again.
 */
#include "session.h"

#include "../datetime.h"
#include "block_runner.h"
#include "fault_injection.h"
#include "internal.h"
#include "oracle_functions.h"
#include "sequences.h"
#include "server_errors.h"
#include "stored_units.h"
#include "translator.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <unordered_map>

namespace db::engine {

namespace {

// Serializes registration, removal and lookup in the process-wide handle-to-session map.
QMutex sessionsMutex;
// A function-local static, so the map exists on first use whatever order static objects in other
// files are initialized in.
std::unordered_map<sqlite3*, Session*>& sessions() {
    static std::unordered_map<sqlite3*, Session*> map;
    return map;
}

// A REAL as the plant server would hand it over: its decimal value to 15 significant digits,
// so that sums and products of stored decimals come back as the decimals they stand for.
double serverDouble(double v) {
    // Infinities, NaN and zero pass through unchanged.
    if (!std::isfinite(v) || v == 0.0)
        return v;
    char buffer[40];
    // Most values already are short decimals: their shortest text says so cheaply.
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, v);
    // Counts the digits of the shortest round-trip text and stops at the exponent so its digits
    // are not counted. For 0.1+0.2 the text is "0.30000000000000004", which has 18 digits counting
    // the leading zero, so the value is rounded below. For 0.5 the text has 2 digits and the value
    // is returned as is.
    int digits = 0;
    for (const char* c = buffer; c < shortest.ptr && *c != 'e'; ++c)
        digits += (*c >= '0' && *c <= '9') ? 1 : 0;
    if (digits <= 15)
        return v;
    // %.15g keeps 15 significant digits and strtod reads back the nearest double, so "0.3" comes
    // back as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return std::strtod(buffer, nullptr);
}

// Classifies a declared column type by prefix or substring, and earlier checks win: "VARCHAR2(40)"
// is String through CHAR, "LONG RAW" is Blob, "NUMBER(10,2)" is Float. A result column with no
// declaration (an expression) passes nullptr and gets Unknown.
FieldType declaredType(const char* decl) {
    if (!decl)
        return FieldType::Unknown;
    const QByteArray t = QByteArray(decl).toUpper();
    if (t.startsWith("DATE") || t.startsWith("TIMESTAMP"))
        return FieldType::DateTime;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return FieldType::String;
    if (t.contains("BLOB") || t.contains("RAW"))
        return FieldType::Blob;
    if (t.startsWith("NUMBER") || t.contains("INT") || t.contains("FLOAT") || t.contains("REAL") ||
        t.contains("DOUB") || t.contains("NUMERIC") || t.contains("DECIMAL"))
        return FieldType::Float;
    return FieldType::Unknown;
}

} // namespace

// File-level failures get the main database file's name in front; an in-memory or temporary
// database has an empty name and keeps the bare message. Every other code goes through
// serverMessage.
QString engineMessage(sqlite3* handle) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    // The low byte of the extended code is the primary code, so for example SQLITE_IOERR_WRITE
    // lands on SQLITE_IOERR.
    switch (sqlite3_extended_errcode(handle) & 0xff) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB: {
        const char* file = sqlite3_db_filename(handle, "main");
        if (file && *file)
            return QStringLiteral("%1: %2").arg(QFile::decodeName(file), message);
        return message;
    }
    default:
        return serverMessage(handle, message);
    }
}

void throwEngineError(sqlite3* handle) {
    throw DatabaseError(engineMessage(handle));
}

// Binds a value to a statement parameter, with the plant server's rule that the empty text is
// NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    // Both a null and an invalid variant bind NULL.
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Every integer kind is bound as a 64-bit integer.
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
            // Dates are stored as the number toDateTimeNumber gives, so date columns hold REALs
            // that compare and add arithmetically.
            rc = sqlite3_bind_double(stmt, index, toDateTimeNumber(value.toDateTime()));
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(stmt, index, toDateTimeNumber(value.toDate()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // Empty bytes bind NULL, the same rule as for text. SQLITE_TRANSIENT makes SQLite copy
            // the data, which is needed because the local array dies at the end of this scope.
            rc = bytes.isEmpty()
                     ? sqlite3_bind_null(stmt, index)
                     : sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                           sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Every other type, QString included, goes through toString. Empty text binds NULL, so
            // a comparison with an empty parameter matches no row.
            const QByteArray text = value.toString().toUtf8();
            rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                                : sqlite3_bind_text64(stmt, index, text.constData(),
                                                      sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                                      SQLITE_UTF8);
            break;
        }
        }
    }
    // One check serves every branch; the error is reported through the connection that owns the
    // statement.
    if (rc != SQLITE_OK)
        throwEngineError(sqlite3_db_handle(stmt));
}

// A column value of the current row, with the plant server's rules (empty text is NULL).
QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: {
        // Arithmetic the server's numbers cannot hold (1E308 * 10) is a numeric overflow.
        const double value = sqlite3_column_double(stmt, column);
        // Written as !(x < limit), so a NaN fails the test as well.
        if (!(std::fabs(value) < kNumberLimit))
            throw DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
        return QVariant(serverDouble(value));
    }
    case SQLITE_TEXT: {
        const int size = sqlite3_column_bytes(stmt, column);
        // Zero-length text and zero-length blobs both read as NULL, which mirrors bindValue.
        if (size == 0)
            return QVariant();
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), size));
    }
    case SQLITE_BLOB: {
        const int size = sqlite3_column_bytes(stmt, column);
        if (size == 0)
            return QVariant();
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), size));
    }
    default:
        // SQLITE_NULL gives an invalid QVariant.
        return QVariant();
    }
}

// Per-session state behind Session's pointer: the translator with its schema, translations keyed
// by dialect text, and prepared statements keyed by translated SQL. The translator starts with an
// empty SchemaInfo, and only refreshSchema fills it.
struct Session::Private {
    Private(Session* s, const UnitRegistry& u)
        : session(s), units(u), translator(u, SchemaInfo{}), sequences(s->handle()) {}

    // busy marks a statement that a caller is stepping right now, so a nested run of the same SQL
    // does not reset it underneath that caller.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
        // The result's column names and declared types, read once.
        std::shared_ptr<const QPair<QStringList, QVector<FieldType>>> shape;
    };

    Session* session;
    const UnitRegistry& units;
    Translator translator;
    QHash<QString, std::shared_ptr<const Translation>> translations;
    QHash<QString, Prepared> statements;
    // Only ever grows, so each Savepoint gets its own name (ORA_STEP_7, ORA_BLOCK_8) and nested
    // savepoints never share one.
    int savepointCounter = 0;
    // Set after DDL and cleared by refreshSchema.
    bool schemaStale = false;
    SequenceStore sequences;
    // Session values set inside the transaction that is open, kept through its rollbacks.
    QHash<QString, QVariant> keptValues;
    // The dialect's functions on this connection belong to another copy of the engine in the
    // process (the host's): values it keeps are restored through ORA_KEPT_STATE.
    bool functionsOfAnotherCopy = false;

    // Finalizes every cached statement, busy or not; it is called from ~Session.
    void finalizeAll() {
        for (auto it = statements.begin(); it != statements.end(); ++it)
            sqlite3_finalize(it->stmt);
        statements.clear();
    }
};

// A prepared statement borrowed from the cache for one run; a statement already running
// further up the stack (a stored unit re-entering with the same text) gets a private copy.
class Borrowed {
public:
    // Takes the cached statement when it is idle. Otherwise it prepares a new one: if no entry
    // exists, the new statement is inserted as busy; if the entry is busy, the new statement stays
    // private (cached_ false) and is finalized in the destructor.
    Borrowed(Session::Private& d, sqlite3* handle, const QString& sql) : d_(d), sql_(sql) {
        auto it = d_.statements.find(sql);
        if (it != d_.statements.end() && !it->busy) {
            it->busy = true;
            stmt_ = it->stmt;
            cached_ = true;
            return;
        }
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        // Only the first statement of the text is compiled; the tail is ignored.
        if (sqlite3_prepare_v3(handle, utf8.constData(), int(utf8.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt_, &tail) != SQLITE_OK) {
            const QString message = engineMessage(handle);
            // sqlite3_finalize accepts a null statement, which is what a failed prepare leaves.
            sqlite3_finalize(stmt_);
            throw DatabaseError(serverMessage(handle, message));
        }
        // Prepare succeeds without a statement when the text holds only whitespace or comments.
        if (!stmt_)
            throw DatabaseError(
                QStringLiteral("ORA-00900: invalid SQL statement: empty statement"));
        if (it == d_.statements.end()) {
            // At 512 entries, every idle statement is evicted at once. Busy ones stay, because
            // callers up the stack are still stepping them, so the map goes past 512 only by busy
            // entries.
            if (d_.statements.size() >= 512) {
                for (auto e = d_.statements.begin(); e != d_.statements.end();) {
                    if (!e->busy) {
                        sqlite3_finalize(e->stmt);
                        e = d_.statements.erase(e);
                    } else {
                        ++e;
                    }
                }
            }
            // Inserted busy and without a shape; shape() fills the shape on the first query that
            // runs it.
            d_.statements.insert(sql, {stmt_, true, nullptr});
            cached_ = true;
        }
    }
    // Reset and clear the bindings so the next borrower starts fresh and no bound value lingers.
    // The statement goes back to the cache only if the entry for this SQL still holds this very
    // statement; otherwise it is finalized here.
    ~Borrowed() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (cached_) {
            auto it = d_.statements.find(sql_);
            if (it != d_.statements.end() && it->stmt == stmt_) {
                it->busy = false;
                return;
            }
        }
        sqlite3_finalize(stmt_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

    // Column names and declared types of the statement's result.
    std::shared_ptr<const QPair<QStringList, QVector<FieldType>>> shape() {
        // The shape is stored on the cache entry after the first read; private copies compute it
        // every time.
        Session::Private::Prepared* entry = nullptr;
        if (cached_) {
            auto it = d_.statements.find(sql_);
            if (it != d_.statements.end() && it->stmt == stmt_) {
                entry = &*it;
                if (entry->shape)
                    return entry->shape;
            }
        }
        auto shape = std::make_shared<QPair<QStringList, QVector<FieldType>>>();
        const int columns = sqlite3_column_count(stmt_);
        for (int c = 0; c < columns; ++c) {
            shape->first.append(QString::fromUtf8(sqlite3_column_name(stmt_, c)));
            shape->second.append(declaredType(sqlite3_column_decltype(stmt_, c)));
        }
        if (entry)
            entry->shape = shape;
        return shape;
    }

private:
    Session::Private& d_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

namespace {

// Parameters are matched by position: parameter i takes the name tr.params[i-1], and binding stops
// past the end of tr.params. If only ?1 and ?3 occur, the count is 3 and ?2 has no name, so it is
// skipped.
void bindAll(sqlite3_stmt* stmt, const Translation& tr, const Binder& binder) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        if (i > tr.params.size())
            break;
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name)
            continue; // a number this statement does not use
        const QString param = tr.params.at(i - 1);
        bool found = true;
        // found starts true, so a binder that sets it only on a miss, as bindingsBinder does, is
        // enough.
        const QVariant value = binder ? binder(param, &found) : QVariant();
        // A missing binder and a miss both raise an error naming the parameter.
        if (!binder || !found)
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(param));
        bindValue(stmt, i, value);
    }
}

// Steps the statement to the end and collects every row. Column types come from the declared
// types, then from the translation's date columns, then from the values themselves.
Rows stepAll(Borrowed& borrowed, const Translation* tr) {
    sqlite3_stmt* stmt = borrowed.get();
    Rows rows;
    const int columns = sqlite3_column_count(stmt);
    rows.isQuery = columns > 0;
    if (rows.isQuery) {
        const auto shape = borrowed.shape();
        rows.columns = shape->first;
        rows.types = shape->second;
        for (int c = 0; c < columns; ++c) {
            // A computed column has no declared type; the translation's dateColumns marks which
            // result positions carry dates.
            if (rows.types.at(c) == FieldType::Unknown && tr && c < tr->dateColumns.size() &&
                tr->dateColumns.at(c))
                rows.types[c] = FieldType::DateTime;
        }
    }
    sqlite3* handle = sqlite3_db_handle(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        // Any code other than ROW or DONE throws, and the rows read so far are dropped; Borrowed's
        // destructor resets the statement.
        if (rc != SQLITE_ROW)
            throwEngineError(handle);
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            row.append(columnValue(stmt, c));
            // Date arithmetic past the server's years (SYSDATE + 1E7) is refused.
            if (rows.types.at(c) == FieldType::DateTime && !row.last().isNull() &&
                row.last().typeId() != QMetaType::QString)
                checkDateRange(row.last().toDouble());
        }
        rows.rows.append(std::move(row));
    }
    if (rows.isQuery) {
        // Columns whose type the statement does not tell take it from their first value.
        for (int c = 0; c < columns; ++c) {
            // The type is taken from the first non-null value: an integer or double makes Float
            // and bytes make Blob. Anything else, an all-NULL column or no rows leave String. For
            // the values NULL, 3 the column becomes Float.
            if (rows.types.at(c) != FieldType::Unknown)
                continue;
            FieldType type = FieldType::String;
            for (const QVariantList& row : rows.rows) {
                const QVariant& v = row.at(c);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
                    type = FieldType::Float;
                else if (v.typeId() == QMetaType::QByteArray)
                    type = FieldType::Blob;
                break;
            }
            rows.types[c] = type;
        }
    } else {
        // sqlite3_changes counts the rows changed by the connection's latest INSERT, UPDATE or
        // DELETE.
        rows.rowsAffected = sqlite3_changes(handle);
    }
    return rows;
}

} // namespace

// Registers this session under its handle; a later Session on the same handle replaces the entry.
Session::Session(sqlite3* handle, const UnitRegistry& units)
    : handle_(handle), d(std::make_unique<Private>(this, units)) {
    QMutexLocker lock(&sessionsMutex);
    sessions()[handle] = this;
}

const UnitRegistry& Session::units() const {
    return d->units;
}

// Unregisters only if the entry is still this session, so destroying an older session does not
// unregister a newer one.
Session::~Session() {
    d->finalizeAll();
    QMutexLocker lock(&sessionsMutex);
    auto it = sessions().find(handle_);
    if (it != sessions().end() && it->second == this)
        sessions().erase(it);
}

// Returns nullptr for a handle that has no live Session.
Session* Session::of(sqlite3* handle) {
    QMutexLocker lock(&sessionsMutex);
    auto it = sessions().find(handle);
    return it == sessions().end() ? nullptr : it->second;
}

// Translations are cached by the dialect text, and the whole cache is dropped once it reaches 2048
// entries. Callers hold shared pointers, so a translation they hold stays valid after a clear.
std::shared_ptr<const Translation> Session::translate(const QString& sql) {
    auto it = d->translations.constFind(sql);
    if (it != d->translations.constEnd())
        return it.value();
    auto tr = std::make_shared<const Translation>(d->translator.translate(sql));
    if (d->translations.size() >= 2048)
        d->translations.clear();
    d->translations.insert(sql, tr);
    return tr;
}

const SchemaInfo& Session::schema() {
    if (d->schemaStale)
        refreshSchema();
    return d->translator.schema();
}

void Session::refreshSchema() {
    SchemaInfo info;
    {
        Borrowed tables(
            *d, handle_,
            QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                           "AND name NOT LIKE 'sqlite_%'"));
        QStringList names;
        while (sqlite3_step(tables.get()) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(
                                                       sqlite3_column_text(tables.get(), 0)))
                                     .toUpper();
            info.tables.insert(name);
            names.append(name);
        }
        for (const QString& table : std::as_const(names)) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray sql = "SELECT name, type FROM pragma_table_info(?1)";
            // A table whose column query fails to prepare is left without columns.
            if (sqlite3_prepare_v2(handle_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                continue;
            const QByteArray t = table.toUtf8();
            sqlite3_bind_text(stmt, 1, t.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const QString column =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                        .toUpper();
                const QByteArray type =
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))
                        .toUpper();
                const ColumnKind kind = type.startsWith("DATE") ? ColumnKind::Date
                                        : declaredType(type.constData()) == FieldType::Float
                                            ? ColumnKind::Number
                                            : ColumnKind::Other;
                // The column name is passed uppercased inside ColumnInfo and also as it is stored.
                info.addColumn(
                    table, ColumnInfo::declared(column, kind, QString::fromLatin1(type)),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
            }
            sqlite3_finalize(stmt);
        }
    }
    // Runs once every table's columns are in.
    info.deriveColumnKinds();
    d->translator.setSchema(std::move(info));
    d->schemaStale = false;
    d->translations.clear();
    for (auto it = d->statements.begin(); it != d->statements.end();) {
        if (!it->busy) {
            sqlite3_finalize(it->stmt);
            it = d->statements.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
int runBlock(Session& session, Session::Private& d, const Translation& tr, const Binder& binder);
}

// Order: fault hook, lazy schema refresh, discarding kept values if no transaction is open,
// translation, then dispatch by kind.
Rows Session::run(const QString& sql, const Binder& binder) {
    maybeInjectFault(handle_, sql);
    if (d->schemaStale)
        refreshSchema();
    // Kept values only matter while a transaction is open; autocommit on means that transaction
    // has ended.
    if (!d->keptValues.isEmpty() && sqlite3_get_autocommit(handle_))
        d->keptValues.clear(); // the transaction they were kept for is over
    const std::shared_ptr<const Translation> tr = translate(sql);
    switch (tr->kind) {
    case Translation::Query:
    case Translation::Dml: {
        Borrowed stmt(*d, handle_, tr->sql);
        bindAll(stmt.get(), *tr, binder);
        return stepAll(stmt, tr.get());
    }
    case Translation::Ddl: {
        // DDL is run with sqlite3_exec, with no binding and no statement cache.
        execOrThrow(handle_, tr->sql);
        // Read lazily: a script of many definitions reads the schema once, before the first
        // statement that needs it.
        d->schemaStale = true;
        // Dropped right away so that no statement is translated against the old definitions.
        d->translations.clear();
        return {};
    }
    case Translation::Transaction: {
        // Every statement commits by itself; inside a transaction guard the guard decides.
        if (!sqlite3_get_autocommit(handle_))
            throw DatabaseError(
                QStringLiteral("%1 is not allowed while a transaction of the program is open")
                    .arg(tr->sql));
        return {};
    }
    case Translation::CreateSequence: {
        Borrowed stmt(
            *d, handle_,
            QStringLiteral(
                "INSERT INTO ORA_SEQUENCES (NAME, LAST_VALUE, INCREMENT) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (NAME) DO NOTHING"));
        bindValue(stmt.get(), 1, tr->sequence);
        // Stored one increment below the start: START WITH 10 INCREMENT BY 5 stores 5.
        bindValue(stmt.get(), 2, tr->start - tr->increment);
        bindValue(stmt.get(), 3, tr->increment);
        // ON CONFLICT DO NOTHING makes a duplicate name change zero rows, which becomes ORA-00955.
        if (stepAll(stmt, nullptr).rowsAffected == 0)
            throw DatabaseError(
                QStringLiteral("ORA-00955: name is already used by an existing object"));
        return {};
    }
    case Translation::DropSequence: {
        Borrowed stmt(*d, handle_, QStringLiteral("DELETE FROM ORA_SEQUENCES WHERE NAME = ?1"));
        bindValue(stmt.get(), 1, tr->sequence);
        // Deleting zero rows means no such sequence exists.
        if (stepAll(stmt, nullptr).rowsAffected == 0)
            throw DatabaseError(QStringLiteral("ORA-02289: sequence does not exist"));
        return {};
    }
    case Translation::SetRole: {
        Borrowed stmt(*d, handle_,
                      QStringLiteral("SELECT SALT, DIGEST FROM ORA_ROLES WHERE ROLE = ?1"));
        bindValue(stmt.get(), 1, tr->role);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW)
            throw DatabaseError(
                QStringLiteral("ORA-01919: role '%1' does not exist").arg(tr->role));
        const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(stmt.get(), 0)),
                              sqlite3_column_bytes(stmt.get(), 0));
        const QByteArray digest(static_cast<const char*>(sqlite3_column_blob(stmt.get(), 1)),
                                sqlite3_column_bytes(stmt.get(), 1));
        // The password is checked by recomputing the digest with the stored salt and comparing it
        // with the stored digest.
        if (passwordDigest(salt, tr->password) != digest)
            throw DatabaseError(
                QStringLiteral("ORA-01979: missing or invalid password for role '%1'")
                    .arg(tr->role));
        // Stored as a session value, so a role set inside a transaction survives rollbacks to its
        // savepoints.
        setSessionValue(QStringLiteral("ROLE"), tr->role);
        return {};
    }
    case Translation::Block: {
        Rows rows;
        rows.rowsAffected = runBlock(*this, *d, *tr, binder);
        return rows;
    }
    }
    // Reached only for a kind that the switch does not handle.
    throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
}

namespace {

// One statement, call or assignment of a block, atomic: a failing one leaves nothing behind
// and its error goes on.
int runStep(Session& session, Session::Private& d, const Translation::Step& step,
            const Translation& tr, const Binder& binder) {
    sqlite3* handle = session.handle();
    // Each step gets its own savepoint. If anything throws, Release is skipped and the savepoint's
    // destructor rolls back to it.
    Savepoint atomic(session, QStringLiteral("ORA_STEP_%1").arg(++d.savepointCounter));
    int changes = 0;
    switch (step.kind) {
    case Translation::Step::Sql: {
        Borrowed stmt(d, handle, step.sql);
        bindAll(stmt.get(), tr, binder);
        changes = stepAll(stmt, nullptr).rowsAffected;
        break;
    }
    case Translation::Step::Assign: {
        Borrowed stmt(d, handle, step.sql);
        bindAll(stmt.get(), tr, binder);
        const Rows value = stepAll(stmt, nullptr);
        // Takes the first column of the first row; no rows gives NULL.
        session.setPackageVariable(step.name, value.empty() ? QVariant() : value.value(0, 0));
        break;
    }
    case Translation::Step::Call: {
        QVariantList args;
        // The arguments come from a statement whose single row is the argument list; an empty SQL
        // text means no arguments.
        if (!step.sql.isEmpty()) {
            Borrowed stmt(d, handle, step.sql);
            bindAll(stmt.get(), tr, binder);
            const Rows values = stepAll(stmt, nullptr);
            if (!values.empty())
                args = values.rows.first();
        }
        // The unit is looked up after its arguments have been evaluated.
        const StoredUnit* unit = d.units.findUnit(step.name);
        if (!unit)
            throw DatabaseError(
                QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(step.name));
        unit->body(session, args);
        break;
    }
    }
    atomic.Release();
    return changes;
}

// A block with the plant server's meaning (block_runner.h), its units of work savepoints of the
// engine (the outermost one outside a program transaction is the transaction).
int runBlock(Session& session, Session::Private& d, const Translation& tr, const Binder& binder) {
    // Tells runBlockSteps whether a program transaction is already open, and gives it a factory
    // for uniquely named savepoints and a runner for each step.
    return runBlockSteps(
        tr, !sqlite3_get_autocommit(session.handle()),
        [&] {
            return std::make_unique<Savepoint>(
                session, QStringLiteral("ORA_BLOCK_%1").arg(++d.savepointCounter));
        },
        [&](const Translation::Step& step) { return runStep(session, d, step, tr, binder); });
}

} // namespace

// Captures bindings by reference, so the binder must not outlive it; select, exec and scalar use
// it only within their own call. The name lookup is a linear search that ignores case, and a miss
// sets *found to false.
Binder bindingsBinder(const Bindings& bindings) {
    return [&bindings](const QString& name, bool* found) -> QVariant {
        for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        *found = false;
        return {};
    };
}

Rows Session::select(const QString& sql, const Bindings& bindings) {
    return run(sql, bindingsBinder(bindings));
}

int Session::exec(const QString& sql, const Bindings& bindings) {
    return run(sql, bindingsBinder(bindings)).rowsAffected;
}

QVariant Session::scalar(const QString& sql, const Bindings& bindings) {
    const Rows rows = run(sql, bindingsBinder(bindings));
    // No rows or a non-query gives NULL.
    if (rows.empty() || rows.columns.isEmpty())
        return {};
    return rows.value(0, 0);
}

// Each statement runs without binds, and the first failure stops the script with the first 300
// characters of that statement appended; statements that already ran are not undone here.
void Session::runScript(const QString& script) {
    for (const QString& statement : splitScript(script)) {
        try {
            run(statement, {});
        } catch (const DatabaseError& e) {
            throw DatabaseError(e.message() + QStringLiteral("\nin: ") + statement.left(300));
        }
    }
}

// Names are uppercased. An unset name gives an invalid QVariant, and a stored empty value also
// reads as null.
QVariant Session::sessionValue(const QString& name) {
    Borrowed stmt(*d, handle_,
                  QStringLiteral("SELECT VALUE FROM temp.ORA_SESSION WHERE NAME = ?1"));
    bindValue(stmt.get(), 1, name.toUpper());
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        return columnValue(stmt.get(), 0);
    if (rc != SQLITE_DONE)
        throwEngineError(handle_);
    return {};
}

// Inside a transaction the value is also kept, so restoreKeptState can write it again after a
// ROLLBACK TO has undone the temp table row.
void Session::setSessionValue(const QString& name, const QVariant& value) {
    storeSessionValue(name.toUpper(), value);
    if (!sqlite3_get_autocommit(handle_))
        d->keptValues.insert(name.toUpper(), value);
}

void Session::storeSessionValue(const QString& name, const QVariant& value) {
    Borrowed stmt(
        *d, handle_,
        QStringLiteral("INSERT OR REPLACE INTO temp.ORA_SESSION (NAME, VALUE) VALUES (?1, ?2)"));
    bindValue(stmt.get(), 1, name);
    bindValue(stmt.get(), 2, value);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        throwEngineError(handle_);
}

// Records the drawn value as CURRVAL:<sequence>, which setSessionValue uppercases.
QVariant Session::nextValue(const QString& sequence) {
    const QVariant value = d->sequences.next(sequence);
    setSessionValue(QStringLiteral("CURRVAL:") + sequence, value);
    return value;
}

// Called after a ROLLBACK TO: writes the kept values back, restores the sequence store and, when
// needed, asks the other copy's functions to restore their state through ORA_KEPT_STATE(1).
void Session::restoreKeptState() {
    for (auto it = d->keptValues.constBegin(); it != d->keptValues.constEnd(); ++it)
        storeSessionValue(it.key(), it.value());
    d->sequences.restore();
    if (d->functionsOfAnotherCopy)
        execOrThrow(handle_, QStringLiteral("SELECT ORA_KEPT_STATE(1)"));
}

// Called when a transaction begins or ends, when nothing kept is needed any longer.
void Session::forgetKeptState() {
    d->keptValues.clear();
    d->sequences.forget();
    if (d->functionsOfAnotherCopy)
        execOrThrow(handle_, QStringLiteral("SELECT ORA_KEPT_STATE(0)"));
}

void Session::setFunctionsOfAnotherCopy(bool another) {
    d->functionsOfAnotherCopy = another;
}

namespace {
// Stored in place of NULL for package variables, because a NULL row value reads as never set and
// would yield the initial value. A variable with initial 5 that is set to NULL therefore reads
// NULL, not 5.
const QString kNullMarker = QStringLiteral("\x01NULL");
}

QVariant Session::packageVariable(const QString& name) {
    const PackageVariable* variable = d->units.findVariable(name);
    if (!variable)
        throw DatabaseError(
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
    const QVariant value = sessionValue(QStringLiteral("PKGVAR:") + name);
    // Null means no stored value, so the declared initial value applies.
    if (value.isNull())
        return variable->initial;
    if (value.typeId() == QMetaType::QString && value.toString() == kNullMarker)
        return QVariant();
    return value;
}

void Session::setPackageVariable(const QString& name, const QVariant& value) {
    if (!d->units.findVariable(name))
        throw DatabaseError(
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
    setSessionValue(QStringLiteral("PKGVAR:") + name,
                    value.isNull() ? QVariant(kNullMarker) : value);
}

// sqlite3_exec runs every statement in the text. The error text is exec's own message or, failing
// that, the connection's, and sqlite3_free accepts a null pointer.
void execOrThrow(sqlite3* handle, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        throw DatabaseError(serverMessage(handle, message));
    }
}

// Outermost when no transaction is open. In that case it begins one, where IMMEDIATE takes the
// write lock at once, and forgets kept state.
Savepoint::Savepoint(Session& session, const QString& name) : session_(session), name_(name) {
    sqlite3* handle = session_.handle();
    outermost_ = sqlite3_get_autocommit(handle) != 0;
    if (outermost_) {
        // A read-only file has no write lock to take.
        execOrThrow(handle, sqlite3_db_readonly(handle, "main") == 1
                                ? QStringLiteral("BEGIN")
                                : QStringLiteral("BEGIN IMMEDIATE"));
        session_.forgetKeptState();
    }
    try {
        execOrThrow(handle, QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        // Undoes a BEGIN taken here, so a failed SAVEPOINT leaves no transaction open.
        if (outermost_)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// A savepoint that is not released is rolled back. Errors are swallowed because the destructor can
// run during unwinding.
Savepoint::~Savepoint() {
    if (done_)
        return;
    try {
        Rollback();
    } catch (...) {
    }
}

void Savepoint::Release() {
    if (done_)
        return;
    sqlite3* handle = session_.handle();
    try {
        // If RELEASE fails, the savepoint is rolled back and the error rethrown.
        execOrThrow(handle, QStringLiteral("RELEASE ") + name_);
    } catch (...) {
        try {
            Rollback();
        } catch (...) {
        }
        throw;
    }
    done_ = true;
    if (!outermost_)
        return;
    try {
        // The outermost savepoint commits the transaction its constructor began. If the commit
        // fails, a transaction still open is rolled back, and kept state is forgotten either way.
        execOrThrow(handle, QStringLiteral("COMMIT"));
        session_.forgetKeptState();
    } catch (...) {
        if (!sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        session_.forgetKeptState();
        throw;
    }
}

void Savepoint::Rollback() {
    if (done_)
        return;
    // Set first, so a throw below does not make the destructor try again.
    done_ = true;
    sqlite3* handle = session_.handle();
    if (sqlite3_get_autocommit(handle)) {
        // The engine ended the whole transaction already (after an input/output failure).
        session_.forgetKeptState();
        return;
    }
    try {
        // ROLLBACK TO leaves the savepoint open, hence the RELEASE after it. Session values and
        // sequences undone by the rollback are restored in between.
        execOrThrow(handle, QStringLiteral("ROLLBACK TO ") + name_);
        // The write lock is still held: nobody drew meanwhile.
        session_.restoreKeptState();
        execOrThrow(handle, QStringLiteral("RELEASE ") + name_);
        if (outermost_) {
            // The outermost savepoint ends the transaction its constructor began.
            execOrThrow(handle, QStringLiteral("COMMIT"));
            session_.forgetKeptState();
        }
    } catch (...) {
        // On failure the outermost savepoint abandons any transaction still open, so none outlives
        // it.
        if (outermost_ && !sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        if (outermost_)
            session_.forgetKeptState();
        throw;
    }
}

} // namespace db::engine
