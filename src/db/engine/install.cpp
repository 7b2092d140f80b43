// Installation of the plant dialect on a native connection: the engine's session table, the
// dialect's functions (with the plant server's behaviour), the sequence and session functions,
// and every stored unit compiled into the program, with their catalogue for other copies of the
// engine in the process.

#include "../datetime.h"
#include "conversions.h"
#include "internal.h"
#include "oracle_functions.h"
#include "server_errors.h"
#include "session.h"
#include "stored_units.h"
#include "translator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMutex>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace db::engine {

namespace {

QVariant argumentValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const int size = sqlite3_value_bytes(value);
        if (size == 0)
            return QVariant();
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), size));
    }
    case SQLITE_BLOB: {
        const int size = sqlite3_value_bytes(value);
        if (size == 0)
            return QVariant();
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), size));
    }
    default:
        return QVariant();
    }
}

QVariantList argumentList(int argc, sqlite3_value** argv) {
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(argumentValue(argv[i]));
    return args;
}

void setResult(sqlite3_context* ctx, const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_result_int(ctx, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_result_int64(ctx, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, value.toDouble());
        return;
    case QMetaType::QDateTime:
        sqlite3_result_double(ctx, toDateTimeNumber(value.toDateTime()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_blob64(ctx, bytes.constData(), sqlite3_uint64(bytes.size()),
                                  SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        if (text.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text64(ctx, text.constData(), sqlite3_uint64(text.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

// Runs a function body and turns any failure into the statement's error.
template <typename Body> void guarded(sqlite3_context* ctx, Body body) {
    try {
        setResult(ctx, body());
    } catch (const DatabaseError& e) {
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unexpected failure in a function of the plant database", -1);
    }
}

struct Installation;

struct FunctionData {
    Session* session;
    Installation* installation = nullptr;
    const OracleFunction* function = nullptr;
    const StoredUnit* unit = nullptr;
};

// The session's language settings, read again only when the connection has written something
// since the last read.
struct NlsCache {
    sqlite3_int64 changes = -1;
    Nls nls;
};

Nls sessionNls(Session& session, NlsCache& cache) {
    const sqlite3_int64 changes = sqlite3_total_changes64(session.handle());
    if (changes == cache.changes)
        return cache.nls;
    Nls nls;
    const QString numeric =
        session.sessionValue(QStringLiteral("NLS_NUMERIC_CHARACTERS")).toString();
    if (numeric.size() >= 2) {
        nls.decimal = numeric.at(0);
        nls.group = numeric.at(1);
    }
    const QString dateFormat = session.sessionValue(QStringLiteral("NLS_DATE_FORMAT")).toString();
    if (!dateFormat.isEmpty())
        nls.dateFormat = dateFormat;
    cache.changes = changes;
    cache.nls = nls;
    return nls;
}

struct Installation {
    std::vector<std::unique_ptr<FunctionData>> functionData;
    NlsCache nls;
    // The units of the copy that installed the dialect, read from its catalogue when that copy
    // is another one; the session refers to them, so they go after it.
    std::unique_ptr<UnitRegistry> catalogue;
    std::unique_ptr<Session> session;
    QStringList registeredNames; // name/argument-count pairs, "NAME/n"
    int references = 1;
};

// Guards the installations and is held through a whole install or uninstall.
QMutex installationsMutex;
std::unordered_map<sqlite3*, std::unique_ptr<Installation>>& installations() {
    static std::unordered_map<sqlite3*, std::unique_ptr<Installation>> map;
    return map;
}

// The session's language settings for a function call.
FunctionContext contextOf(FunctionData* data) {
    FunctionContext fc;
    fc.nls = sessionNls(*data->session, data->installation->nls);
    return fc;
}

void callOracle(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return data->function->fn(contextOf(data), argumentList(argc, argv)); });
}

void callUnit(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return data->unit->body(*data->session, argumentList(argc, argv)); });
}

void callSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        double value = toDateTimeNumber(now);
        const QVariant offset = data->session->sessionValue(QStringLiteral("CLOCK_OFFSET_DAYS"));
        if (!offset.isNull())
            value += offset.toDouble();
        return QVariant(value);
    });
}

void callUser(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        const QVariant user = data->session->sessionValue(QStringLiteral("USER"));
        return user.isNull() ? QVariant(QStringLiteral("KORVA")) : user;
    });
}

void callNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return data->session->nextValue(argumentValue(argv[0]).toString()); });
}

// ORA_KEPT_STATE(1) restores and ORA_KEPT_STATE(0) forgets what this copy's session keeps
// through rollbacks, for a savepoint of another copy of the engine on the same connection.
void callKeptState(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        if (sqlite3_value_int(argv[0]) != 0)
            data->session->restoreKeptState();
        else
            data->session->forgetKeptState();
        return QVariant();
    });
}

void callCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        const QString name = argumentValue(argv[0]).toString();
        const QVariant value = data->session->sessionValue(QStringLiteral("CURRVAL:") + name);
        if (value.isNull())
            throw DatabaseError(
                QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
                    .arg(publicNames(name)));
        return value;
    });
}

void callPackageVariable(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return data->session->packageVariable(argumentValue(argv[0]).toString()); });
}

// The session's language settings for reading a text; other values need none (reading them
// after every write would cost a statement per call).
Nls textNls(FunctionData* data, sqlite3_value* value) {
    return sqlite3_value_type(value) == SQLITE_TEXT ? contextOf(data).nls : Nls();
}

// The powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A value stored into a DATE column or compared with a date.
void callAsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return implicitDate(argumentValue(argv[0]), textNls(data, argv[0])); });
}

// A value stored into a NUMBER column or compared with a number.
void callAsNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
        sqlite3_result_value(ctx, argv[0]);
        return;
    case SQLITE_FLOAT:
        if (std::fabs(sqlite3_value_double(argv[0])) < kNumberLimit) { // and not NaN
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        break;
    default:
        break;
    }
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] { return implicitNumber(argumentValue(argv[0]), textNls(data, argv[0])); });
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// ORA_STORE_NUMBER(value, precision, scale, column): a value stored into NUMBER(p,s).
void callStoreNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_FLOAT: {
        // A number that already has no more decimals than the scale and fits the precision
        // is kept as it is.
        const double v = sqlite3_value_double(argv[0]);
        if (scale >= 0 && scale <= 15 && precision >= scale && precision - scale <= 22 &&
            std::fabs(v) < kPowersOfTen[precision - scale]) {
            const double scaled = v * kPowersOfTen[scale];
            if (scaled == std::trunc(scaled) && std::fabs(scaled) < 1e15) {
                sqlite3_result_value(ctx, argv[0]);
                return;
            }
        }
        break;
    }
    case SQLITE_INTEGER:
        if (scale >= 0) {
            // Whole numbers only need their digits counted.
            const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
            quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
            int digits = 0;
            for (; magnitude > 0; magnitude /= 10)
                ++digits;
            if (digits <= precision - scale)
                sqlite3_result_value(ctx, argv[0]);
            else
                resultError(ctx, numberTooLarge());
            return;
        }
        break;
    default:
        break;
    }
    auto* data = static_cast<FunctionData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        return columnNumber(argumentValue(argv[0]), precision, scale, textNls(data, argv[0]));
    });
}

// ORA_STORE_TEXT(value, length, column): a value stored into VARCHAR2(length) or CHAR(length),
// whose characters are counted.
void callStoreText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const sqlite3_int64 maximum = sqlite3_value_int64(argv[1]);
    qint64 actual = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_TEXT: {
        const int bytes = sqlite3_value_bytes(argv[0]);
        if (bytes <= maximum) { // never more characters than bytes
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        const unsigned char* text = sqlite3_value_text(argv[0]);
        for (int i = 0; i < bytes; ++i)
            actual += (text[i] & 0xC0) != 0x80 ? 1 : 0;
        break;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // Stored as the engine writes the number.
        char buffer[64];
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
            sqlite3_snprintf(sizeof buffer, buffer, "%lld", sqlite3_value_int64(argv[0]));
        else
            sqlite3_snprintf(sizeof buffer, buffer, "%!.15g", sqlite3_value_double(argv[0]));
        actual = qint64(qstrlen(buffer));
        break;
    }
    default:
        actual = sqlite3_value_bytes(argv[0]);
        break;
    }
    if (actual <= maximum) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString column =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
    resultError(ctx, valueTooLarge(column, actual, maximum));
}

void callRaise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&]() -> QVariant { throw DatabaseError(argumentValue(argv[0]).toString()); });
}

void callEngineId(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, 1);
}

// The plant server's LIKE: case sensitive, '_' one character, '%' any run, optional escape.
bool likeMatch(const QString& text, int t, const QString& pattern, int p, QChar escape,
               bool hasEscape) {
    while (p < pattern.size()) {
        QChar c = pattern.at(p);
        if (hasEscape && c == escape) {
            if (p + 1 >= pattern.size())
                throw DatabaseError(QStringLiteral(
                    "ORA-01424: missing or illegal character following the escape character"));
            if (t >= text.size() || text.at(t) != pattern.at(p + 1))
                return false;
            p += 2;
            ++t;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
                ++p;
            if (p == pattern.size())
                return true;
            for (int k = t; k <= text.size(); ++k) {
                if (likeMatch(text, k, pattern, p, escape, hasEscape))
                    return true;
            }
            return false;
        }
        if (t >= text.size())
            return false;
        if (c != QLatin1Char('_') && c != text.at(t))
            return false;
        ++p;
        ++t;
    }
    return t == text.size();
}

void callLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The engine calls like(pattern, text[, escape]).
    guarded(ctx, [&]() -> QVariant {
        const QVariant pattern = argumentValue(argv[0]);
        const QVariant text = argumentValue(argv[1]);
        if (pattern.isNull() || text.isNull())
            return QVariant();
        QChar escape;
        bool hasEscape = false;
        if (argc == 3) {
            const QVariant e = argumentValue(argv[2]);
            if (e.isNull())
                return QVariant();
            const QString es = e.toString();
            if (es.size() != 1)
                throw DatabaseError(QStringLiteral(
                    "ORA-01425: escape character must be character string of length 1"));
            escape = es.at(0);
            hasEscape = true;
        }
        QString textValue = text.toString();
        if (text.typeId() != QMetaType::QString) {
            textValue = oracleNumberText(text.toDouble());
            textValue.replace(
                QLatin1Char('.'),
                contextOf(static_cast<FunctionData*>(sqlite3_user_data(ctx))).nls.decimal);
        }
        return QVariant(likeMatch(textValue, 0, pattern.toString(), 0, escape, hasEscape) ? 1 : 0);
    });
}

void registerFunction(sqlite3* handle, Installation& inst, const QString& name, int nArg,
                      bool deterministic, void (*fn)(sqlite3_context*, int, sqlite3_value**),
                      FunctionData* data) {
    int flags = SQLITE_UTF8;
    if (deterministic)
        flags |= SQLITE_DETERMINISTIC;
    const QByteArray n = name.toUtf8();
    if (sqlite3_create_function_v2(handle, n.constData(), nArg, flags, data, fn, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    inst.registeredNames.append(name + QLatin1Char('/') + QString::number(nArg));
}

FunctionData* newData(Installation& inst, Session* session) {
    inst.functionData.push_back(std::make_unique<FunctionData>());
    inst.functionData.back()->session = session;
    inst.functionData.back()->installation = &inst;
    return inst.functionData.back().get();
}

// Removes the functions an installation registered.
void removeFunctions(sqlite3* handle, const Installation& inst) {
    for (const QString& entry : inst.registeredNames) {
        const int slash = entry.lastIndexOf(QLatin1Char('/'));
        const QByteArray name = entry.left(slash).toUtf8();
        const int nArg = entry.mid(slash + 1).toInt();
        sqlite3_create_function_v2(handle, name.constData(), nArg, SQLITE_UTF8, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    }
}

bool dialectPresent(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    const bool present =
        sqlite3_prepare_v2(handle, "SELECT ORA_ENGINE_ID()", -1, &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return present;
}

} // namespace

QByteArray passwordDigest(const QByteArray& salt, const QString& password) {
    QByteArray digest = salt + password.toUtf8();
    for (int i = 0; i < 20000; ++i)
        digest = QCryptographicHash::hash(salt + digest, QCryptographicHash::Sha256);
    return digest;
}

Session& install(sqlite3* handle) {
    // Held to the end: a second install of the handle must find the first one finished, and an
    // uninstall must not remove functions that an install is relying on.
    QMutexLocker lock(&installationsMutex);
    auto existing = installations().find(handle);
    if (existing != installations().end()) {
        ++existing->second->references;
        return *existing->second->session;
    }

    // Identifiers in double quotes are identifiers, never texts.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    execOrThrow(handle,
                QStringLiteral(
                    "CREATE TEMP TABLE IF NOT EXISTS ORA_SESSION (NAME TEXT PRIMARY KEY, VALUE)"));

    auto inst = std::make_unique<Installation>();
    const bool present = dialectPresent(handle);
    // The units are those of the copy whose functions serve the connection: this program's own
    // when this copy installs the dialect, the installing copy's (by its catalogue) otherwise.
    const UnitRegistry* units = &compiledUnits();
    if (present) {
        inst->catalogue = std::make_unique<UnitRegistry>(readUnitCatalogue(handle));
        units = inst->catalogue.get();
    }
    inst->session = std::make_unique<Session>(handle, *units);
    Session* session = inst->session.get();
    session->setFunctionsOfAnotherCopy(present);
    try {
        if (!present) {
            for (const OracleFunction& f : oracleFunctions()) {
                FunctionData* data = newData(*inst, session);
                data->function = &f;
                const QString name = QString::fromLatin1(f.name);
                // Exact argument counts take precedence over the engine's own functions of the
                // same name; "any number" registers -1 as well.
                const int last = f.maxArgs < 0 ? qMax(f.minArgs, 8) : f.maxArgs;
                for (int n = f.minArgs; n <= last; ++n)
                    registerFunction(handle, *inst, name, n, f.deterministic, callOracle, data);
                if (f.maxArgs < 0)
                    registerFunction(handle, *inst, name, -1, f.deterministic, callOracle, data);
            }
            // Procedures too (their function returns Null): another copy of the engine runs
            // them through SQL.
            for (const StoredUnit& unit : units->units()) {
                FunctionData* data = newData(*inst, session);
                data->unit = &unit;
                for (int n = unit.minArgs; n <= unit.maxArgs; ++n)
                    registerFunction(handle, *inst, Translator::unitFunctionName(unit.name), n,
                                     false, callUnit, data);
            }
            FunctionData* data = newData(*inst, session);
            registerFunction(handle, *inst, QStringLiteral("ORA_SYSDATE"), 0, false, callSysdate,
                             data);
            registerFunction(handle, *inst, QStringLiteral("ORA_USER"), 0, false, callUser, data);
            registerFunction(handle, *inst, QStringLiteral("ORA_NEXTVAL"), 1, false, callNextval,
                             data);
            registerFunction(handle, *inst, QStringLiteral("ORA_CURRVAL"), 1, false, callCurrval,
                             data);
            registerFunction(handle, *inst, QStringLiteral("ORA_KEPT_STATE"), 1, false,
                             callKeptState, data);
            registerFunction(handle, *inst, QStringLiteral("ORA_PKGVAR"), 1, false,
                             callPackageVariable, data);
            registerFunction(handle, *inst, QStringLiteral("LIKE"), 2, true, callLike, data);
            registerFunction(handle, *inst, QStringLiteral("LIKE"), 3, true, callLike, data);
            registerFunction(handle, *inst, QStringLiteral("ORA_RAISE"), 1, false, callRaise, data);
            // The conversions of stored and compared values depend only on their arguments within
            // one statement: the engine evaluates them once when their arguments are constants.
            registerFunction(handle, *inst, QStringLiteral("ORA_AS_DATE"), 1, true, callAsDate,
                             data);
            registerFunction(handle, *inst, QStringLiteral("ORA_AS_NUMBER"), 1, true, callAsNumber,
                             data);
            registerFunction(handle, *inst, QStringLiteral("ORA_STORE_NUMBER"), 4, true,
                             callStoreNumber, data);
            registerFunction(handle, *inst, QStringLiteral("ORA_STORE_TEXT"), 3, true,
                             callStoreText, data);
            registerFunction(handle, *inst, QStringLiteral("ORA_ENGINE_ID"), 0, true, callEngineId,
                             data);
            writeUnitCatalogue(handle, *units);
        }
        session->refreshSchema();
    } catch (...) {
        // Nothing of a failed installation stays on the handle.
        removeFunctions(handle, *inst);
        throw;
    }
    Session& result = *session;
    installations()[handle] = std::move(inst);
    return result;
}

void uninstall(sqlite3* handle) {
    QMutexLocker lock(&installationsMutex);
    auto it = installations().find(handle);
    if (it == installations().end())
        return;
    if (--it->second->references > 0)
        return;
    const std::unique_ptr<Installation> inst = std::move(it->second);
    installations().erase(it);
    removeFunctions(handle, *inst);
    inst->session.reset();
}

} // namespace db::engine
