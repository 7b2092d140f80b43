#pragma once

#include "modbus_server.h"
#include "readings.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

// What can go wrong on a line, injected every --fault-every readings.
enum class Falha {
    Nenhuma,
    Malformada,     // a message of the wrong layout
    NaoLida,        // the supplier reports that it could not read the pre-label
    Desconexao,     // the connection is closed, then the reading goes on a new one
    BalancaMorta,   // the scale does not answer
    CLPSome,        // the PLC goes away for a while and comes back
    BytesAleatorios // random bytes instead of the message
};

QString NomeFalha(Falha f);
// The faults a mode (torfresma, aplipack, asuan, serial) knows.
QVector<Falha> FalhasDoModo(const QString& modo);
// Parses a kind's name (malformed, no-read, disconnect, dead-scale, plc-vanish, random-bytes).
bool FalhaDoNome(const QString& nome, Falha* f);

struct OpcoesSimulador {
    QVector<Leitura> leituras;
    int quantidade = 0; // readings to send (cycling through the list)
    int intervaloMs = 1000;
    int falhaACada = 0; // 0: no faults
    QVector<Falha> falhas;
    QString host = QStringLiteral("127.0.0.1");
    int porta = 0;
    int esperaRespostaMs = 15000; // Torfresma answers, the Asuan handshake
    int esperaConexaoMs = 30000;  // Torfresma: connecting to the console
    quint32 semente = 1;
    // Asuan
    int registradorDTR = 99;
    int registradorDSR = 98;
    int registradorDados = 0;
    int ausenciaCLPMs = 2000;
    // serial
    QString prefixoLinks;
    int portaBalancaRede = 0;
    int pesagemMs = 3500;
    int quadroMs = 100;
};

// The common course of a simulation: the readings in order, the faults in their turn, a line
// per event on standard output and a summary at the end (finished() then).
class Simulador : public QObject {
    Q_OBJECT

public:
    Simulador(const OpcoesSimulador& opcoes, QTextStream& saida);

    // Starts; false (with a message on standard error) when the line's side cannot be set up.
    virtual bool Inicia() = 0;
    // Prints the summary and ends.
    void Encerra();

    int Enviadas() const { return enviadas_; }
    int Respostas() const { return respostas_; }
    // 0, or 1 after a failure that ended the simulation.
    int CodigoSaida() const { return codigoSaida_; }

signals:
    void finished();

protected:
    // Starts the next step (or ends after the last one): Envia with its reading and fault.
    void Proximo();
    // Calls Proximo after the interval.
    void ProximoDepoisDoIntervalo();
    virtual void Envia(const Leitura& leitura, Falha falha) = 0;

    void Registra(const QString& linha);
    void Enviou(const QString& descricao, Falha falha);
    void Respondeu(const QString& linha);
    QByteArray BytesAleatorios(int quantos);
    // Reports a failure on standard error and ends.
    void Falhou(const QString& mensagem);

    const OpcoesSimulador o;
    QTimer intervalo_;

private:
    QTextStream& saida_;
    QRandomGenerator aleatorio_;
    int passo_ = 0;
    int falhasInjetadas_ = 0;
    int enviadas_ = 0;
    int respostas_ = 0;
    int codigoSaida_ = 0;
    bool encerrado_ = false;
};

// Torfresma: connects to the console's server socket, sends reading texts and prints the
// answers ("200: ..." / "400: ...", Windows-1252, no terminator).
class SimuladorTorfresma : public Simulador {
    Q_OBJECT
public:
    using Simulador::Simulador;
    bool Inicia() override;

protected:
    void Envia(const Leitura& leitura, Falha falha) override;

private:
    void Conecta();
    void Chegou();
    void EnviaTexto(const QByteArray& bytes, const QString& descricao, Falha falha);

    QTcpSocket* socket_ = nullptr;
    QTimer espera_;   // for the answer
    QTimer silencio_; // the end of an answer
    QElapsedTimer desdeInicio_;
    QString ultima_;
    QByteArray pendente_;
    QByteArray aEnviar_;
    QString descricaoAEnviar_;
    Falha falhaAEnviar_ = Falha::Nenhuma;
    bool aguardando_ = false;
    bool conectouAntes_ = false;
    bool desconectando_ = false;
    int naoLidas_ = 0;
    int balancaMorta_ = 0;
};

// Aplipack: listens for the console and sends it Aplipack messages (no answers come back).
class SimuladorAplipack : public Simulador {
    Q_OBJECT
public:
    using Simulador::Simulador;
    bool Inicia() override;

protected:
    void Envia(const Leitura& leitura, Falha falha) override;

private:
    void NovoCliente();

    QTcpServer* servidor_ = nullptr;
    QPointer<QTcpSocket> cliente_;
    bool esperandoCliente_ = false;
    Leitura pendente_;
    bool temPendente_ = false;
};

// Asuan: a PLC on Modbus TCP. Places a reading's character codes in the data registers, raises
// DTR, waits until the system writes DSR and DTR back to 0, then waits for DSR = 1 (ready).
class SimuladorAsuan : public Simulador {
    Q_OBJECT
public:
    using Simulador::Simulador;
    ~SimuladorAsuan() override;
    bool Inicia() override;

protected:
    void Envia(const Leitura& leitura, Falha falha) override;

private:
    enum class Estado { EsperaPronto, EsperaLeitura, Parado };
    void Verifica();
    void Coloca();

    std::unique_ptr<ModbusServer> plc_;
    Estado estado_ = Estado::Parado;
    QVector<quint16> codigos_;
    QString descricao_;
    Falha falha_ = Falha::Nenhuma;
    QTimer espera_;
};

// Serial: a barcode reader and a scale on pseudo-terminals (and the scale on the network when
// asked). Per reading the scale shows the box's weight and the reader sends its barcode + CR.
class SimuladorSerial : public Simulador {
    Q_OBJECT
public:
    using Simulador::Simulador;
    ~SimuladorSerial() override;
    bool Inicia() override;

protected:
    void Envia(const Leitura& leitura, Falha falha) override;

private:
    struct Terminal {
        int mestre = -1;
        int escravo = -1;
        QString dispositivo;
        QSocketNotifier* leitura = nullptr;
    };
    bool Abre(Terminal& t);
    void Escreve(const Terminal& t, const QByteArray& bytes);
    void Quadro();
    void FimDaPesagem();

    Terminal leitor_;
    Terminal balanca_;
    QStringList links_;
    QTcpServer* balancaRede_ = nullptr;
    QTimer quadros_;
    QTimer pesagem_;
    double gramas_ = 0;
    bool balancaMuda_ = false;
};

// The simulator of a mode (one of FalhasDoModo's).
std::unique_ptr<Simulador> CriaSimulador(const QString& modo, const OpcoesSimulador& opcoes,
                                         QTextStream& saida);
