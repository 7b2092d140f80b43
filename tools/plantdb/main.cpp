// plantdb: create, seed and look into a plant database: an embedded file, or a database of a
// PostgreSQL server given as a URI (--db postgresql://user@host:port/database).
//
//   plantdb --db FILE init
//   plantdb --db FILE seed
//   plantdb --db FILE summary
//   plantdb --db FILE sql STATEMENT... [--param NAME=VALUE ...]
//   plantdb --db FILE login USER        (password read from standard input)
//   plantdb --db FILE role ROLE         (password read from standard input)
//
// Statements run in order in one session. Each result set prints a header line and
// tab-separated rows (dates as dd/mm/yyyy hh:mm:ss, numbers in their shortest decimal text,
// NULL as nothing, text as stored); other statements print the rows they affected.
// Parameters: NAME=VALUE binds text, NAME:n=VALUE a number, NAME:d=dd/mm/yyyy[ hh:mm:ss] a date.
//
// init builds the file under a temporary name and gives it its name when complete; summary
// opens the file read-only and refuses a file that is not a plant database; a file that cannot
// be written is opened read-only. Passwords are read without echo from a terminal and an empty
// one is refused. Malformed arguments end with status 2, failures with status 1.
//
// On a server, init installs the dialect's support schema, the plant schema and its units in one
// transaction, and seed the demo plant; login and role are the server's own business (its roles
// and grants). The password never goes on the command line: it comes from ~/.pgpass (or the
// file PGPASSFILE names), and a URI that carries one is refused.

#include "db/connection.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/engine/plant.h"
#include "db/engine/rows_text.h"
#include "db/postgres_backend.h"
#include "schema/plant_schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>
#include <termios.h>
#include <unistd.h>

using namespace db;

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// A command line that cannot be run as written.
struct BadArguments {
    QString message;
};

int usage() {
    err << "usage: plantdb --db FILE [--user NAME] init | seed | summary | login USER | role ROLE "
           "|\n"
           "       sql STATEMENT... [--param NAME=VALUE | NAME:n=VALUE | NAME:d=DATE ...]\n";
    err.flush();
    return 2;
}

// Numbers the plant's server can hold: finite, below 10^126 in magnitude.
constexpr double kLargestNumber = 1e126;

QVariant parseParam(const QString& spec, QString* name) {
    static const QRegularExpression key(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_$#]*)(?::([A-Za-z]*))?=(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = key.match(spec);
    if (!match.hasMatch())
        throw BadArguments{
            QStringLiteral("parâmetro inválido '%1': use NOME=VALOR, NOME:n=NÚMERO ou "
                           "NOME:d=dd/mm/aaaa[ hh:mm:ss]")
                .arg(spec)};
    *name = match.captured(1);
    const QString value = match.captured(3);
    if (!match.hasCaptured(2))
        return value;
    const QString kind = match.captured(2);
    if (kind == QLatin1String("n")) {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number) || std::fabs(number) >= kLargestNumber)
            throw BadArguments{
                QStringLiteral("número inválido ou fora do intervalo no parâmetro %1: '%2'")
                    .arg(*name, value)};
        return number;
    }
    if (kind == QLatin1String("d")) {
        QDateTime dt = QDateTime::fromString(value, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid()) {
            const QDate date = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
            if (date.isValid())
                dt = QDateTime(date, QTime(0, 0));
        }
        if (!dt.isValid())
            throw BadArguments{QStringLiteral("data inválida no parâmetro %1: '%2' (use "
                                              "dd/mm/aaaa ou dd/mm/aaaa hh:mm:ss)")
                                   .arg(*name, value)};
        return toDateTimeNumber(dt);
    }
    throw BadArguments{
        QStringLiteral("tipo de parâmetro inválido '%1' em %2 (use n ou d)").arg(kind, *name)};
}

// The password of `login` and `role`: one line of standard input, never shown on a terminal.
QString readSecret() {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    const bool hidden = terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    if (terminal) {
        err << "Senha: ";
        err.flush();
    }
    QByteArray line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.append(char(c));
    if (hidden) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << "\n";
        err.flush();
    }
    if (line.endsWith('\r'))
        line.chop(1);
    const QString secret = QString::fromLocal8Bit(line);
    line.fill('\0');
    if (secret.isEmpty())
        throw DatabaseError(QStringLiteral("senha vazia: nada foi gravado"));
    return secret;
}

void summary(engine::Session& session) {
    const engine::Rows tables =
        session.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name LIKE 'KORVA%' ORDER BY name"));
    int total = 0;
    int empty = 0;
    QStringList lines;
    for (const QVariantList& row : tables.rows) {
        const QString stored = row.at(0).toString();
        const qint64 count =
            session.select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(stored))
                .value(0, 0)
                .toLongLong();
        ++total;
        const int split = stored.indexOf(QLatin1String("__"));
        const QString name =
            split < 0 ? stored : stored.left(split) + QLatin1Char('.') + stored.mid(split + 2);
        if (count == 0)
            ++empty;
        else
            lines.append(QStringLiteral("  %1: %2").arg(name.toLower()).arg(count));
    }
    out << "plant database: " << total << " tables, " << (total - empty) << " with rows\n";
    for (const QString& line : lines)
        out << line << "\n";
    const qint64 sequences = session.select(QStringLiteral("SELECT COUNT(*) FROM ORA_SEQUENCES"))
                                 .value(0, 0)
                                 .toLongLong();
    out << "sequences: " << sequences << "\n";
}

struct CommandLine {
    QString path;
    QString user = QStringLiteral("KORVA");
    QString command;
    QStringList positional;
    engine::Bindings bindings;
};

CommandLine parseArguments(const QStringList& args) {
    CommandLine line;
    bool hasPath = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a != QLatin1String("--db") && a != QLatin1String("--user") &&
            a != QLatin1String("--param")) {
            if (a.startsWith(QLatin1String("--")))
                throw BadArguments{QStringLiteral("opção desconhecida: %1").arg(a)};
            line.positional.append(a);
            continue;
        }
        if (i + 1 >= args.size())
            throw BadArguments{QStringLiteral("falta o valor da opção %1").arg(a)};
        const QString value = args.at(++i);
        if (a == QLatin1String("--db")) {
            if (hasPath)
                throw BadArguments{QStringLiteral("--db foi dado mais de uma vez")};
            if (value.isEmpty())
                throw BadArguments{QStringLiteral("--db precisa do nome de um arquivo")};
            line.path = value;
            hasPath = true;
        } else if (a == QLatin1String("--user")) {
            if (value.trimmed().isEmpty())
                throw BadArguments{QStringLiteral("--user precisa de um nome")};
            line.user = value;
        } else {
            QString name;
            const QVariant bound = parseParam(value, &name);
            line.bindings.insert(name, bound);
        }
    }
    if (!hasPath || line.positional.isEmpty())
        throw BadArguments{};
    line.command = line.positional.takeFirst();
    const bool takesOneName =
        line.command == QLatin1String("login") || line.command == QLatin1String("role");
    const bool takesNothing = line.command == QLatin1String("init") ||
                              line.command == QLatin1String("seed") ||
                              line.command == QLatin1String("summary");
    if ((takesOneName && line.positional.size() != 1) ||
        (takesNothing && !line.positional.isEmpty()) ||
        (line.command == QLatin1String("sql") && line.positional.isEmpty()) ||
        (!takesOneName && !takesNothing && line.command != QLatin1String("sql")))
        throw BadArguments{};
    if (!line.bindings.isEmpty() && line.command != QLatin1String("sql"))
        throw BadArguments{QStringLiteral("--param só vale para sql")};
    return line;
}

// A query of the server's own catalogue (no parameters).
QStringList serverColumn(Database& database, const char* sql) {
    QStringList values;
    PGresult* r = PQexec(static_cast<PGconn*>(database.NativeHandle()), sql);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        throw DatabaseError(message);
    }
    for (int row = 0; row < PQntuples(r); ++row)
        values << QString::fromUtf8(PQgetvalue(r, row, 0));
    PQclear(r);
    return values;
}

// A statement of the dialect on the database's connection, with its rows.
engine::Rows runStatement(Database& database, const QString& statement,
                          const engine::Bindings& bindings) {
    const std::shared_ptr<Connection> connection = database.GetConnection();
    std::lock_guard lock(connection->mutex());
    return connection->backend().Run(statement, engine::bindingsBinder(bindings));
}

int runOnServer(const CommandLine& line) {
    const QString where = PostgresUriWithoutUser(line.path);
    if (PostgresUriCarriesPassword(line.path))
        throw BadArguments{QStringLiteral(
            "a senha não vai na linha de comando: guarde-a em ~/.pgpass (ou no arquivo de "
            "PGPASSFILE)")};
    if (line.command == QLatin1String("login") || line.command == QLatin1String("role"))
        throw BadArguments{QStringLiteral("login e role valem para o arquivo embutido; no "
                                          "servidor, use os papéis e permissões do PostgreSQL")};
    Database database(QStringLiteral("plantdb"));
    database.OpenPostgres(line.path);
    if (line.command == QLatin1String("init")) {
        engine::createPlantSchema(database);
        out << "schema created in " << where << "\n";
    } else if (line.command == QLatin1String("seed")) {
        engine::loadDemoPlant(database);
        out << "demo plant loaded into " << where << "\n";
    } else if (line.command == QLatin1String("summary")) {
        const QStringList tables = serverColumn(
            database, "SELECT table_schema || '.' || table_name FROM information_schema.tables "
                      "WHERE table_schema LIKE 'korva%' AND table_type = 'BASE TABLE' ORDER BY 1");
        QStringList lines;
        for (const QString& table : tables) {
            const qint64 count =
                runStatement(database, QStringLiteral("SELECT COUNT(*) N FROM %1").arg(table), {})
                    .value(0, 0)
                    .toLongLong();
            if (count > 0)
                lines.append(QStringLiteral("  %1: %2").arg(table).arg(count));
        }
        out << "plant database: " << tables.size() << " tables, " << lines.size() << " with rows\n";
        for (const QString& l : std::as_const(lines))
            out << l << "\n";
        out << "sequences: "
            << serverColumn(database, "SELECT COUNT(*) FROM information_schema.sequences WHERE "
                                      "sequence_schema LIKE 'korva%'")
                   .value(0)
            << "\n";
    } else {
        for (const QString& statement : line.positional) {
            out << engine::rowsText(runStatement(database, statement, line.bindings));
            out.flush();
        }
    }
    return 0;
}

int run(const CommandLine& line) {
    const QString& path = line.path;
    if (IsPostgresUri(path))
        return runOnServer(line);
    if (line.command == QLatin1String("init")) {
        engine::createPlantFile(path, [](engine::Session& s) { engine::createPlantSchema(s); });
        out << "schema created in " << path << "\n";
        return 0;
    }
    if (!QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("%1 não existe (crie-o com init)").arg(path));
    // The password is read before the file is opened: nothing waits on the keyboard with the
    // database open.
    QString secret;
    if (line.command == QLatin1String("login") || line.command == QLatin1String("role"))
        secret = readSecret();
    sqlite3* handle = line.command == QLatin1String("summary")
                          ? engine::openPlantFileForReading(path, line.user)
                          : engine::openPlantFile(path, line.user, false);
    struct Close {
        sqlite3* handle;
        ~Close() { engine::closePlantFile(handle); }
    } close{handle};
    engine::Session& session = *engine::Session::of(handle);
    if (line.command == QLatin1String("seed")) {
        engine::loadDemoPlant(session);
        out << "demo plant loaded into " << path << "\n";
    } else if (line.command == QLatin1String("summary")) {
        summary(session);
    } else if (line.command == QLatin1String("login")) {
        engine::setLogin(session, line.positional.first(), secret);
        out << "login stored for " << line.positional.first().toUpper() << "\n";
    } else if (line.command == QLatin1String("role")) {
        engine::setRolePassword(session, line.positional.first(), secret);
        out << "password stored for role " << line.positional.first().toUpper() << "\n";
    } else {
        const engine::Bindings& bindings = line.bindings;
        for (const QString& statement : line.positional) {
            out << engine::rowsText(session.run(statement, engine::bindingsBinder(bindings)));
            out.flush();
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    try {
        status = run(parseArguments(app.arguments().mid(1)));
    } catch (const BadArguments& bad) {
        if (!bad.message.isEmpty())
            err << "plantdb: " << bad.message << "\n";
        status = usage();
    } catch (const DatabaseError& e) {
        out.flush();
        err << "plantdb: " << e.message() << "\n";
        status = 1;
    }
    out.flush();
    err.flush();
    return status;
}
