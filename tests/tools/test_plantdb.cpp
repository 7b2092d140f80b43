// plantdb as installers and scripts use it: create, seed, and answer statements of the plant's
// dialect in one session, with its output format and exit codes.

#include <QCryptographicHash>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include "postgres_server.h"

namespace {

// Outcome of one plantdb run: the exit code and both output streams decoded as UTF-8. A code of -1
// with "timed out" in err marks a run that did not finish within the wait.
struct Run {
    int code;
    QString out;
    QString err;
};

// A copy of plantdb that any user can run: the build tree may lie in a folder only its owner
// enters (a clone in a private temporary folder), and a child that drops its privileges must
// still find the program.
QString plantdbForAnyUser() {
    // Static, so the folder and the copy outlive every test in the process, and the copy is made
    // on the first call only.
    static QTemporaryDir dir;
    static const QString copy = [] {
        const QString path = dir.filePath(QStringLiteral("plantdb"));
        // The owner reads, writes and runs; group and others read and run. The same mode is set on
        // the folder so that another user can enter it.
        const auto anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // On any failure the build tree's own program is used instead, so the run still happens,
        // though a child that has dropped its privileges may then be unable to reach it.
        if (!dir.isValid() || !QFile::copy(QStringLiteral(PLANTDB), path) ||
            !QFile::setPermissions(path, anyone) || !QFile::setPermissions(dir.path(), anyone))
            return QStringLiteral(PLANTDB);
        return path;
    }();
    return copy;
}

// Runs plantdb with the given arguments and feeds input on standard input. inChild runs in the
// child before the program starts, for example to change user or set limits.
Run plantdb(const QStringList& args, const QByteArray& input = {},
            const std::function<void()>& inChild = {}) {
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    // Only runs that modify the child use the copy, because only those may change to another user.
    p.start(inChild ? plantdbForAnyUser() : QStringLiteral(PLANTDB), args);
    p.write(input);
    // Closing standard input lets a command that reads a password see end of input rather than
    // wait for more.
    p.closeWriteChannel();
    // Two minutes. A hung run reports -1 instead of blocking the whole test.
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Seeds a new plant database (a file or a server's), checks its summary, and runs statements in
// one session: the company set by the first block is what the next statement reads.
void seedSummaryAndSession(const QString& db) {
    // seed works on a database that init has already made, so callers run init first.
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("seed")}).code, 0);
    const Run summary = plantdb({QStringLiteral("--db"), db, QStringLiteral("summary")});
    QCOMPARE(summary.code, 0);
    QVERIFY2(summary.out.contains(QLatin1String("korva_pcp.linha_producao: 5")),
             qPrintable(summary.out));
    QVERIFY(summary.out.contains(QLatin1String("sequences: 12")));

    // Every statement runs in one session. The block sets the company from :empresa, and the spec
    // "empresa:n=1" binds the name empresa with kind n and value 1. Get_Empresa then reads that
    // value back.
    const Run run = plantdb(
        {QStringLiteral("--db"), db, QStringLiteral("sql"),
         QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
         QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"),
         QStringLiteral("select user \"USER\" from dual"),
         QStringLiteral("SELECT 10/4 X, '  blanks kept ' T, NULL N, TRUNC(SYSDATE) D FROM DUAL"),
         QStringLiteral("--param"), QStringLiteral("empresa:n=1")});
    QCOMPARE(run.code, 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A block prints "rows affected: 0". Each query prints a header line and then its rows, with
    // tab-separated columns. 10/4 prints 2.5, the string keeps its blanks, NULL prints as nothing
    // between two tabs, and TRUNC(SYSDATE) prints today's date at midnight.
    QCOMPARE(run.out, QStringLiteral("rows affected: 0\nEMPRESA\n1\nUSER\nKORVA\nX\tT\tN\tD\n2.5\t "
                                     " blanks kept \t\t%1 00:00:00\n")
                          .arg(today));
}

// File permissions do not hold back root: plantdb then runs as the unprivileged user "nobody".
bool asRoot() {
    // An effective user id of 0 is root.
    return ::geteuid() == 0;
}

void dropPrivileges() {
    // Runs in the child: supplementary groups first, then the group, then the user, because once
    // the user id is changed the group can no longer be changed. Any failure exits with 99, so the
    // test sees a failing code instead of a run that still has root's rights. Outside root it does
    // nothing.
    if (asRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(99);
}

// SHA-256 of the whole file. A file that cannot be opened gives an empty array, which never equals
// a real digest.
QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The database option always comes before the command words.
QStringList dbArgs(const QString& db, const QStringList& rest) {
    return QStringList{QStringLiteral("--db"), db} + rest;
}

} // namespace

class TestPlantdb : public QObject {
    Q_OBJECT

private slots:
    void initSeedAndQuery();
    void onAServer();
    void errorsGoToStandardErrorWithAFailingExit();
    void interruptedInitLeavesNothingHalfMade();
    void summaryLeavesAForeignFileAsItIs();
    void readOnlyDatabaseCanBeRead_data();
    void readOnlyDatabaseCanBeRead();
    void emptyPasswordIsRefused();
    void passwordIsNotEchoedOnATerminal();
    void malformedArgumentsAreRefused_data();
    void malformedArgumentsAreRefused();
};

void TestPlantdb::initSeedAndQuery() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code, 0);
    // A second init on the same path must fail with exit 1.
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code,
             1); // never over an existing one
    seedSummaryAndSession(db);
    // A delete that matches no session reports zero rows and nothing else.
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("sql"),
                      QStringLiteral("delete korva.korva_session where name like '*BDE*%'")})
                 .out,
             QStringLiteral("rows affected: 0\n"));

    // The statement has a leading blank, and the column alias comes back in upper case as the
    // header.
    const Run sequence = plantdb(
        {QStringLiteral("--db"), db, QStringLiteral("sql"),
         QStringLiteral(
             " select korva_pcp.sq_producao_automatica.nextval id_producao_automatica from dual")});
    QCOMPARE(sequence.code, 0);
    // Only the header is checked, because the value is whatever number the sequence hands out
    // next.
    QVERIFY(sequence.out.startsWith(QLatin1String("ID_PRODUCAO_AUTOMATICA\n")));

    // role reads the password from standard input. SET ROLE with the same password then has to
    // succeed.
    QCOMPARE(
        plantdb({QStringLiteral("--db"), db, QStringLiteral("role"), QStringLiteral("KORVA_USER")},
                "segredo\n")
            .code,
        0);
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("sql"),
                      QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY segredo")})
                 .code,
             0);
}

// The same commands on a PostgreSQL server's database, given by its URI: the same answers; the
// password never on the command line; logins and roles are the server's business.
void TestPlantdb::onAServer() {
    TestPostgresServer server;
    QVERIFY2(server.Start(), qPrintable(server.Error()));
    // An administrator connection creates a login role and a database that this role owns. plantdb
    // then connects as that role.
    PGconn* admin = PQconnectdb(server.ConnInfo().toUtf8().constData());
    PGresult* r = PQexec(admin, "CREATE ROLE korva LOGIN");
    PQclear(r);
    r = PQexec(admin, "CREATE DATABASE plant OWNER korva");
    QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
    PQclear(r);
    PQfinish(admin);
    // (The folder is percent-encoded: no QString::arg() on it.)
    const QString uri = QStringLiteral("postgresql://korva@") +
                        QString::fromLatin1(QUrl::toPercentEncoding(server.SocketDir())) +
                        QStringLiteral(":%1/plant").arg(server.Port);
    // Here the host part of the URI is the percent-encoded socket folder, so the connection goes
    // over the server's local socket and not over TCP.
    const Run init = plantdb({QStringLiteral("--db"), uri, QStringLiteral("init")});
    QVERIFY2(init.code == 0, qPrintable(init.err));
    seedSummaryAndSession(uri);

    // The same URI with a password inside it, which plantdb must refuse.
    const QString withPassword =
        QString(uri).replace(QLatin1String("korva@"), QLatin1String("korva:segredo@"));
    // The refusal is a usage error (exit 2). It points to ~/.pgpass and never repeats the password
    // it was given.
    const Run refused = plantdb({QStringLiteral("--db"), withPassword, QStringLiteral("summary")});
    QCOMPARE(refused.code, 2);
    QVERIFY(refused.err.contains(QLatin1String("~/.pgpass")));
    QVERIFY(!refused.err.contains(QLatin1String("segredo")));
    // login on a server database is refused with exit 2 even with a password on standard input.
    QCOMPARE(plantdb({QStringLiteral("--db"), uri, QStringLiteral("login"), QStringLiteral("x")},
                     "segredo\n")
                 .code,
             2);
}

void TestPlantdb::errorsGoToStandardErrorWithAFailingExit() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    // Exit 1 for a database that does not exist.
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("summary")}).code,
             1); // no such database
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("init")}).code, 0);
    // The first statement runs and prints before the second one fails.
    const Run bad = plantdb({QStringLiteral("--db"), db, QStringLiteral("sql"),
                             QStringLiteral("SELECT 1 FROM DUAL"),
                             QStringLiteral("SELECT * FROM korva.nao_existe")});
    QCOMPARE(bad.code, 1);
    // "1\n1\n" is the header of SELECT 1 followed by its single value. The failure of the next
    // statement then makes the exit code 1.
    QCOMPARE(bad.out, QStringLiteral("1\n1\n"));
    QVERIFY2(bad.err.contains(QLatin1String("ORA-00942: table or view does not exist")),
             qPrintable(bad.err));
    QVERIFY2(!bad.err.contains(QLatin1String("KORVA__")), qPrintable(bad.err));
    // An unknown command is a usage error (exit 2), while a failing statement or a missing
    // database gives 1.
    QCOMPARE(plantdb({QStringLiteral("--db"), db, QStringLiteral("frobnicate")}).code, 2);
    // A date moved beyond any number the server holds is refused as the server refuses it.
    const Run far = plantdb(dbArgs(
        db, {QStringLiteral("sql"),
             QStringLiteral("SELECT TO_DATE('01/01/2000', 'DD/MM/YYYY') + 1e300 D FROM DUAL")}));
    // The error must carry the same code the server would give.
    QCOMPARE(far.code, 1);
    QVERIFY2(far.err.contains(QLatin1String("ORA-01426")), qPrintable(far.err));
}

void TestPlantdb::interruptedInitLeavesNothingHalfMade() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    // A file size limit stops init while it writes the schema, as a crash or a full disk would.
    const Run cut = plantdb(dbArgs(db, {QStringLiteral("init")}), {}, [] {
        // Soft and hard limit are both 65536 bytes, so a write past that point fails or stops the
        // process partway through the schema.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY(cut.code != 0);
    // No file may remain at the database path after the cut-off run.
    QVERIFY(!QFileInfo::exists(db));
    // A fresh init at the same path then succeeds, so nothing left over blocks it.
    QCOMPARE(plantdb(dbArgs(db, {QStringLiteral("init")})).code, 0);
    const Run summary = plantdb(dbArgs(db, {QStringLiteral("summary")}));
    QCOMPARE(summary.code, 0);
    QVERIFY(summary.out.startsWith(QLatin1String("plant database: ")));
}

void TestPlantdb::summaryLeavesAForeignFileAsItIs() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("other.db"));
    sqlite3* handle = nullptr;
    // An unrelated SQLite database with one table. It is opened and closed here so plantdb finds a
    // complete file.
    QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &handle), SQLITE_OK);
    QCOMPARE(sqlite3_exec(handle, "CREATE TABLE t (x); INSERT INTO t VALUES (1)", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(handle);
    const QByteArray before = fileDigest(db);
    // Both a read-only command and a statement must refuse the file.
    for (const QStringList& command :
         {QStringList{QStringLiteral("summary")},
          QStringList{QStringLiteral("sql"), QStringLiteral("SELECT 1 FROM DUAL")}}) {
        const Run run = plantdb(dbArgs(db, command));
        QCOMPARE(run.code, 1);
        // The message must say what is wrong and name the file.
        QVERIFY2(run.err.contains(QLatin1String("is not a plant database")) && run.err.contains(db),
                 qPrintable(run.err));
    }
    // The file must be byte for byte unchanged, and no -wal companion may appear beside it.
    QCOMPARE(fileDigest(db), before);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-wal")));
}

void TestPlantdb::readOnlyDatabaseCanBeRead_data() {
    // Two rows: the file itself is read-only, or the folder that holds it is.
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("file mode 0444") << false;
    QTest::newRow("read-only folder") << true;
}

void TestPlantdb::readOnlyDatabaseCanBeRead() {
    QFETCH(bool, readOnlyFolder);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb(dbArgs(db, {QStringLiteral("init")})).code, 0);
    QCOMPARE(plantdb(dbArgs(db, {QStringLiteral("seed")})).code, 0);
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto enterable =
        readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ReadUser;
    const auto anyoneWrites = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Folder row: the file keeps a write bit (for everyone under root, because the child then runs
    // as nobody), but nothing can be created in the folder. File row: the folder stays writable
    // and the file has no write bits.
    if (readOnlyFolder) {
        QVERIFY(
            QFile::setPermissions(db, readable | (asRoot() ? anyoneWrites : QFile::WriteOwner)));
        QVERIFY(QFile::setPermissions(dir.path(), enterable));
    } else {
        QVERIFY(QFile::setPermissions(db, readable));
        QVERIFY(QFile::setPermissions(dir.path(),
                                      enterable | (asRoot() ? anyoneWrites : QFile::WriteOwner)));
    }
    // dropPrivileges matters under root, since root would otherwise ignore the permission bits and
    // the read-only case would never happen.
    const Run summary = plantdb(dbArgs(db, {QStringLiteral("summary")}), {}, dropPrivileges);
    QCOMPARE(summary.code, 0);
    QVERIFY2(summary.out.contains(QLatin1String("korva_pcp.linha_producao: 5")),
             qPrintable(summary.err));
    // Sets the company, counts the five seeded lines, then tries to delete them.
    const Run read =
        plantdb(dbArgs(db, {QStringLiteral("sql"),
                            QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"),
                            QStringLiteral("SELECT COUNT(*) N FROM korva_pcp.linha_producao"),
                            QStringLiteral("DELETE korva_pcp.linha_producao")}),
                {}, dropPrivileges);
    // The output stops after the count. The failed DELETE prints nothing.
    QCOMPARE(read.out, QStringLiteral("rows affected: 0\nN\n5\n"));
    // Writing fails, naming the file.
    QCOMPARE(read.code, 1);
    QVERIFY2(read.err.contains(db) && read.err.contains(QLatin1String("readonly")),
             qPrintable(read.err));
    // Gives the owner write access to the folder again so QTemporaryDir can remove it when the
    // test ends.
    QFile::setPermissions(dir.path(), enterable | QFile::WriteOwner);
}

void TestPlantdb::emptyPasswordIsRefused() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb(dbArgs(db, {QStringLiteral("init")})).code, 0);
    // End of input and a blank line both count as an empty password, for both commands: four runs
    // in all.
    for (const QByteArray& input : {QByteArray(), QByteArray("\n")}) {
        for (const char* command : {"login", "role"}) {
            const Run run = plantdb(
                dbArgs(db, {QString::fromLatin1(command), QStringLiteral("OPERADOR")}), input);
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.contains(QLatin1String("senha vazia")), qPrintable(run.err));
            QVERIFY(run.out.isEmpty());
        }
    }
}

void TestPlantdb::passwordIsNotEchoedOnATerminal() {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    QCOMPARE(plantdb(dbArgs(db, {QStringLiteral("init")})).code, 0);
    // terminal is the master side of a new pseudo-terminal and keyboard its slave side. O_NOCTTY
    // keeps either one from becoming the test's controlling terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const int keyboard = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    QVERIFY(keyboard >= 0);
    QProcess p;
    // Only standard input becomes the terminal. Output and errors stay pipes that the test reads.
    p.setChildProcessModifier([keyboard] { ::dup2(keyboard, STDIN_FILENO); });
    p.start(QStringLiteral(PLANTDB),
            dbArgs(db, {QStringLiteral("login"), QStringLiteral("OPERADOR")}));
    // The prompt comes once echo is off.
    QByteArray prompt;
    // Standard error is collected across polls, because the prompt may arrive in pieces. The check
    // retries for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((prompt += p.readAllStandardError()).contains("Senha"), 20000);
    const QByteArray typed = "s3gredo-no-ecra\n";
    // Writing at the master side is the same as typing on the keyboard.
    QCOMPARE(::write(terminal, typed.constData(), size_t(typed.size())), ssize_t(typed.size()));
    QVERIFY(p.waitForFinished(60000));
    ::close(keyboard);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().contains("login stored for OPERADOR"));
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    QByteArray shown;
    char buffer[256];
    // Whatever the terminal echoed can be read back at the master. The loop ends on 0 or -1.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, int(n));
    ::close(terminal);
    // None of the typed password may appear in what the terminal showed.
    QVERIFY2(!shown.contains("s3gredo"), shown.constData());
}

void TestPlantdb::malformedArgumentsAreRefused_data() {
    // Each row gives the words after "--db nenhum.db" and a text that the error must contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    const QString select =
        QStringLiteral("SELECT TO_DATE('01/01/2000', 'DD/MM/YYYY') + :x D FROM DUAL");
    // Builds a row that binds :x in the date query with the given --param spec.
    auto param = [&select](const char* name, const char* spec, const char* mentions) {
        QTest::newRow(name) << QStringList{QStringLiteral("sql"), select, QStringLiteral("--param"),
                                           QString::fromUtf8(spec)}
                            << QString::fromUtf8(mentions);
    };
    // 1e300 parses as a number but lies beyond the accepted range. 1e999 overflows when parsed,
    // and nan and inf are refused with the same message.
    param("number out of range", "x:n=1e300", "fora do intervalo");
    param("number overflowing", "x:n=1e999", "fora do intervalo");
    param("not a number", "x:n=nan", "fora do intervalo");
    param("infinite number", "x:n=inf", "fora do intervalo");
    // An empty number is reported by the parameter's name, x.
    param("number missing", "x:n=", "x");
    param("kind missing", "x:=1", "tipo de parâmetro inválido");
    param("unknown kind", "x:q=1", "tipo de parâmetro inválido");
    // The name must be an identifier, and the spec must contain "=" followed by a value.
    param("name missing", ":n=1", "parâmetro inválido");
    param("name not an identifier", "1x=2", "parâmetro inválido");
    param("no value", "x", "parâmetro inválido");
    // February 31st and hour 25 are both refused as dates.
    param("impossible date", "x:d=31/02/2024", "data inválida");
    param("impossible time", "x:d=01/01/2024 25:00:00", "data inválida");
    QTest::newRow("option without its value")
        << QStringList{QStringLiteral("sql"), select, QStringLiteral("--param")}
        << QStringLiteral("--param");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--frobnicate"), QStringLiteral("summary")}
        << QStringLiteral("--frobnicate");
    // dbArgs already passes --db once, so this row gives it a second time.
    QTest::newRow("second file") << QStringList{QStringLiteral("--db"), QStringLiteral("outro.db"),
                                                QStringLiteral("summary")}
                                 << QStringLiteral("--db");
    QTest::newRow("parameter outside sql")
        << QStringList{QStringLiteral("summary"), QStringLiteral("--param"), QStringLiteral("x=1")}
        << QStringLiteral("--param");
    // A word left over after a complete command prints the usage text.
    QTest::newRow("extra word") << QStringList{QStringLiteral("summary"), QStringLiteral("demais")}
                                << QStringLiteral("usage");
}

void TestPlantdb::malformedArgumentsAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    // Refused before any file is looked at.
    const Run run = plantdb(dbArgs(QStringLiteral("nenhum.db"), arguments));
    // Exit 2 with nothing on standard output.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(mentions), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestPlantdb)
#include "test_plantdb.moc"
