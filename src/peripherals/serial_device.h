#pragma once

#include <QString>

class QSerialPort;

// Serial port names. The plant database stores Windows names (COM3). Elsewhere a name COMn is
// mapped to a device path through an installation setting: the device prefix, to which n - 1 is
// appended (default /dev/ttyS, so COM1 is /dev/ttyS0). The prefix is the key
// "perifericos/prefixoPortaSerial" of the installation's settings; the environment variable
// PA_SERIAL_DEVICE_PREFIX overrides it, and DefinePrefixoDispositivoSerial overrides both. A name
// that is already a device path is used as it is.

QString PrefixoDispositivoSerial();
// An empty prefix restores the installation's setting.
void DefinePrefixoDispositivoSerial(const QString& prefixo);

// The device a port name refers to (on Windows: \\.\ and the name).
QString DispositivoPortaSerial(const QString& nome);

// The port name as the plant knows it (COM3), kept beside the device path that the serial port
// object opens. NomePortaSerial falls back to the object's own port name.
void DefinePortaSerial(QSerialPort& porta, const QString& nome);
QString NomePortaSerial(const QSerialPort& porta);
