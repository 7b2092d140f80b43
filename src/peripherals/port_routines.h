#pragma once

#include "peripheral_parameters.h"

#include <QString>

class QObject;
class QSerialPort;
class QTcpSocket;
class PacketSplitter;

// Opening and closing of the workstation's connections: the scale's serial port or network
// socket, the barcode reader's serial port with its packet splitter, and the line suppliers'
// sockets. A "connection" is a QSerialPort, a QTcpSocket or a QTcpServer, told apart at run
// time. Failures are reported by the result and a warning box (caption ".:: Advertência ::.")
// through the library's DialogService. The serial ports and the scale's socket these routines
// open are watched for the loss of their device (DeviceWatch, device_watch.h): a lost device's
// port is closed, the loss is said once, and the next configuration opens it again.

// The program's working folder: the temporary folder followed by VORDANIX, with a trailing
// separator; created when missing.
QString PastaTemporaria();

// True when the serial device of the port name exists and can be opened now (not in use).
bool PortaDisponivel(const QString& nomePorta);

// Closes any connection. A connected serial port first has its settings stored in PORT.INI and
// its buffers cleared; a socket or server is disconnected and closed (a server's accepted
// connections too). Called from a thread other than the connection's, the closing is queued to
// the connection's thread. Anything else, or a connection that is not open: nothing.
void FechaPorta(QObject* conexao);

// Clears the input and output buffers of a connected serial port (queued to its thread when
// called from another one). Anything else: nothing.
void LimpaBuffersPorta(QObject* conexao);

// Opens the scale's serial port as parametrised (true when opened), or starts the connection of
// its client socket to balancaIP:balancaIpPorta (always false; see VerificaConexaoSocket).
bool ConfiguraPortaBalanca(QObject* conexao, TParametrizacaoPeriferico parametro);

// Opens the reader's serial port and binds the packet splitter with the reader's start and
// stop texts. True when the port was opened.
bool ConfiguraPortaLeitor(QObject* conexao, PacketSplitter* pacote,
                          TParametrizacaoPeriferico parametro);

// Host and port a client socket is meant to reach (what VerificaConexaoSocket names).
void DefineEnderecoSocket(QTcpSocket& socket, const QString& host, quint16 porta);

// Lets the socket's connection proceed for up to 600 ms; true when it is connected, otherwise a
// warning naming host and port.
bool VerificaConexaoSocket(QTcpSocket* socket);

// "host:port" of a client socket: the address DefineEnderecoSocket gave it, else its peer's.
QString EnderecoSocket(const QTcpSocket& socket);

// Opens the port under `nomePorta` and returns the first text it receives within about 124 ms
// (31 short waits), or empty when nothing arrives or the port cannot be opened. The port stays
// open when it could be opened.
QString TestaPortaSerial(QSerialPort* porta, const QString& nomePorta);

// When the parametrisation asks for it (detectar_porta_serial = 1), finds the port the scale
// sends on: the port's current name first, then COM1 to COM20. A port found other than the
// parametrised one is saved for the scale item; none found gives a warning.
void DetectaPortaBalanca(TParametrizacaoPeriferico parametro, QSerialPort* porta);

// Saves `nomePorta` as the serial port of the scale item id_parametro_balanca_item. Database
// errors reach the caller.
void GravaPortaSerialBalanca(TParametrizacaoPeriferico parametro, const QString& nomePorta);
