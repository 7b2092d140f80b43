#include "device_watch.h"

#include "port_routines.h"
#include "serial_device.h"

#include "common/dialog_service.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

struct Textos {
    Q_DECLARE_TR_FUNCTIONS(Perifericos)
};

const char* const NomeDoVigia = "pa_vigiaDispositivo";

// Whether the device of an open port reports a hang-up or an error. A read error also comes
// when the port's buffers were cleared between the device announcing data and the read (the
// read finds nothing to take); the device is still there then.
bool DispositivoDesligado(const QSerialPort& porta) {
#ifdef Q_OS_UNIX
    pollfd estado{int(porta.handle()), POLLIN, 0};
    if (::poll(&estado, 1, 0) < 0)
        return true;
    return (estado.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(porta);
    return true;
#endif
}

// Errors of an open serial port that mean its device is gone: a hang-up (Qt reports a read of
// 0 bytes on a readable port as a read error), an unplugged adapter (resource error), or a
// failed read or write. Time-outs of the wait functions, settings the device does not support
// and the like leave the port as it is.
bool PerdaSerial(QSerialPort::SerialPortError erro) {
    switch (erro) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
        return true;
    default:
        return false;
    }
}

// Errors of a connected socket that are no loss: the time-outs of the wait functions.
bool PerdaSocket(QAbstractSocket::SocketError erro) {
    return erro != QAbstractSocket::SocketTimeoutError && erro != QAbstractSocket::TemporaryError;
}

} // namespace

DeviceWatch* DeviceWatch::of(QObject* conexao) {
    if (!qobject_cast<QSerialPort*>(conexao) && !qobject_cast<QTcpSocket*>(conexao))
        return nullptr;
    auto* vigia =
        conexao->findChild<DeviceWatch*>(QLatin1String(NomeDoVigia), Qt::FindDirectChildrenOnly);
    return vigia ? vigia : new DeviceWatch(conexao);
}

DeviceWatch::DeviceWatch(QObject* conexao) : QObject(conexao) {
    setObjectName(QLatin1String(NomeDoVigia));
    if (auto* porta = qobject_cast<QSerialPort*>(conexao)) {
        connect(porta, &QSerialPort::errorOccurred, this,
                [this, porta](QSerialPort::SerialPortError erro) {
                    if (!porta->isOpen() || !PerdaSerial(erro))
                        return;
                    if (erro == QSerialPort::ReadError && !DispositivoDesligado(*porta)) {
                        porta->clearError();
                        return;
                    }
                    // Closed at once: a hung-up device would report the next error at the
                    // next turn of the event loop.
                    porta->close();
                    Perdida(NomePortaSerial(*porta));
                });
    } else if (auto* socket = qobject_cast<QTcpSocket*>(conexao)) {
        socketConectado_ = socket->state() == QAbstractSocket::ConnectedState;
        connect(socket, &QAbstractSocket::connected, this, [this] { socketConectado_ = true; });
        connect(socket, &QAbstractSocket::disconnected, this, [this] { socketConectado_ = false; });
        // The peer's close or a broken connection comes as an error before the socket closes
        // itself; an abort of ours closes it without any error.
        connect(socket, &QAbstractSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError erro) {
                    if (!socketConectado_ || !PerdaSocket(erro))
                        return;
                    socketConectado_ = false;
                    Perdida(EnderecoSocket(*socket));
                });
    }
}

void DeviceWatch::Perdida(const QString& porta) {
    // Queued: the warning box may run an event loop of its own, which must not start inside the
    // connection's error handling.
    QMetaObject::invokeMethod(
        this,
        [this, porta] {
            // A socket the error left open is closed here, unless it connected again since.
            auto* socket = qobject_cast<QTcpSocket*>(parent());
            if (socket && !socketConectado_ &&
                (socket->state() == QAbstractSocket::ConnectedState ||
                 socket->state() == QAbstractSocket::ClosingState))
                socket->abort();
            DialogService::current().messageBox(
                Textos::tr("A comunicação com o dispositivo da porta \"%1\" foi interrompida e a "
                           "porta foi fechada.\rVerifique se o dispositivo está ligado e "
                           "conectado na Estação de Trabalho.")
                    .arg(porta),
                captionAdvertencia(), DialogService::Warning, DialogService::Ok);
            emit deviceLost(porta);
        },
        Qt::QueuedConnection);
}
