#include "postgres_backend.h"

#include "database_error.h"
#include "datetime.h"
#include "engine/tokenizer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace db {

namespace {

// Type identifiers of the server's built-in types (fixed in its catalogue).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString field(const PGresult* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

// The server's failure in the words the system knows for it: the codes the console and the
// error dialog translate keep their form; any other failure keeps the server's own message
// after its SQLSTATE.
QString errorMessage(PGconn* conn, const PGresult* r) {
    if (!r)
        return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)")
            .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString state = field(r, PG_DIAG_SQLSTATE);
    const QString schema = field(r, PG_DIAG_SCHEMA_NAME).toUpper();
    const QString table = field(r, PG_DIAG_TABLE_NAME).toUpper();
    const QString text = field(r, PG_DIAG_MESSAGE_PRIMARY);
    // The plant dialect's functions (schema pa_dialect) raise the plant server's own messages.
    if (text.startsWith(QLatin1String("ORA-")))
        return text;
    if (state == QLatin1String("23505"))
        return QStringLiteral("ORA-00001: unique constraint (%1.%2) violated")
            .arg(schema, field(r, PG_DIAG_CONSTRAINT_NAME).toUpper());
    if (state == QLatin1String("23502"))
        return QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
            .arg(schema, table, field(r, PG_DIAG_COLUMN_NAME).toUpper());
    if (state == QLatin1String("42P01"))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (state == QLatin1String("22012"))
        return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (state == QLatin1String("22P02"))
        return QStringLiteral("ORA-01722: invalid number");
    if (state == QLatin1String("40P01"))
        return QStringLiteral("ORA-00060: deadlock detected while waiting for resource");
    if (state == QLatin1String("23503"))
        return QStringLiteral("ORA-02291: integrity constraint (%1.%2) violated - parent key not "
                              "found")
            .arg(schema, field(r, PG_DIAG_CONSTRAINT_NAME).toUpper());
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(text);
    return QStringLiteral("%1: %2").arg(state.isEmpty() ? QStringLiteral("ERROR") : state, text);
}

// The statement with its named parameters (":name", one number per name however often it
// occurs) as the server's numbered ones, and the names in number order.
QString numberParameters(const QString& sql, QStringList& names) {
    const QVector<engine::Token> tokens = engine::tokenize(sql);
    QString out;
    int copied = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!engine::isStatementParameter(tokens, i))
            continue;
        const engine::Token& t = tokens.at(i);
        qsizetype n = names.indexOf(t.text);
        if (n < 0) {
            names << t.text;
            n = names.size() - 1;
        }
        out += QStringView(sql).mid(copied, t.pos - copied);
        out += QLatin1Char('$') + QString::number(n + 1);
        copied = t.pos + int(t.raw.size());
    }
    out += QStringView(sql).mid(copied);
    return out;
}

// A value as the server's text form; false for Null. The empty text is Null, as on the plant's
// server.
bool textOf(const QVariant& v, QByteArray& out) {
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        out = QByteArray::number(v.toDouble(), 'g', 17);
        return true;
    case QMetaType::Bool:
        out = v.toBool() ? "1" : "0";
        return true;
    case QMetaType::QByteArray:
        out = v.toByteArray();
        return true;
    case QMetaType::QDateTime:
        out = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return true;
    case QMetaType::QDate:
        out = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return true;
    default:
        out = v.toString().toUtf8();
        return !out.isEmpty();
    }
}

// The server's type of a bound value: numbers and dates are typed, so that an expression such
// as ":d + 2" takes the value as given; a text is left to the server to infer from where it
// stands, as the plant's server converts it.
Oid typeOfValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Int8Oid;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumericOid;
    case QMetaType::QDateTime:
        return TimestampOid;
    case QMetaType::QDate:
        return DateOid;
    case QMetaType::QByteArray:
        return ByteaOid;
    default:
        return 0;
    }
}

FieldType typeOf(Oid oid) {
    switch (oid) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case BoolOid:
        return FieldType::Integer;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return FieldType::Float;
    case DateOid:
    case TimestampOid:
    case TimestamptzOid:
        return FieldType::DateTime;
    case ByteaOid:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// A column's value as the engine's rows hold it: Null, qint64, double, QString, QByteArray;
// dates as date-time numbers.
QVariant valueOf(const PGresult* r, int row, int column) {
    if (PQgetisnull(r, row, column))
        return QVariant();
    const char* raw = PQgetvalue(r, row, column);
    const QByteArray text(raw, PQgetlength(r, row, column));
    switch (PQftype(r, column)) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return text.toLongLong();
    case BoolOid:
        return qint64(text == "t" ? 1 : 0);
    case NumericOid:
        if (!text.contains('.') && !text.contains('e') && !text.contains('E')) {
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (ok)
                return n;
        }
        return text.toDouble();
    case Float4Oid:
    case Float8Oid:
        return text.toDouble();
    case DateOid:
        return toDateTimeNumber(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case TimestampOid:
    case TimestamptzOid: {
        QString t = QString::fromLatin1(text.left(19));
        t[10] = QLatin1Char('T');
        return toDateTimeNumber(QDateTime::fromString(t, Qt::ISODate));
    }
    case ByteaOid: {
        size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length);
        const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text);
    }
}

class PostgresSavepoint;

class Postgres final : public Backend {
public:
    Postgres(PGconn* conn, bool owned) : conn_(conn), owned_(owned) {}
    ~Postgres() override {
        if (owned_)
            PQfinish(conn_);
    }

    Kind ServerKind() const override { return Kind::PostgreSql; }
    Rows Run(const QString& sql, const Binder& binder) override {
        QStringList names;
        const QByteArray text = numberParameters(sql, names).toUtf8();
        std::vector<QByteArray> values(size_t(names.size()));
        std::vector<const char*> pointers(size_t(names.size()), nullptr);
        std::vector<int> lengths(size_t(names.size()), 0), formats(size_t(names.size()), 0);
        std::vector<Oid> types(size_t(names.size()), 0);
        for (qsizetype i = 0; i < names.size(); ++i) {
            bool found = true;
            const QVariant v = binder ? binder(names.at(i), &found) : QVariant();
            if (!found)
                throw DatabaseError(QStringLiteral("ORA-01008: not all variables bound"));
            const size_t k = size_t(i);
            types[k] = typeOfValue(v);
            if (textOf(v, values[k])) {
                pointers[k] = values[k].constData();
                lengths[k] = int(values[k].size());
                formats[k] = v.typeId() == QMetaType::QByteArray ? 1 : 0;
            }
        }
        // Inside a transaction a failing statement undoes only itself, as on the plant's
        // server: it runs under a savepoint of its own.
        const bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        if (inTransaction)
            Exec("SAVEPOINT pa_statement");
        Result r(PQexecParams(conn_, text.constData(), int(names.size()), types.data(),
                              pointers.data(), lengths.data(), formats.data(), 0));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString message = errorMessage(conn_, r.get());
            if (inTransaction)
                Exec("ROLLBACK TO SAVEPOINT pa_statement; RELEASE SAVEPOINT pa_statement");
            throw DatabaseError(message);
        }
        if (inTransaction)
            Exec("RELEASE SAVEPOINT pa_statement");
        Rows rows;
        rows.isQuery = status == PGRES_TUPLES_OK;
        if (rows.isQuery) {
            const int columns = PQnfields(r.get());
            for (int c = 0; c < columns; ++c) {
                rows.columns << QString::fromUtf8(PQfname(r.get(), c)).toUpper();
                rows.types << typeOf(PQftype(r.get(), c));
            }
            const int count = PQntuples(r.get());
            rows.rows.reserve(count);
            for (int row = 0; row < count; ++row) {
                QVariantList values;
                values.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    values << valueOf(r.get(), row, c);
                rows.rows << values;
            }
        } else {
            rows.rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
        }
        return rows;
    }

    std::unique_ptr<BackendSavepoint> Begin(const QString& name) override;
    void* NativeHandle() const override { return conn_; }
    bool Owned() const override { return owned_; }

    // Runs commands of the back end's own; a failure is a DatabaseError.
    void Exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw DatabaseError(errorMessage(conn_, r.get()));
    }
    PGconn* conn() const { return conn_; }

private:
    PGconn* conn_;
    bool owned_;
};

class PostgresSavepoint final : public BackendSavepoint {
public:
    PostgresSavepoint(Postgres& backend, const QString& name)
        : backend_(backend), name_(("\"" + name.toUtf8() + "\"")) {
        outermost_ = PQtransactionStatus(backend_.conn()) == PQTRANS_IDLE;
        backend_.Exec(outermost_ ? QByteArray("BEGIN") : "SAVEPOINT " + name_);
    }
    ~PostgresSavepoint() override {
        try {
            Rollback();
        } catch (...) {
        }
    }
    void Release() override {
        if (done_)
            return;
        try {
            backend_.Exec(outermost_ ? QByteArray("COMMIT") : "RELEASE SAVEPOINT " + name_);
        } catch (...) {
            Rollback();
            throw;
        }
        done_ = true;
    }
    void Rollback() override {
        if (done_)
            return;
        done_ = true;
        backend_.Exec(outermost_
                          ? QByteArray("ROLLBACK")
                          : "ROLLBACK TO SAVEPOINT " + name_ + "; RELEASE SAVEPOINT " + name_);
    }
    void Dismiss() override { done_ = true; }

private:
    Postgres& backend_;
    QByteArray name_;
    bool outermost_ = false;
    bool done_ = false;
};

std::unique_ptr<BackendSavepoint> Postgres::Begin(const QString& name) {
    return std::make_unique<PostgresSavepoint>(*this, name);
}

} // namespace

std::unique_ptr<Backend> PostgresBackend(pg_conn* conn, bool owned) {
    return std::make_unique<Postgres>(conn, owned);
}

pg_conn* ConnectPostgres(const QString& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the server, never the password.
        const QString reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DatabaseError(
            QStringLiteral("ORA-12541: cannot connect to the database server (%1)").arg(reason));
    }
    // Dates cross as text in the server's ISO form, in the plant's local time.
    Result r(PQexec(conn, "SET datestyle = 'ISO, YMD'; SET client_encoding = 'UTF8'"));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        const QString message = errorMessage(conn, r.get());
        PQfinish(conn);
        throw DatabaseError(message);
    }
    return conn;
}

} // namespace db
