#pragma once

#include <QString>
#include <QVariant>

class PacketSplitter;
class QObject;
class QTcpServer;
class QTcpSocket;

namespace db {
class Query;
}

// What an acquisition thread needs of the console that started it. The console implements it;
// the thread never reaches into a window.
//
// Monitoragem, MostraSituacao and AtualizaGrade may be called from the thread: the console
// queues the changes of its window to the main thread and never makes the caller wait. The
// others are called on the main thread, by the thread's set-up (its constructor) and its queued
// methods.
class ConsoleDaLinha {
public:
    virtual ~ConsoleDaLinha() = default;

    // A line of the monitor log (when monitoring is on).
    virtual void Monitoragem(const QString& FMsg) = 0;
    // The run's status text (the console's status field). `texto` is one of the status texts
    // the console knows untranslated (QT_TR_NOOP); it is shown in the active language.
    virtual void MostraSituacao(const char* texto) = 0;
    // Refreshes the grid of readings.
    virtual void AtualizaGrade() = 0;

    // Main thread only, from here on.

    // Brings the console to its stopped state.
    virtual void ParaProcesso() = 0;
    // Clears the monitor log.
    virtual void LimpaMonitor() = 0;
    // The statement the console carries under that name, which the thread copies.
    virtual const db::Query& ModeloDeConsulta(const QString& nome) = 0;
    // The owner of the connections a run creates (the console).
    virtual QObject* DonoDasConexoes() = 0;
    // Give a connection of the run the console's receive (and error) handlers.
    virtual void LigaDataPacketLeitor(PacketSplitter* pacote) = 0;
    virtual void LigaDataPacketBalanca(PacketSplitter* pacote) = 0;
    virtual void LigassClientBalanca(QTcpSocket* socket) = 0;
    virtual void LigassClientAutomatizacao(QTcpSocket* socket) = 0;
    virtual void LigassServerAutomatizacao(QTcpServer* servidor) = 0;
    // The lines of a socket supplier ("Aplipack" or "Torfresma") for the pseudo-line of all
    // lines: false when there is none, else the first one's host and port.
    virtual bool PrimeiraLinhaDoFornecedor(const QString& fornecedor, QString& host,
                                           int& porta) = 0;
    // The station's PLC tag names (reopens the console's PLC parameters for the company and the
    // workstation); an empty row gives empty names.
    struct TagsPLC {
        QString servidor, identificador, leitura, escrita;
    };
    virtual TagsPLC ParametrosPLC(const QVariant& empresa, const QString& estacao) = 0;
};
