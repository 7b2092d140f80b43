#pragma once

// A "Torfresma" line end to end, played from a benchmark: erp-host runs the plug-in on a demo
// plant, started on line 1, whose console listens for the supplier; the benchmark is the
// supplier, a client on the loopback address that sends a reading text and waits for its answer
// ("200: Transação OK" or "400: " and the error's text, in Windows-1252, without a terminator).

#include "common/windows1252.h"
#include "demo_plant.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// A free TCP port of the loopback address.
inline quint16 PortaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Resident memory of a process in kB (VmRSS of /proc/PID/status), -1 when unknown.
inline qint64 MemoriaResidenteKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// erp-host on the plant (closed here first), started on line 1, which listens on `porta`.
// Its standard error (the boxes of an unattended run) goes to ours. SIGTERM ends it.
class HostTorfresma {
public:
    HostTorfresma(const QString& erpHost, PlantaDemo& planta, quint16 porta) {
        planta.Exec(QStringLiteral("update korva_pcp.linha_producao set port_automatizacao = :p "
                                   "where id_linha_producao = 1"),
                    {{QStringLiteral("p"), porta}});
        planta.Fecha();
        processo_.setProcessEnvironment(planta.AmbienteDoHost());
        processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo_.setStandardOutputFile(QProcess::nullDevice());
        processo_.start(erpHost,
                        {QStringLiteral("--db"), planta.Arquivo(), QStringLiteral("--start"),
                         QStringLiteral("1"), QStringLiteral("--unattended")});
        processo_.waitForStarted();
    }
    ~HostTorfresma() { Encerra(); }
    HostTorfresma(const HostTorfresma&) = delete;
    HostTorfresma& operator=(const HostTorfresma&) = delete;

    bool Rodando() const { return processo_.state() == QProcess::Running; }
    qint64 Pid() const { return processo_.processId(); }
    // SIGTERM and the end; true for a clean end (status 0).
    bool Encerra() {
        if (processo_.state() == QProcess::NotRunning)
            return processo_.exitStatus() == QProcess::NormalExit && processo_.exitCode() == 0;
        processo_.terminate();
        if (!processo_.waitForFinished(60000)) {
            processo_.kill();
            processo_.waitForFinished(10000);
            return false;
        }
        return processo_.exitStatus() == QProcess::NormalExit && processo_.exitCode() == 0;
    }

private:
    QProcess processo_;
};

// The supplier's equipment of a "Torfresma" line: one connection to the console.
class FornecedorTorfresma {
public:
    // Connects to the console on 127.0.0.1:`porta`, trying again until `prazoMs` (the console
    // listens once erp-host has opened it and started the line).
    bool Conecta(quint16 porta, int prazoMs) {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < prazoMs) {
            socket_.connectToHost(QHostAddress::LocalHost, porta);
            if (socket_.waitForConnected(1000))
                return true;
            socket_.abort();
            QThread::msleep(200);
        }
        return false;
    }

    // Sends a reading and waits for its answer: the bytes that arrive until they are as long
    // as `esperada` (the answer expected, which has no terminator) or, once something came,
    // the line stays quiet for 200 ms; nothing within `prazoMs` gives an empty text.
    QString Envia(const QString& leitura, const QString& esperada, int prazoMs = 10000) {
        socket_.write(ParaWindows1252(leitura));
        socket_.flush();
        QByteArray recebido;
        const qsizetype tamanho = ParaWindows1252(esperada).size();
        QElapsedTimer relogio;
        relogio.start();
        while (recebido.size() < tamanho) {
            const int espera = recebido.isEmpty() ? int(prazoMs - relogio.elapsed()) : 200;
            if (espera <= 0 || !socket_.waitForReadyRead(espera))
                break;
            recebido += socket_.readAll();
        }
        return DeWindows1252(recebido);
    }

    bool Conectado() const { return socket_.state() == QAbstractSocket::ConnectedState; }

private:
    QTcpSocket socket_;
};
