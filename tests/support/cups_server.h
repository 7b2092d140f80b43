#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A CUPS scheduler of the test's own: its configuration, spool and logs in a temporary folder,
// listening only on a local socket, with a "capture" backend that appends every job's bytes to
// the file its device URI names (capture:/PATH). Raw queues are added with AddRawQueue. The
// process's libcups reaches it through CUPS_SERVER, which Start sets: libcups reads it once, so
// start it before the process's first spooler call (in initTestCase).
//
// Needs cupsd and lpadmin (Debian packages cups-daemon, cups-client, and cups-core-drivers for
// the scheduler's standard filters).
class TestCupsServer {
public:
    TestCupsServer() = default;
    ~TestCupsServer() { Stop(); }
    TestCupsServer(const TestCupsServer&) = delete;
    TestCupsServer& operator=(const TestCupsServer&) = delete;

    // Whether the scheduler's programs are installed.
    static bool Available() {
        return QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) &&
               !QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty();
    }

    // Writes the configuration and starts the scheduler; false (with the reason in Error())
    // when it does not answer within a few seconds.
    bool Start() {
        const QDir root(dir_.path());
        for (const char* sub : {"spool", "cache", "state", "log", "bin/backend", "out"})
            root.mkpath(QLatin1String(sub));
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"),
                    root.filePath(QStringLiteral("bin/daemon")));
        QFile::link(QStringLiteral("/usr/lib/cups/filter"),
                    root.filePath(QStringLiteral("bin/filter")));
        // The backend runs as the scheduler's unprivileged user: the output folder is open to it.
        QFile::setPermissions(root.filePath(QStringLiteral("out")),
                              QFileDevice::Permissions(0x7777));
        Write(QStringLiteral("bin/backend/capture"),
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; }\n"
              "out=${DEVICE_URI#capture:}\n"
              "if [ $# -ge 6 ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
        QFile::setPermissions(root.filePath(QStringLiteral("bin/backend/capture")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
        socket_ = root.filePath(QStringLiteral("cups.sock"));
        Write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                             "  Allow all\n</Location>\n<Location /admin>\n"
                             "  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(socket_)
                  .toUtf8());
        Write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\n"
                             "TempDir %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nDataDir /usr/share/cups\n"
                             "SystemGroup root\n")
                  .arg(dir_.path())
                  .toUtf8());
        cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
        cupsd_.start(QStringLiteral("/usr/sbin/cupsd"),
                     {QStringLiteral("-f"), QStringLiteral("-c"),
                      root.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                      root.filePath(QStringLiteral("cups-files.conf"))});
        if (!cupsd_.waitForStarted(5000)) {
            error_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
            return false;
        }
        qputenv("CUPS_SERVER", socket_.toUtf8());
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("is running"))
                return true;
            QThread::msleep(50);
        }
        error_ = QStringLiteral("cupsd does not answer: ") + Log();
        return false;
    }

    bool Running() const { return cupsd_.state() == QProcess::Running; }

    void Stop() {
        if (cupsd_.state() == QProcess::NotRunning)
            return;
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }

    // Adds an enabled raw queue whose jobs are appended to the returned file.
    QString AddRawQueue(const QString& name) {
        const QString out =
            QDir(dir_.path()).filePath(QStringLiteral("out/") + name + QStringLiteral(".prn"));
        const QByteArray said = Run(QStringLiteral("lpadmin"),
                                    {QStringLiteral("-p"), name, QStringLiteral("-E"),
                                     QStringLiteral("-v"), QStringLiteral("capture:") + out});
        if (!said.isEmpty())
            qWarning("lpadmin: %s", said.constData());
        return out;
    }

    // Makes a queue the scheduler's default destination.
    void SetDefault(const QString& name) {
        const QByteArray said = Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
        if (!said.isEmpty())
            qWarning("lpadmin: %s", said.constData());
    }

    QString Error() const { return error_; }
    QString Log() const {
        QFile log(QDir(dir_.path()).filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    void Write(const QString& relative, const QByteArray& content) {
        QFile f(QDir(dir_.path()).filePath(relative));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(content) != content.size())
            qFatal("cannot write the CUPS test configuration");
    }
    QByteArray Run(const QString& program, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(10000);
        return p.readAll();
    }

    QTemporaryDir dir_;
    QString socket_;
    QString error_;
    QProcess cupsd_;
};

// Skips the test (fails it under CI) when CUPS is not installed, else requires `server`, started
// before the process's first spooler call (initTestCase), to be running.
#define PA_REQUIRE_CUPS(server)                                                                    \
    do {                                                                                           \
        if (!TestCupsServer::Available()) {                                                        \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL("cupsd (cups-daemon, cups-client) is not installed");                        \
            QSKIP("cupsd (cups-daemon, cups-client) is not installed");                            \
        }                                                                                          \
        QVERIFY2((server).Running(), qPrintable((server).Error()));                                \
    } while (false)
