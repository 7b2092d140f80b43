#include "postgres_backend.h"

#include "database_error.h"
#include "datetime.h"
#include "engine/block_runner.h"
#include "engine/postgres_text.h"
#include "engine/stored_units.h"
#include "engine/tokenizer.h"
#include "engine/translator.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QTimeZone>
#include <algorithm>
#include <deque>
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
    // A connection lost on the way (the server ended the session or went away) fails with
    // libpq's own message, which carries no SQLSTATE.
    if (!r || PQstatus(conn) == CONNECTION_BAD) {
        QString reason = r ? field(r, PG_DIAG_MESSAGE_PRIMARY) : QString();
        if (reason.isEmpty())
            reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(reason);
    }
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
    if (state == QLatin1String("42703")) {
        // column "nada" does not exist: the name as the dialect spells it
        const qsizetype open = text.indexOf(QLatin1Char('"'));
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        const QString name =
            open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier")
            .arg(name == name.toLower() ? name.toUpper() : name);
    }
    if (state == QLatin1String("21000"))
        return QStringLiteral("ORA-01427: single-row subquery returns more than one row");
    if (state == QLatin1String("55000") && text.startsWith(QLatin1String("currval")))
        return QStringLiteral("ORA-08002: sequence is not yet defined in this session");
    if (state == QLatin1String("22003"))
        return QStringLiteral("ORA-01438: value larger than specified precision allowed for this "
                              "column");
    if (state == QLatin1String("23503"))
        return QStringLiteral("ORA-02291: integrity constraint (%1.%2) violated - parent key not "
                              "found")
            .arg(schema, field(r, PG_DIAG_CONSTRAINT_NAME).toUpper());
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(text);
    return QStringLiteral("%1: %2").arg(state.isEmpty() ? QStringLiteral("ERROR") : state, text);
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

// Whether a statement written for the server refers to $n (and not only to $n0, $n1, ...).
bool usesParameter(const QByteArray& sql, int n) {
    const QByteArray mark = '$' + QByteArray::number(n);
    for (qsizetype at = sql.indexOf(mark); at >= 0; at = sql.indexOf(mark, at + 1)) {
        const qsizetype next = at + mark.size();
        if (next >= sql.size() || sql.at(next) < '0' || sql.at(next) > '9')
            return true;
    }
    return false;
}

// Whether a statement written for the server is a query or a change of rows, which are
// prepared; other commands (transactions, definitions, settings) are sent as they are.
bool preparable(const QByteArray& sql) {
    qsizetype at = 0;
    while (at < sql.size() && (sql.at(at) == '(' || QChar::isSpace(uchar(sql.at(at)))))
        ++at;
    qsizetype end = at;
    while (end < sql.size() && QChar::isLetter(uchar(sql.at(end))))
        ++end;
    const QByteArray word = sql.mid(at, end - at).toUpper();
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" ||
           word == "WITH" || word == "VALUES";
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
    case NumericOid: {
        if (!text.contains('.') && !text.contains('e') && !text.contains('E')) {
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (ok)
                return n;
        }
        // The plant server's numbers stop below 1E126 (126 digits before the point); the
        // server's decimal numbers go on.
        qsizetype digits = text.indexOf('.');
        if (digits < 0)
            digits = text.size();
        if (text.startsWith('-'))
            --digits;
        if (digits > 126)
            throw DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
        return text.toDouble();
    }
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

// The settings every session of ours runs with; a failure is a DatabaseError.
void PrepareSession(PGconn* conn) {
    // The server's notices (an object that did not exist for a DROP ... IF EXISTS) are not the
    // system's business.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // Dates cross as text in the server's ISO form, in the plant's local time.
    Result r(PQexec(conn, "SET datestyle = 'ISO, YMD'; SET client_encoding = 'UTF8'"));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw DatabaseError(errorMessage(conn, r.get()));
}

class PostgresSavepoint;

class Postgres final : public Backend {
public:
    Postgres(PGconn* conn, bool owned) : conn_(conn), owned_(owned) {}
    ~Postgres() override {
        if (owned_) {
            PQfinish(conn_);
            return;
        }
        // A host's connection goes on without our prepared statements.
        for (const QByteArray& key : preparedOrder_)
            unprepared_.push_back(prepared_.value(key));
        DropUnprepared();
    }

    Kind ServerKind() const override { return Kind::PostgreSql; }

    // Runs a statement of the plant dialect, translated for the server.
    Rows Run(const QString& sql, const Binder& binder) override {
        Reconnect();
        SetUpSession();
        const std::shared_ptr<const engine::Translation> tr = Translation(sql);
        switch (tr->kind) {
        case engine::Translation::Query:
        case engine::Translation::Dml:
        case engine::Translation::Transaction:
            return Execute(tr->sql, *tr, binder);
        case engine::Translation::Ddl: {
            Rows rows = Execute(tr->sql, *tr, binder);
            SchemaChanged();
            return rows;
        }
        case engine::Translation::CreateSequence:
            Execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3")
                        .arg(engine::postgresName(tr->sequence))
                        .arg(tr->start)
                        .arg(tr->increment),
                    *tr, binder);
            return {};
        case engine::Translation::DropSequence:
            Execute(QStringLiteral("DROP SEQUENCE %1").arg(engine::postgresName(tr->sequence)), *tr,
                    binder);
            return {};
        case engine::Translation::SetRole:
            // The server checks the role itself: a login that was not granted it is refused.
            Execute(QStringLiteral("SET ROLE %1").arg(engine::postgresName(tr->role.toUpper())),
                    *tr, binder);
            return {};
        case engine::Translation::Block: {
            Rows rows;
            rows.rowsAffected = RunBlock(*tr, binder);
            return rows;
        }
        }
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
    }

    void RunScript(const QString& script) override {
        Reconnect();
        SetUpSession();
        const QByteArray text = script.toUtf8();
        Result r(PQexec(conn_, text.constData()));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw DatabaseError(errorMessage(conn_, r.get()));
        // The script may have made tables and units the translator must know.
        translator_.reset();
        SchemaChanged();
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

    // A transaction of ours begins or ends on the connection.
    void TransactionBegun() { ++transactions_; }
    void TransactionEnded() { --transactions_; }

    // A connection the server dropped (a restart of the server, a session it ended) is opened
    // again with its settings before the next statement or transaction, when no transaction of
    // ours was open on it: its work is lost and the failure was the statements' to report.
    // The session's own state (package variables, a role set) is the server's default again,
    // then what the session set-up (the after-connect step of a connection of ours) gives it.
    // When the server is still away the statement fails as a lost connection.
    void Reconnect() {
        if (PQstatus(conn_) != CONNECTION_BAD || transactions_ > 0)
            return;
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            return;
        PrepareSession(conn_);
        // The new session has no prepared statements.
        prepared_.clear();
        preparedOrder_.clear();
        unprepared_.clear();
        // The search path and the units are read again with the first translation.
        translator_.reset();
        SchemaChanged();
        setUpPending_ = bool(sessionSetUp_);
    }
    // The session opened again gets the first session's state before any statement of the
    // system runs on it; when that fails, it is tried again before the next statement.
    void SetUpSession() {
        if (!setUpPending_)
            return;
        setUpPending_ = false; // the set-up's own statements run on the session as it is
        try {
            sessionSetUp_();
        } catch (...) {
            setUpPending_ = PQstatus(conn_) == CONNECTION_OK;
            throw;
        }
    }
    void SetSessionSetUp(std::function<void()> step) override { sessionSetUp_ = std::move(step); }

private:
    // A statement written for the server, with the values of the translation's parameters.
    Rows Execute(const QString& sql, const engine::Translation& tr, const Binder& binder) {
        const QByteArray text = sql.toUtf8();
        const size_t count = size_t(tr.params.size());
        std::vector<QByteArray> values(count);
        std::vector<const char*> pointers(count, nullptr);
        std::vector<int> lengths(count, 0), formats(count, 0);
        std::vector<Oid> types(count, 0);
        for (size_t k = 0; k < count; ++k) {
            const QString& name = tr.params.at(qsizetype(k));
            bool found = true;
            const QVariant v = binder ? binder(name, &found) : QVariant();
            if (!binder || !found)
                throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
            types[k] = typeOfValue(v);
            // A step of a block is given every value of the block; one it does not use gets a
            // type, since the server cannot infer it from the statement.
            if (types[k] == 0 && !usesParameter(text, int(k) + 1))
                types[k] = TextOid;
            if (textOf(v, values[k])) {
                pointers[k] = values[k].constData();
                lengths[k] = int(values[k].size());
                formats[k] = v.typeId() == QMetaType::QByteArray ? 1 : 0;
            }
        }
        DropUnprepared();
        // Inside a transaction a failing statement undoes only itself, as on the plant's
        // server: it runs under a savepoint of its own. A query or a change of rows goes to the
        // server with its savepoint and the savepoint's release in one round trip.
        const bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        const Parameters parameters{int(count), types.data(), pointers.data(), lengths.data(),
                                    formats.data()};
        // A statement the server has still to prepare is prepared under its savepoint too: it
        // goes the long way the first time (preparing may fail, and that fails the transaction).
        bool released = false;
        Result r;
        const bool pipelined = inTransaction && (tr.kind == engine::Translation::Query ||
                                                 tr.kind == engine::Translation::Dml);
        const bool prepares = pipelined && preparable(text);
        const QByteArray name =
            prepares ? prepared_.value(PreparedKey(text, types.data(), int(count))) : QByteArray();
        if (pipelined && (!prepares || !name.isEmpty())) {
            r = SendUnderSavepoint(text, name, tr.kind, parameters, released);
        } else {
            if (inTransaction)
                Exec("SAVEPOINT pa_statement");
            r = Send(text, tr.kind, parameters);
        }
        if (r && StalePrepared(r.get())) {
            // Prepared before a definition changed what it returns, or lost with the session's
            // prepared statements: prepared again, once.
            if (inTransaction)
                Exec("ROLLBACK TO SAVEPOINT pa_statement");
            ForgetPrepared(PreparedKey(text, types.data(), int(count)));
            r = Send(text, tr.kind, parameters);
            released = false;
        }
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString message = errorMessage(conn_, r.get());
            if (inTransaction && PQstatus(conn_) == CONNECTION_OK)
                Exec("ROLLBACK TO SAVEPOINT pa_statement; RELEASE SAVEPOINT pa_statement");
            throw DatabaseError(message);
        }
        if (inTransaction && !released)
            Exec("RELEASE SAVEPOINT pa_statement");
        Rows rows;
        rows.isQuery = status == PGRES_TUPLES_OK;
        if (rows.isQuery) {
            const int columns = PQnfields(r.get());
            for (int c = 0; c < columns; ++c) {
                const QString name = QString::fromUtf8(PQfname(r.get(), c));
                // A column the statement named is called as it named it; one it did not
                // (SELECT *) has the server's lower-case name of the dialect's upper-case one.
                rows.columns << tr.headings.value(name,
                                                  name == name.toLower() ? name.toUpper() : name);
                rows.types << typeOf(PQftype(r.get(), c));
            }
            const int found = PQntuples(r.get());
            rows.rows.reserve(found);
            for (int row = 0; row < found; ++row) {
                QVariantList line;
                line.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    line << valueOf(r.get(), row, c);
                rows.rows << line;
            }
        } else {
            rows.rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
        }
        return rows;
    }

    struct Parameters {
        int count;
        const Oid* types;
        const char* const* values;
        const int* lengths;
        const int* formats;
    };

    // Sends a statement written for the server. Queries and changes of rows are prepared once
    // per text and parameter types on the connection and then only executed: the server parses
    // and plans them once instead of with every reading. Definitions may be several commands (a
    // trigger and its function), which only the simple protocol takes.
    Result Send(const QByteArray& text, engine::Translation::Kind kind, const Parameters& p) {
        if (p.count == 0 && kind == engine::Translation::Ddl)
            return Result(PQexec(conn_, text.constData()));
        if (!preparable(text))
            return Result(PQexecParams(conn_, text.constData(), p.count, p.types, p.values,
                                       p.lengths, p.formats, 0));
        const QByteArray key = PreparedKey(text, p.types, p.count);
        QByteArray name = prepared_.value(key);
        if (name.isEmpty()) {
            if (preparedOrder_.size() >= kMaxPrepared)
                ForgetPrepared(preparedOrder_.front());
            name = preparedPrefix_ + QByteArray::number(++preparedSerial_);
            Result made(PQprepare(conn_, name.constData(), text.constData(), p.count, p.types));
            if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
                return made;
            prepared_.insert(key, name);
            preparedOrder_.push_back(key);
        }
        return Result(
            PQexecPrepared(conn_, name.constData(), p.count, p.values, p.lengths, p.formats, 0));
    }

    // A query or a change of rows inside a transaction, prepared as `name` (or not preparable:
    // empty), sent in one round trip with the savepoint before it and the savepoint's release
    // after it (the connection's pipeline). The statement's answer is returned; `released`
    // tells whether the release ran too. When the statement fails, the server skips the release
    // and the transaction waits, in error, to be rolled back to the savepoint.
    Result SendUnderSavepoint(const QByteArray& text, const QByteArray& name,
                              engine::Translation::Kind kind, const Parameters& p, bool& released) {
        released = false;
        if (!PQenterPipelineMode(conn_)) {
            Exec("SAVEPOINT pa_statement");
            return Send(text, kind, p);
        }
        const bool sent =
            PQsendQueryParams(conn_, "SAVEPOINT pa_statement", 0, nullptr, nullptr, nullptr,
                              nullptr, 0) &&
            (name.isEmpty() ? PQsendQueryParams(conn_, text.constData(), p.count, p.types, p.values,
                                                p.lengths, p.formats, 0)
                            : PQsendQueryPrepared(conn_, name.constData(), p.count, p.values,
                                                  p.lengths, p.formats, 0)) &&
            PQsendQueryParams(conn_, "RELEASE SAVEPOINT pa_statement", 0, nullptr, nullptr, nullptr,
                              nullptr, 0) &&
            PQpipelineSync(conn_);
        // The answers in the order sent, each followed by an end; then the synchronisation.
        Result answers[3];
        int answered = 0;
        bool ended = true; // the previous call ended an answer
        while (sent) {
            Result next(PQgetResult(conn_));
            if (!next) {
                if (ended) // nothing more will come: the connection was lost
                    break;
                ended = true;
                continue;
            }
            ended = false;
            if (PQresultStatus(next.get()) == PGRES_PIPELINE_SYNC)
                break;
            if (answered < 3)
                answers[answered++] = std::move(next);
        }
        PQexitPipelineMode(conn_);
        if (!answers[0] || PQresultStatus(answers[0].get()) != PGRES_COMMAND_OK)
            return std::move(answers[0]);
        released = answers[2] && PQresultStatus(answers[2].get()) == PGRES_COMMAND_OK;
        return std::move(answers[1]);
    }

    static QByteArray PreparedKey(const QByteArray& text, const Oid* types, int count) {
        QByteArray key = text;
        key.append('\0');
        key.append(reinterpret_cast<const char*>(types), qsizetype(count * sizeof(Oid)));
        return key;
    }

    // A prepared statement the server no longer has, or whose result a definition changed.
    static bool StalePrepared(const PGresult* r) {
        const QString state = field(r, PG_DIAG_SQLSTATE);
        return state == QLatin1String("26000") ||
               (state == QLatin1String("0A000") &&
                field(r, PG_DIAG_MESSAGE_PRIMARY).startsWith(QLatin1String("cached plan")));
    }

    // The statement prepared for `key` is forgotten, and dropped on the server when no
    // transaction is open (a DEALLOCATE that fails would end a transaction's work).
    void ForgetPrepared(const QByteArray& key) {
        const QByteArray name = prepared_.take(key);
        preparedOrder_.erase(std::remove(preparedOrder_.begin(), preparedOrder_.end(), key),
                             preparedOrder_.end());
        if (!name.isEmpty())
            unprepared_.push_back(name);
        DropUnprepared();
    }
    void DropUnprepared() {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            return;
        for (const QByteArray& name : unprepared_)
            Result(PQexec(conn_, ("DEALLOCATE " + name).constData()));
        unprepared_.clear();
    }

    // A block with the plant server's meaning (engine/block_runner.h); each statement is atomic
    // through the savepoint Execute gives a statement inside a transaction.
    int RunBlock(const engine::Translation& tr, const Binder& binder) {
        return engine::runBlockSteps(
            tr, PQtransactionStatus(conn_) != PQTRANS_IDLE,
            [&] { return Begin(QStringLiteral("pa_block_%1").arg(++blocks_)); },
            [&](const engine::Translation::Step& step) { return RunStep(step, tr, binder); });
    }

    int RunStep(const engine::Translation::Step& step, const engine::Translation& tr,
                const Binder& binder) {
        switch (step.kind) {
        case engine::Translation::Step::Sql:
            return Execute(step.sql, tr, binder).rowsAffected;
        case engine::Translation::Step::Assign:
            // A package variable is a setting of the session.
            Execute(QStringLiteral("SELECT set_config('%1', (%2)::text, false)")
                        .arg(engine::postgresPackageSetting(step.name), step.sql),
                    tr, binder);
            return 0;
        case engine::Translation::Step::Call: {
            const engine::StoredUnit* unit = units_.findUnit(step.name);
            if (!unit)
                throw DatabaseError(
                    QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(step.name));
            const QString args = step.sql.isEmpty() ? QString() : step.sql.mid(7); // "SELECT "
            Execute(QStringLiteral("SELECT %1(%2)").arg(engine::postgresUnitName(unit->name), args),
                    tr, binder);
            return 0;
        }
        }
        return 0;
    }

    std::shared_ptr<const engine::Translation> Translation(const QString& sql) {
        if (!translator_) {
            // The support schema's operators (a date plus a number of days) are found by the
            // session's search path.
            Catalogue("SELECT set_config('search_path', current_setting('search_path') || ', "
                      "pa_dialect', false) WHERE current_setting('search_path') NOT LIKE "
                      "'%pa_dialect%'");
            LoadUnits();
            translator_ = std::make_unique<engine::Translator>(
                units_, LoadSchema(), engine::Translator::Target::Postgres);
        } else if (schemaStale_) {
            translator_->setSchema(LoadSchema());
        }
        schemaStale_ = false;
        if (const auto found = translations_.constFind(sql); found != translations_.constEnd())
            return found.value();
        auto tr = std::make_shared<const engine::Translation>(translator_->translate(sql));
        if (translations_.size() > 1000)
            translations_.clear();
        translations_.insert(sql, tr);
        return tr;
    }
    void SchemaChanged() {
        schemaStale_ = true;
        translations_.clear();
    }

    // Rows of a catalogue query of our own (no parameters).
    Rows Catalogue(const char* sql) {
        static const engine::Translation none;
        return Execute(QString::fromLatin1(sql), none, {});
    }

    // What the translator needs to know of the server's tables: the plant's schemas and the
    // public one, each column's kind and declared size.
    engine::SchemaInfo LoadSchema() {
        const Rows rows = Catalogue(
            "SELECT n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM "
            "pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE n.nspname IN ('public', 'korva', 'korva_fis', 'korva_mat', "
            "'korva_pcp', 'korva_pec', 'korva_ven') AND c.relkind IN ('r', 'v', 'p') AND "
            "a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, 2, a.attnum");
        engine::SchemaInfo info;
        for (const QVariantList& row : rows.rows) {
            const QString schema = row.at(0).toString();
            const QString table =
                schema == QLatin1String("public")
                    ? row.at(1).toString().toUpper()
                    : engine::Translator::storedName(schema, row.at(1).toString());
            const QString column = row.at(2).toString().toUpper();
            // The declared type as the server writes it: numeric(5,-2), character varying(40),
            // timestamp(0) without time zone, ...
            const QString type = row.at(3).toString();
            const qsizetype open = type.indexOf(QLatin1Char('('));
            const QString sizes =
                open < 0 ? QString() : type.mid(open, type.indexOf(QLatin1Char(')')) - open + 1);
            engine::ColumnKind kind = engine::ColumnKind::Other;
            QString declared = QStringLiteral("VARCHAR2") + sizes;
            if (type.startsWith(QLatin1String("numeric")) || type.contains(QLatin1String("int")) ||
                type == QLatin1String("double precision") || type == QLatin1String("real")) {
                kind = engine::ColumnKind::Number;
                declared = QStringLiteral("NUMBER") +
                           (type.startsWith(QLatin1String("numeric")) ? sizes : QString());
            } else if (type.startsWith(QLatin1String("timestamp")) ||
                       type == QLatin1String("date")) {
                kind = engine::ColumnKind::Date;
                declared = QStringLiteral("DATE");
            } else if (type.startsWith(QLatin1String("character("))) {
                declared = QStringLiteral("CHAR") + sizes;
            } else if (!type.startsWith(QLatin1String("character varying"))) {
                declared = QStringLiteral("CLOB"); // text, bytea: no declared length
            }
            info.addColumn(table, engine::ColumnInfo::declared(column, kind, declared), column);
        }
        info.deriveColumnKinds();
        return info;
    }

    // The stored units on the server, as their catalogue in the support schema lists them.
    void LoadUnits() {
        units_ = engine::UnitRegistry();
        if (Catalogue("SELECT to_regclass('pa_dialect.unit_catalogue')").value(0, 0).isNull())
            return;
        for (const QVariantList& row :
             Catalogue("SELECT name, is_function, min_args, max_args, numeric_result FROM "
                       "pa_dialect.unit_catalogue")
                 .rows) {
            engine::StoredUnit unit;
            unit.name = row.at(0).toString();
            unit.isFunction = row.at(1).toLongLong() != 0;
            unit.minArgs = int(row.at(2).toLongLong());
            unit.maxArgs = int(row.at(3).toLongLong());
            unit.result = row.at(4).toLongLong() != 0 ? engine::StoredUnit::Result::Number
                                                      : engine::StoredUnit::Result::Other;
            units_.add(std::move(unit));
        }
        for (const QVariantList& row : Catalogue("SELECT name, initial, is_number FROM "
                                                 "pa_dialect.package_variable_catalogue")
                                           .rows) {
            QVariant initial = row.at(1);
            if (row.at(2).toLongLong() != 0)
                initial = initial.isNull() ? QVariant(qint64(0)) : QVariant(initial.toDouble());
            units_.addVariable({row.at(0).toString(), initial});
        }
    }

    PGconn* conn_;
    bool owned_;
    engine::UnitRegistry units_;
    std::unique_ptr<engine::Translator> translator_;
    bool schemaStale_ = true;
    QHash<QString, std::shared_ptr<const engine::Translation>> translations_;
    int blocks_ = 0;
    int transactions_ = 0; // transactions of ours open on the connection
    // Statements prepared on the connection: their names by text and parameter types, the
    // oldest first; past kMaxPrepared the oldest is dropped.
    static constexpr size_t kMaxPrepared = 500;
    QHash<QByteArray, QByteArray> prepared_;
    std::deque<QByteArray> preparedOrder_;
    std::vector<QByteArray> unprepared_; // forgotten, not yet dropped on the server
    quint64 preparedSerial_ = 0;
    std::function<void()> sessionSetUp_;
    bool setUpPending_ = false; // a session opened again still waits for sessionSetUp_
    // A host and the library may share one connection, each through a back end of its own (and
    // each with its own copy of this code): the names of one's statements are not the other's.
    const QByteArray preparedPrefix_ =
        "pa_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '_';
};

class PostgresSavepoint final : public BackendSavepoint {
public:
    PostgresSavepoint(Postgres& backend, const QString& name)
        : backend_(backend), name_(("\"" + name.toUtf8() + "\"")) {
        backend_.Reconnect();
        backend_.SetUpSession();
        outermost_ = PQtransactionStatus(backend_.conn()) == PQTRANS_IDLE;
        backend_.Exec(outermost_ ? QByteArray("BEGIN") : "SAVEPOINT " + name_);
        if (outermost_)
            backend_.TransactionBegun();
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
        Done();
    }
    void Rollback() override {
        if (done_)
            return;
        Done();
        backend_.Exec(outermost_
                          ? QByteArray("ROLLBACK")
                          : "ROLLBACK TO SAVEPOINT " + name_ + "; RELEASE SAVEPOINT " + name_);
    }
    void Dismiss() override { Done(); }

private:
    void Done() {
        if (done_)
            return;
        done_ = true;
        if (outermost_)
            backend_.TransactionEnded();
    }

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

bool IsPostgresUri(const QString& name) {
    return name.startsWith(QLatin1String("postgresql://")) ||
           name.startsWith(QLatin1String("postgres://"));
}

namespace {
// Where the user part of a URI starts and where its '@' stands (-1 when it has none).
std::pair<qsizetype, qsizetype> userPart(const QString& uri) {
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype end = uri.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = uri.size();
    const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    return {start, at >= start ? at : -1};
}
} // namespace

bool PostgresUriCarriesPassword(const QString& uri) {
    const auto [start, at] = userPart(uri);
    return (at >= 0 && uri.mid(start, at - start).contains(QLatin1Char(':'))) ||
           uri.contains(QLatin1String("password="), Qt::CaseInsensitive);
}

QString PostgresUriWithoutUser(const QString& uri) {
    const auto [start, at] = userPart(uri);
    return at >= 0 ? uri.left(start) + uri.mid(at + 1) : uri;
}

pg_conn* ConnectPostgres(const QString& conninfo, const QString& user, const QString& password) {
    // The string (or URI) is expanded first; the user and password that follow override it.
    const QByteArray values[] = {conninfo.toUtf8(), user.toUtf8(), password.toUtf8()};
    const char* keywords[] = {"dbname", "user", "password", nullptr};
    const char* given[] = {values[0].constData(), user.isEmpty() ? nullptr : values[1].constData(),
                           password.isEmpty() ? nullptr : values[2].constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, given, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the server, never the password.
        const QString reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DatabaseError(
            QStringLiteral("ORA-12541: cannot connect to the database server (%1)").arg(reason));
    }
    try {
        PrepareSession(conn);
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    return conn;
}

} // namespace db
