#pragma once

#include <QString>

class QObject;
class QSerialPort;

// PORT.INI: the basic settings of the serial port closed last, in a section named after the
// port object's name. Keys and value texts are those an installation's existing file uses:
//   Port=COM3
//   BaudRate=9600            (110 ... 256000, or Custom with CustomBaudRate=<integer>)
//   StopBits=1               (1, 1.5, 2)
//   DataBits=8               (5, 6, 7, 8)
//   Parity=None              (None, Odd, Even, Mark, Space)
//   FlowControl=None         (Hardware, Software, None, Custom)
// Other sections and keys of the file are kept as they are.

inline constexpr const char* NomeArquivoPortas = "PORT.INI";

// Stores the basic settings of `conexao` when it is a serial port, into `pasta` + `arquivo`
// (`pasta` empty: the working folder). Any failure is ignored.
void GravaConfiguracaoPorta(QObject* conexao, const QString& pasta, const QString& arquivo);

// Loads the basic settings stored for the port's section; keys that are missing or hold an
// unknown value leave the port's setting as it is. Returns false when the file cannot be read.
bool CarregaConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo);
