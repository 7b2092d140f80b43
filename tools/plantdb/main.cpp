// plantdb: create, seed and look into an embedded plant database.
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

#include "db/datetime.h"
#include "db/engine/plant.h"
#include "db/engine/rows_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

using namespace db;

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage() {
    err << "usage: plantdb --db FILE [--user NAME] init | seed | summary | login USER | role ROLE "
           "|\n"
           "       sql STATEMENT... [--param NAME=VALUE | NAME:n=VALUE | NAME:d=DATE ...]\n";
    err.flush();
    return 2;
}

QVariant parseParam(const QString& spec, QString* name) {
    const int eq = spec.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw DatabaseError(QStringLiteral("bad parameter '%1': expected NAME=VALUE").arg(spec));
    QString key = spec.left(eq);
    const QString value = spec.mid(eq + 1);
    QString kind;
    const int colon = key.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        kind = key.mid(colon + 1);
        key = key.left(colon);
    }
    *name = key;
    if (kind.isEmpty())
        return value;
    if (kind == QLatin1String("n")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("bad number for parameter %1: %2").arg(key, value));
        return d;
    }
    if (kind == QLatin1String("d")) {
        QDateTime dt = QDateTime::fromString(value, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(value, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!dt.isValid())
            throw DatabaseError(QStringLiteral("bad date for parameter %1: %2").arg(key, value));
        return toDateTimeNumber(dt);
    }
    throw DatabaseError(QStringLiteral("bad parameter kind '%1' (use n or d)").arg(kind));
}

QString readSecret() {
    QTextStream in(stdin);
    return in.readLine();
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path;
    QString user = QStringLiteral("KORVA");
    QStringList positional;
    QStringList paramSpecs;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--db") && i + 1 < args.size())
            path = args.at(++i);
        else if (a == QLatin1String("--user") && i + 1 < args.size())
            user = args.at(++i);
        else if (a == QLatin1String("--param") && i + 1 < args.size())
            paramSpecs.append(args.at(++i));
        else
            positional.append(a);
    }
    if (path.isEmpty() || positional.isEmpty())
        return usage();
    const QString command = positional.takeFirst();

    sqlite3* handle = nullptr;
    int status = 0;
    try {
        const bool creating = command == QLatin1String("init");
        if (creating && QFileInfo::exists(path) && QFileInfo(path).size() > 0)
            throw DatabaseError(QStringLiteral("%1 already exists").arg(path));
        if (!creating && !QFileInfo::exists(path))
            throw DatabaseError(
                QStringLiteral("%1 does not exist (create it with init)").arg(path));
        handle = engine::openPlantFile(path, user, creating);
        engine::Session& session = *engine::Session::of(handle);
        if (command == QLatin1String("init")) {
            engine::createPlantSchema(session);
            out << "schema created in " << path << "\n";
        } else if (command == QLatin1String("seed")) {
            engine::loadDemoPlant(session);
            out << "demo plant loaded into " << path << "\n";
        } else if (command == QLatin1String("summary")) {
            summary(session);
        } else if (command == QLatin1String("login") && positional.size() == 1) {
            engine::setLogin(session, positional.first(), readSecret());
            out << "login stored for " << positional.first().toUpper() << "\n";
        } else if (command == QLatin1String("role") && positional.size() == 1) {
            engine::setRolePassword(session, positional.first(), readSecret());
            out << "password stored for role " << positional.first().toUpper() << "\n";
        } else if (command == QLatin1String("sql") && !positional.isEmpty()) {
            engine::Bindings bindings;
            for (const QString& spec : std::as_const(paramSpecs)) {
                QString name;
                const QVariant value = parseParam(spec, &name);
                bindings.insert(name, value);
            }
            for (const QString& statement : std::as_const(positional)) {
                out << engine::rowsText(
                    session.run(statement, [&bindings](const QString& name, bool* found) {
                        for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
                            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                                return it.value();
                        *found = false;
                        return QVariant();
                    }));
                out.flush();
            }
        } else {
            engine::closePlantFile(handle);
            return usage();
        }
    } catch (const DatabaseError& e) {
        out.flush();
        err << "plantdb: " << e.message() << "\n";
        status = 1;
    }
    out.flush();
    err.flush();
    engine::closePlantFile(handle);
    return status;
}
