#pragma once

#include <QObject>
#include <QString>

// Watches a connection that the port routines open (the scale's or the reader's serial port, the
// network scale's client socket) for the loss of its device: a serial device unplugged or
// switched off, a pseudo-terminal whose other side closed, a network scale that drops the
// connection.
//
// A serial port is closed at its first read, write or resource error while it is open. A
// device that hangs up stays readable while every read gives 0 bytes; left open, the port would
// keep the event loop busy reporting read errors. A socket closes itself when its peer goes; the
// watch notices the error of a connected socket.
//
// Each loss is said once, as a warning box through DialogService (caption ".:: Advertência
// ::.") naming the port, and deviceLost is emitted; both are queued to the event loop, after the
// port was closed. The connection stays closed: the caller's next ConfiguraPortaBalanca or
// ConfiguraPortaLeitor opens it again once the device is back, and the watch goes on.
// Closing a connection on purpose (FechaPorta, close, abort) is no loss.
class DeviceWatch : public QObject {
    Q_OBJECT

public:
    // The watch of a QSerialPort or a QTcpSocket, created as the connection's child on first use;
    // nullptr for anything else. Lives in the connection's thread.
    static DeviceWatch* of(QObject* conexao);

signals:
    // The device of the connection was lost; `porta` is the port the warning names (COM3, or
    // host:port for a socket).
    void deviceLost(const QString& porta);

private:
    explicit DeviceWatch(QObject* conexao);
    void Perdida(const QString& porta);

    // A client socket: connected and not yet closed, so that an error is a loss.
    bool socketConectado_ = false;
};
