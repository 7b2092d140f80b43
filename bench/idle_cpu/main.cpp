// Idle CPU of a running console, per kind of line: erp-host runs the plug-in on a demo plant,
// started on the line, with the line's equipment present and sending nothing. The
// figure is the host process's CPU time (user + system) over the wall time of the measure.
// Target: at most 1 % of a core.
//
//   bench_idle_cpu [--seconds N]      (default 20 seconds per kind of line)

#include "demo_plant.h"
#include "modbus_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <cstdio>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// User + system CPU seconds of a process, from /proc.
double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3 of the file, utime 14 and stime 15.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A pseudo-terminal playing a serial device that sends nothing.
struct Pty {
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            termios t{};
            tcgetattr(slave, &t);
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
            device = QString::fromLocal8Bit(name);
        }
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    int master = -1, slave = -1;
    QString device;
};

struct Kind {
    const char* name;
    int line;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 20;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < args.size())
        seconds = qBound(1, args.at(at + 1).toInt(), 3600);

    std::printf("idle CPU of a running console, %d s per kind of line (target <= 1%% of a core)\n",
                seconds);
    const Kind kinds[] = {{"torfresma", 1}, {"aplipack", 2}, {"asuan", 3}, {"serial", 4}};
    bool allMet = true;
    for (const Kind& kind : kinds) {
        PlantaDemo planta;
        const quint16 port = freePort();
        planta.Exec(QStringLiteral("UPDATE korva_pcp.linha_producao SET port_automatizacao = :p, "
                                   "host_automatizacao = '127.0.0.1' WHERE id_linha_producao IN "
                                   "(1, 2)"),
                    {{QStringLiteral("p"), port}});
        planta.Exec(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = :s"),
                    {{QStringLiteral("s"), QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port)}});
        planta.Fecha();
        const QProcessEnvironment env = planta.AmbienteDoHost();

        // The line's equipment, idle, played here (this process is not measured): the supplier's
        // server listening, the PLC answering, the reader and the scale open; nothing is sent.
        QTcpServer supplier;
        ModbusServer plc;
        std::vector<std::unique_ptr<Pty>> devices;
        if (qstrcmp(kind.name, "aplipack") == 0) {
            supplier.listen(QHostAddress::LocalHost, port);
        } else if (qstrcmp(kind.name, "asuan") == 0) {
            plc.start("127.0.0.1", port);
        } else if (qstrcmp(kind.name, "serial") == 0) {
            for (int i = 0; i < 2; ++i) {
                devices.push_back(std::make_unique<Pty>());
                QFile::link(devices.back()->device,
                            planta.Caminho(QStringLiteral("ttyS%1").arg(i)));
            }
        }
        QProcess host;
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QStringLiteral(ERP_HOST),
                   {QStringLiteral("--db"), planta.Arquivo(), QStringLiteral("--start"),
                    QString::number(kind.line), QStringLiteral("--unattended")});
        if (!host.waitForStarted()) {
            std::printf("%-10s cannot start erp-host\n", kind.name);
            allMet = false;
            continue;
        }
        // Warm-up: the console opens and the line starts.
        QThread::msleep(3000);
        const double cpu0 = cpuSeconds(host.processId());
        QElapsedTimer wall;
        wall.start();
        QThread::msleep(ulong(seconds) * 1000);
        const double cpu = cpuSeconds(host.processId()) - cpu0;
        const double elapsed = double(wall.elapsed()) / 1000;
        const double share = 100 * cpu / elapsed;
        const bool met = share <= 1.0;
        allMet = allMet && met;
        std::printf("%-10s %6.3f CPU s / %6.2f wall s = %5.2f %% of a core  %s\n", kind.name, cpu,
                    elapsed, share, met ? "(met)" : "(NOT met)");
        std::fflush(stdout);
        host.terminate();
        host.waitForFinished(30000);
    }
    std::printf("target <= 1%% of a core: %s\n", allMet ? "met for every kind" : "NOT met");
    return 0;
}
