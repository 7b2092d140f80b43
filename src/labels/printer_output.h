#pragma once

#include "common/app_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// The output channels of a finished label text.
//
// The port text chooses the channel (EnviaImpressora):
//   "GENERIC" (any letter case)  a raw job on the spooler, to the first printer whose name holds
//                                "Generic" (ImprimeSpoolRaw)
//   "TSPRN" (exactly)            text lines on the process's current printer
//   "tcp://HOST:PORT"            the text sent raw to a network label printer (port 9100 by
//                                convention), with a connect and a write time-out
//   "png:FOLDER"                 the label drawn as a numbered PNG, with its ZPL beside it
//                                (etiqueta_000001.png, etiqueta_000001.zpl, ...)
//   anything else                opened as a file or device for writing (created or truncated):
//                                a device such as /dev/usb/lp0 or LPT1, a shared printer path, a
//                                plain file
// The text goes as UTF-8 followed by CR LF (the spooler job: with no line end added).

// Sends one label text to a port. A text made of blanks only is not sent. Any failure to open
// or write the channel throws AppError "Problemas ao abrir conexão com a porta <port> da
// impressora !". `unicode` is accepted and has no effect.
void EnviaImpressora(const QString& texto, const QString& porta, bool unicode = true);

// A port channel that failed, and at which step: opening it, writing to it or closing it.
class FalhaCanalImpressora : public AppError {
public:
    enum Etapa { Abertura, Escrita, Fechamento };
    FalhaCanalImpressora(Etapa etapa, const QString& porta)
        : AppError(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                   QStringLiteral(" da impressora !")),
          etapa_(etapa) {}
    Etapa etapa() const { return etapa_; }

private:
    Etapa etapa_;
};

// Sends bytes as they are, followed by CR LF, to a port that is a byte channel: "tcp://HOST:PORT",
// "png:FOLDER" or a file or device. Throws FalhaCanalImpressora naming the failed step.
void EnviaBytesPorta(const QByteArray& dados, const QString& porta);

// Submits the text as a raw job to the first installed printer whose upper-cased name holds the
// upper-cased `parteNome`; that printer becomes the process's current printer (when none
// matches, the job goes to the current printer). Never fails visibly: a missing printer or a
// refused job prints nothing and says nothing. On Linux the spooler is CUPS (the server of
// CUPS_SERVER or the client's configuration).
void ImprimeSpoolRaw(const QString& parteNome, const QString& texto);
// The same with the job's bytes as they are (no conversion).
void ImprimeSpoolRaw(const QString& parteNome, const QByteArray& dados);

// Hands a file to the spooler as a job of the named printer (empty: the current printer,
// ImpressoraAtual). The result names the step that failed, with the system's error code (CUPS's
// IPP status on Linux, the last Windows error there); `etapa` Agendado and `codigo` 0 when the
// job was scheduled.
struct ResultadoSpoolArquivo {
    enum Etapa {
        Agendado,
        ImpressoraNaoLocalizada,
        FalhaAdicionar,
        FalhaTransferir,
        FalhaEscalonar
    };
    Etapa etapa = Agendado;
    int codigo = 0;
};
ResultadoSpoolArquivo EnviaArquivoSpooler(const QString& impressora, const QString& arquivo);

// The process's current printer: the one ImprimeSpoolRaw selected last, else the spooler's
// default printer (empty when there is none).
QString ImpressoraAtual();

// The "TSPRN" channel: prints text lines on the named printer (empty: the default printer) and
// throws on failure. The library's windows layer installs one (Qt's printing); without one the
// channel cannot be opened.
using CanalTextoImpressora =
    std::function<void(const QString& impressora, const QStringList& linhas)>;
void InstalaCanalTextoImpressora(CanalTextoImpressora canal);

// Time-outs of a "tcp://" port.
inline constexpr std::chrono::milliseconds TempoConexaoImpressoraRede{3000};
inline constexpr std::chrono::milliseconds TempoEscritaImpressoraRede{5000};
