/*
 * Opens, closes and probes the workstation's serial ports and TCP sockets, telling the kind of
 * connection apart with qobject_cast at run time. Each configure routine first closes the
 * connection through FechaPorta, which writes an open serial port's settings to PORT.INI. It then
 * applies either the parametrised values (AplicaTaxa, AplicaLinha) or the ones read back from that
 * file. It checks the device with PortaDisponivel and opens it through AbrePorta. A socket's
 * intended host and port are kept as dynamic properties so that warnings can name them, and
 * DetectaPortaBalanca probes candidate port names with TestaPortaSerial and records a found one in
 * the database.
 */
#include "port_routines.h"

#include "device_watch.h"
#include "packet_splitter.h"
#include "port_registry.h"
#include "serial_device.h"

#include "common/dialog_service.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QSerialPort>
#include <QSignalBlocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <exception>
#include <utility>

namespace {

// The warnings are translated when shown; what is sent to the devices or stored is never
// translated.
struct Textos {
    // Gives Textos a static tr() that uses the translation context "Perifericos", so every warning
    // text here is looked up under that one context.
    Q_DECLARE_TR_FUNCTIONS(Perifericos)
};

// Dynamic property names under which DefineEnderecoSocket stores the intended host and port;
// EnderecoSocket reads them back and falls back to the peer's values when they are unset.
const char* const PropriedadeHost = "pa_host";
const char* const PropriedadePorta = "pa_porta";

// Modal warning shown through the application's current DialogService, with an OK button only and
// the caption from captionAdvertencia.
void Advertencia(const QString& texto) {
    DialogService::current().messageBox(texto, captionAdvertencia(), DialogService::Warning,
                                        DialogService::Ok);
}

QString TextoPortaIndisponivel(const QString& porta) {
    return Textos::tr("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

void AdvertenciaDispositivoDesconhecido() {
    Advertencia(Textos::tr("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
}

// Runs `f` on the thread the object lives in: at once when that is this thread, else queued
// (dropped if the object is destroyed first).
template <class F> void NaThreadDoObjeto(QObject* objeto, F f) {
    // A queued call holds the lambda until the object's event loop runs it, so a caller on another
    // thread returns before the work is done and cannot assume the connection is already closed or
    // cleared.
    if (objeto->thread() == QThread::currentThread())
        f();
    else
        QMetaObject::invokeMethod(objeto, std::move(f), Qt::QueuedConnection);
}

bool SocketAtivo(const QAbstractSocket& socket) {
    return socket.state() != QAbstractSocket::UnconnectedState;
}

// The rate is set only when it matches a value listed for the device kind. For example, 115200 is
// taken for a scale but leaves a reader's rate unchanged, and so do 0 and any unlisted number.
void AplicaTaxa(QSerialPort& porta, qint32 taxa, bool leitor) {
    static const qint32 taxasLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};
    static const qint32 taxasBalanca[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
    if (leitor) {
        for (qint32 t : taxasLeitor) {
            if (t == taxa)
                porta.setBaudRate(taxa);
        }
    } else {
        for (qint32 t : taxasBalanca) {
            if (t == taxa)
                porta.setBaudRate(taxa);
        }
    }
}

// Data bits outside 5..8 keep the port's current setting. Any stop value other than exactly 1.0 or
// 1.5 selects two stop bits, and a parity not named in the switch selects space parity. A flow
// control value without a case leaves the port's flow control as it was.
void AplicaLinha(QSerialPort& porta, qint32 bitsDados, double bitsParada,
                 TParidadePeriferico paridade, TControleFluxo fluxo) {
    if (bitsDados >= 5 && bitsDados <= 8)
        porta.setDataBits(QSerialPort::DataBits(bitsDados));

    if (bitsParada == 1.0)
        porta.setStopBits(QSerialPort::OneStop);
    else if (bitsParada == 1.5)
        porta.setStopBits(QSerialPort::OneAndHalfStop);
    else
        porta.setStopBits(QSerialPort::TwoStop);

    switch (paridade) {
    case ppNenhum:
        porta.setParity(QSerialPort::NoParity);
        break;
    case ppPar:
        porta.setParity(QSerialPort::EvenParity);
        break;
    case ppImpar:
        porta.setParity(QSerialPort::OddParity);
        break;
    case ppMarca:
        porta.setParity(QSerialPort::MarkParity);
        break;
    default:
        porta.setParity(QSerialPort::SpaceParity);
        break;
    }

    switch (fluxo) {
    case cfNenhum:
        porta.setFlowControl(QSerialPort::NoFlowControl);
        break;
    case cfHardware:
        porta.setFlowControl(QSerialPort::HardwareControl);
        break;
    case cfSoftware:
        porta.setFlowControl(QSerialPort::SoftwareControl);
        break;
    }
}

// The port is registered with DeviceWatch before the open is tried. Both a failed open and a
// standard exception thrown from open or clear give false. After a successful open, clear() drops
// anything left in the port's buffers.
bool AbrePorta(QSerialPort& porta) {
    DeviceWatch::of(&porta);
    try {
        if (!porta.open(QIODevice::ReadWrite))
            return false;
        porta.clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// When Qt reports no temporary path, a fixed folder for the platform is used instead. The result
// of mkpath is not checked, so the folder named may not exist. Separators are converted at the
// end, so on Windows the returned path ends in a backslash.
QString PastaTemporaria() {
    const QString temporaria = QDir::tempPath();
    QString pasta;
    if (temporaria.isEmpty()) {
#ifdef Q_OS_WIN
        pasta = QStringLiteral("C:/TEMP/KORVA/");
#else
        pasta = QStringLiteral("/tmp/KORVA/");
#endif
    } else {
        pasta = QDir(temporaria).filePath(QStringLiteral("VORDANIX")) + QLatin1Char('/');
    }
    QDir().mkpath(pasta);
    return QDir::toNativeSeparators(pasta);
}

// A blank or whitespace-only name is refused without touching any device; otherwise the name goes
// through DispositivoPortaSerial before the test open.
bool PortaDisponivel(const QString& nomePorta) {
    if (nomePorta.trimmed().isEmpty())
        return false;
    // Opened exclusively and closed at once; a port another program or object holds fails.
    QSerialPort teste;
    teste.setPortName(DispositivoPortaSerial(nomePorta));
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    teste.close();
    return true;
}

void FechaPorta(QObject* conexao) {
    if (!conexao)
        return;
    if (auto* porta = qobject_cast<QSerialPort*>(conexao)) {
        // The isOpen check runs on the port's own thread, so a port already closed by then is left
        // alone. The settings are written while the port is still open, before clear and close.
        NaThreadDoObjeto(porta, [porta] {
            if (!porta->isOpen())
                return;
            GravaConfiguracaoPorta(porta, QString(), QLatin1String(NomeArquivoPortas));
            porta->clear();
            porta->close();
        });
    } else if (auto* socket = qobject_cast<QTcpSocket*>(conexao)) {
        NaThreadDoObjeto(socket, [socket] {
            // abort() resets the socket at once and discards pending data instead of waiting for a
            // graceful disconnect; only a socket that is not already unconnected is touched.
            if (SocketAtivo(*socket)) {
                socket->abort();
                socket->close();
            }
        });
    } else if (auto* servidor = qobject_cast<QTcpServer*>(conexao)) {
        NaThreadDoObjeto(servidor, [servidor] {
            if (!servidor->isListening())
                return;
            servidor->close();
            // Only client sockets that are still children of the server are found here and
            // aborted, after the server has stopped listening.
            const auto clientes = servidor->findChildren<QTcpSocket*>();
            for (QTcpSocket* cliente : clientes)
                cliente->abort();
        });
    }
}

void LimpaBuffersPorta(QObject* conexao) {
    auto* porta = qobject_cast<QSerialPort*>(conexao);
    if (!porta)
        return;
    NaThreadDoObjeto(porta, [porta] {
        if (porta->isOpen())
            porta->clear();
    });
}

// The connection is closed first, which for an open serial port stores its current settings in
// PORT.INI. With Parametrizado set, the port name and line settings come from `parametro`; without
// it, they are loaded back from that file in the working folder. The availability test opens and
// closes the device before AbrePorta opens it for real.
bool ConfiguraPortaBalanca(QObject* conexao, TParametrizacaoPeriferico parametro) {
    const QString pasta = PastaTemporaria();
    FechaPorta(conexao);

    if (auto* porta = qobject_cast<QSerialPort*>(conexao)) {
        if (parametro.Parametrizado) {
            DefinePortaSerial(*porta, parametro.PortaComunicacao);
            AplicaTaxa(*porta, parametro.BitsSegundos, false);
            AplicaLinha(*porta, parametro.BitsDados, parametro.BitsParada, parametro.Paridade,
                        parametro.ControleFluxo);
        } else {
            CarregaConfiguracaoPorta(*porta, pasta, QLatin1String(NomeArquivoPortas));
        }
        if (parametro.PortaComunicacao.isEmpty())
            return false;
        // A port that is missing or held elsewhere produces a warning naming the parametrised port
        // and gives false, and the port is left closed.
        if (!PortaDisponivel(parametro.PortaComunicacao)) {
            Advertencia(TextoPortaIndisponivel(parametro.PortaComunicacao));
            return false;
        }
        return AbrePorta(*porta);
    }

    if (auto* socket = qobject_cast<QTcpSocket*>(conexao)) {
        // The socket is reset, and the calling thread then sleeps for 250 ms before the new target
        // is set and the connection is started.
        socket->abort();
        QThread::msleep(250);
        // The TCP port is stored as a 16-bit number; read it unsigned so that ports above
        // 32767 keep their value.
        const quint16 portaIp = quint16(parametro.balancaIpPorta);
        DefineEnderecoSocket(*socket, parametro.balancaIP, portaIp);
        DeviceWatch::of(socket);
        QString erro;
        QHostAddress endereco;
        // A text that is not a literal IPv4 or IPv6 address is resolved by a blocking host lookup,
        // and its first address is used. A lookup error or an empty address list gives the
        // warning, and no connection is attempted.
        if (!endereco.setAddress(parametro.balancaIP)) {
            const QHostInfo info = QHostInfo::fromName(parametro.balancaIP);
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
                erro = info.errorString();
            else
                endereco = info.addresses().constFirst();
        }
        if (erro.isEmpty())
            socket->connectToHost(endereco, portaIp);
        else
            Advertencia(Textos::tr("Não foi possível abrir a porta de comunicação \"%1:%2\r%3")
                            .arg(parametro.balancaIP)
                            .arg(portaIp)
                            .arg(erro));
        // connectToHost only starts the connection, so false comes back even when it will succeed;
        // VerificaConexaoSocket is what waits for the result.
        return false;
    }

    AdvertenciaDispositivoDesconhecido();
    return false;
}

bool ConfiguraPortaLeitor(QObject* conexao, PacketSplitter* pacote,
                          TParametrizacaoPeriferico parametro) {
    const QString pasta = PastaTemporaria();
    FechaPorta(conexao);

    auto* porta = qobject_cast<QSerialPort*>(conexao);
    if (!porta) {
        AdvertenciaDispositivoDesconhecido();
        return false;
    }
    // Without Parametrizado, the name is taken from the settings just loaded into the port, so
    // availability is tested on the stored port. With Parametrizado, the reader's line settings
    // are applied only after the named port has proved available.
    QString nome = parametro.PortaComunicacaoLeitor;
    if (!parametro.Parametrizado) {
        CarregaConfiguracaoPorta(*porta, pasta, QLatin1String(NomeArquivoPortas));
        nome = NomePortaSerial(*porta);
    }
    if (!PortaDisponivel(nome)) {
        Advertencia(TextoPortaIndisponivel(nome));
        return false;
    }
    if (parametro.Parametrizado) {
        DefinePortaSerial(*porta, nome);
        AplicaTaxa(*porta, parametro.BitsSegundosLeitor, true);
        AplicaLinha(*porta, parametro.BitsDadosLeitor, parametro.BitsParadaLeitor,
                    parametro.ParidadeLeitor, parametro.ControleFluxoLeitor);
    }
    // The splitter gets the port and its start and end texts before the port is opened; a null
    // splitter is skipped and the port still opens.
    if (pacote) {
        pacote->SetComPort(porta);
        pacote->SetTextoInicio(parametro.StringInicioLeitor);
        pacote->SetTextoFim(parametro.StringFimLeitor);
    }
    return AbrePorta(*porta);
}

void DefineEnderecoSocket(QTcpSocket& socket, const QString& host, quint16 porta) {
    socket.setProperty(PropriedadeHost, host);
    socket.setProperty(PropriedadePorta, porta);
}

bool VerificaConexaoSocket(QTcpSocket* socket) {
    if (!socket)
        return false;
    // Two pauses of 300 ms in which pending events (the connection's among them) are handled.
    for (int i = 0; i < 2 && socket->state() != QAbstractSocket::ConnectedState; ++i) {
        QEventLoop espera;
        QTimer::singleShot(300, &espera, &QEventLoop::quit);
        const auto conectado =
            QObject::connect(socket, &QAbstractSocket::connected, &espera, &QEventLoop::quit);
        espera.exec();
        QObject::disconnect(conectado);
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    Advertencia(TextoPortaIndisponivel(EnderecoSocket(*socket)));
    return false;
}

QString EnderecoSocket(const QTcpSocket& socket) {
    const QVariant host = socket.property(PropriedadeHost);
    const QVariant porta = socket.property(PropriedadePorta);
    // For example, the host "scale" and the port 4001 give "scale:4001". A property that was never
    // set is replaced by the peer's name or port.
    return (host.isValid() ? host.toString() : socket.peerName()) + QLatin1Char(':') +
           QString::number(porta.isValid() ? porta.toUInt() : socket.peerPort());
}

QString TestaPortaSerial(QSerialPort* porta, const QString& nomePorta) {
    if (!porta)
        return {};
    // The port is closed and renamed before the probe, and its signals stay blocked until the
    // function returns. On success it stays open under the new name.
    porta->close();
    DefinePortaSerial(*porta, nomePorta);
    DeviceWatch::of(porta);
    // The probe reads the port itself: a packet splitter bound to it must not take the text.
    const QSignalBlocker bloqueio(porta);
    if (!porta->open(QIODevice::ReadWrite))
        return {};
    QByteArray lido;
    // Up to 31 rounds, each with a wait of at most 4 ms that is skipped when bytes are already
    // available. The loop stops at the first non-empty read of up to 1024 bytes, which is decoded
    // as Latin-1.
    for (int i = 0; i < 31 && lido.isEmpty(); ++i) {
        if (porta->bytesAvailable() == 0)
            porta->waitForReadyRead(4);
        lido = porta->read(1024);
    }
    return QString::fromLatin1(lido);
}

void DetectaPortaBalanca(TParametrizacaoPeriferico parametro, QSerialPort* porta) {
    if (parametro.detectar_porta_serial != 1 || !porta)
        return;
    // The port's current name is tried first; only if it gives nothing are COM1 to COM20 tried in
    // order, stopping at the first that receives text. The port keeps the last name probed and is
    // open when that name could be opened.
    QString recebido = TestaPortaSerial(porta, NomePortaSerial(*porta));
    QString encontrada;
    for (int n = 1; recebido.isEmpty() && n <= 20; ++n) {
        const QString nome = QStringLiteral("COM%1").arg(n);
        recebido = TestaPortaSerial(porta, nome);
        if (!recebido.isEmpty())
            encontrada = nome;
    }
    if (recebido.isEmpty()) {
        DialogService::current().messageBox(
            Textos::tr("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                       "conectada na Estação de Trabalho!!"),
            Textos::tr("Aviso"), DialogService::Warning, DialogService::Ok);
        return;
    }
    // A hit on the current name leaves `encontrada` empty, so nothing is saved. A COM name equal
    // to the parametrised one is not saved either.
    if (!encontrada.isEmpty() && encontrada != parametro.PortaComunicacao)
        GravaPortaSerialBalanca(parametro, encontrada);
}

void GravaPortaSerialBalanca(TParametrizacaoPeriferico parametro, const QString& nomePorta) {
    if (nomePorta.trimmed().isEmpty())
        return;
    db::Query q(QStringLiteral("data_base"));
    q.SetSQL(QStringLiteral("BEGIN\n"
                            "  korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
                            ":p_id_parametro_balanca_item, :p_porta);\n"
                            "END;"));
    q.ParamByName(QStringLiteral("p_id_parametro_balanca_item"))
        .SetAsFloat(parametro.id_parametro_balanca_item.toDouble());
    q.ParamByName(QStringLiteral("p_porta")).SetAsString(nomePorta);
    q.ExecSQL();
}
