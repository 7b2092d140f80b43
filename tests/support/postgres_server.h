#pragma once

#include "child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary folder,
// reached through a socket in that folder (no TCP port unless ListenOnLoopback() asks for one),
// stopped and removed with the object. Run as root, the server runs as the "postgres" user of
// the Debian package (the server refuses to run as root). Needs the postgresql package's
// programs.
class TestPostgresServer {
public:
    TestPostgresServer() = default;
    ~TestPostgresServer() { Stop(); }
    TestPostgresServer(const TestPostgresServer&) = delete;
    TestPostgresServer& operator=(const TestPostgresServer&) = delete;

    // The folder of initdb and postgres, empty when the server is not installed.
    static QString BinDir() {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString& v :
             versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            const QString bin = versions.filePath(v + QStringLiteral("/bin"));
            if (QFileInfo::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // Before Start(): the server also listens on 127.0.0.1 (never another address), on a port
    // free when the server starts; TcpConnInfo() reaches it there. False when no port was free.
    bool ListenOnLoopback() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return Fail(QStringLiteral("no socket to find a free port"));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t length = sizeof a;
        const bool found = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                           ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0;
        ::close(s);
        if (!found)
            return Fail(QStringLiteral("no free port on 127.0.0.1"));
        port_ = ntohs(a.sin_port);
        loopback_ = true;
        return true;
    }

    // Before Start(): more settings of the server, `name=value` each (passed as `-c`).
    void AddSetting(const QString& setting) { settings_ << setting; }

    // Makes the cluster and starts the server; false (with the reason in Error()) on failure.
    bool Start() {
        const QString bin = BinDir();
        if (bin.isEmpty())
            return Fail(QStringLiteral("PostgreSQL's server programs are not installed"));
        if (!dir_.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw)
                return Fail(QStringLiteral("no 'postgres' user to run the server as"));
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            if (::chown(dir_.path().toLocal8Bit().constData(), uid_, gid_) != 0)
                return Fail(QStringLiteral("cannot hand the folder to 'postgres'"));
        }
        const QString data = dir_.filePath(QStringLiteral("data"));
        const QString log = dir_.filePath(QStringLiteral("initdb.log"));
        const pid_t initdb = StartChild(
            bin + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
             QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
            log);
        int status = 0;
        if (initdb < 0 || ::waitpid(initdb, &status, 0) != initdb || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return Fail(QStringLiteral("initdb: ") + ReadFile(log));
        return Launch();
    }

    // A fast shutdown (the sessions are ended, open transactions rolled back), then the server
    // again on the same cluster; false (with the reason in Error()) when it does not come back.
    bool Restart() {
        Stop();
        return Launch();
    }

    // A libpq connection string to the database `name` of the server.
    QString ConnInfo(const QString& name = QStringLiteral("postgres")) const {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres")
            .arg(dir_.path())
            .arg(port_)
            .arg(name);
    }
    // The same through TCP on 127.0.0.1 (after ListenOnLoopback()).
    QString TcpConnInfo(const QString& name = QStringLiteral("postgres")) const {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
            .arg(port_)
            .arg(name);
    }

    // Ends the session of server process `pid` as a restart of the server does, through a
    // connection of its own made with `conninfo`; false when it was not ended.
    static bool EndSession(const QString& conninfo, int pid) {
        PGconn* admin = PQconnectdb(conninfo.toUtf8().constData());
        PGresult* r = PQexec(
            admin, QByteArray("SELECT pg_terminate_backend(" + QByteArray::number(pid) + ", 10000)")
                       .constData());
        const bool ended = PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
        PQclear(r);
        PQfinish(admin);
        return ended;
    }

    // The folder of the server's socket (a URI names it as its host, percent-encoded).
    QString SocketDir() const { return dir_.path(); }

    void Stop() {
        if (!Running())
            return;
        ::kill(server_, SIGINT); // fast shutdown
        for (int i = 0; i < 300 && Running(); ++i)
            QTest::qSleep(100);
        if (Running()) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        server_ = -1;
    }

    const QString& Error() const { return error_; }

    // The port of the server's socket when ListenOnLoopback() chose no other (the socket's name
    // carries the port).
    static constexpr int Port = 5432;

private:
    // A TCP port is opened only by ListenOnLoopback().
    int port_ = Port;
    bool loopback_ = false;
    QStringList settings_;

    // Starts the server on the cluster made by Start() and waits until it takes connections.
    bool Launch() {
        const QString bin = BinDir();
        const QString data = dir_.filePath(QStringLiteral("data"));
        // The server's log goes to a file: a pipe nobody reads while the test runs would fill
        // with the statements the tests make fail, and the server would stop on it.
        const QString log = dir_.filePath(QStringLiteral("server.log"));
        QStringList arguments{QStringLiteral("-D"), data,
                              QStringLiteral("-k"), dir_.path(),
                              QStringLiteral("-p"), QString::number(port_)};
        for (const QString& setting :
             QStringList{loopback_ ? QStringLiteral("listen_addresses=127.0.0.1")
                                   : QStringLiteral("listen_addresses="),
                         QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off")} +
                 settings_)
            arguments << QStringLiteral("-c") << setting;
        server_ = StartChild(bin + QStringLiteral("/postgres"), arguments, log);
        if (server_ < 0)
            return Fail(QStringLiteral("postgres: ") + ReadFile(log));
        const QString socket = dir_.filePath(QStringLiteral(".s.PGSQL.%1").arg(port_));
        for (int i = 0; i < 300 && Running(); ++i) {
            if (QFileInfo::exists(socket) && PQping(ConnInfo().toUtf8().constData()) == PQPING_OK)
                return true;
            QTest::qWait(100);
        }
        return Fail(QStringLiteral("the server did not start: ") + ReadFile(log));
    }

    // Starts a program of the server with its output appended to `log`; its process id, -1
    // when it could not start. Children run as the server's user, through util-linux's setpriv,
    // and are started by posix_spawn: no code of the test runs in the child before the program
    // (the ThreadSanitizer's runtime does not survive a fork of a process with threads). A test
    // that dies takes its server along: setpriv sets the parent's death signal after the change
    // of user, which would clear it.
    pid_t StartChild(const QString& program, const QStringList& arguments,
                     const QString& log) const {
        QStringList a{QStringLiteral("setpriv")};
        if (uid_ != uid_t(-1))
            a << QStringLiteral("--reuid=%1").arg(uid_) << QStringLiteral("--regid=%1").arg(gid_)
              << QStringLiteral("--clear-groups");
        a << QStringLiteral("--pdeathsig") << QStringLiteral("INT") << program << arguments;
        const QByteArray logPath = log.toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const pid_t pid = spawnChild(a, &actions);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    bool Running() {
        if (server_ <= 0)
            return false;
        if (::waitpid(server_, nullptr, WNOHANG) == 0)
            return true;
        server_ = -1;
        return false;
    }
    static QString ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    bool Fail(const QString& reason) {
        error_ = reason;
        return false;
    }

    QTemporaryDir dir_;
    pid_t server_ = -1;
    uid_t uid_ = uid_t(-1);
    gid_t gid_ = gid_t(-1);
    QString error_;
};
