#pragma once

#include "peripheral_parameters.h"
#include "reception_buffers.h"
#include "scale_frame_parser.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

class PacketSplitter;
class QTcpSocket;

// Weighing of the acquisition thread: the frame parser the thread owns, the weighing-in-progress
// switch and the last weight read. The thread keeps one instance for its whole life and calls
// LeituraGenerica from its reading loop; the main thread only switches the weighing off.
class LeituraPeso {
public:
    // The scale's frame parser; never reset between weighings.
    TBalanca objBalanca;
    // The last weight read, in the scale's unit. Written by the acquisition thread only.
    double Peso_Gravar = 0;

    bool pesagemAtiva() const { return ativa_.load(); }
    // Switching the weighing off also ends a wait of LeituraGenerica at once.
    void SetPesagemAtiva(bool ativa);

    // The weight of the frame `vString` as text with the library's decimal separator (for
    // example "1,234"), the previous weight when the parser rejects the frame, or empty when no
    // weighing is in progress. Waits TempoEspera milliseconds before parsing. An error is shown
    // as "Erro na Rotina de Pesagem Genérica. Erro:" and its message, with an empty result.
    QString LeituraGenerica(const QString& vString, qint32 TempoEspera);

    // One pass of the reading loop for a serial scale: the stored packet, trimmed, is parsed when
    // not empty and its weight replaces `leitura`.
    void PassoBalancaSerial(const QString& pacote, qint32 TempoEspera, QString& leitura);
    // One pass for a network scale: what the socket received since the last pass goes through
    // the stream assembler. A frame just completed is parsed and its weight replaces `leitura`
    // (true is returned); a buffer holding a frame's length without a start character empties
    // `leitura`; while no frame is complete `leitura` stays as it was.
    bool PassoBalancaRede(const QString& recebido, qint32 TempoEspera, QString& leitura);

private:
    std::atomic<bool> ativa_{false};
    std::mutex esperaMutex_;
    std::condition_variable espera_;
};

// The parser's settings from the station's record, as the acquisition thread applies them when
// the scale routine is the generic one ("G").
void ConfiguraBalancaGenerica(TBalanca& balanca, const TParametrizacaoPeriferico& parametro);

// Binds the scale's packet splitter: start text the character CaracterInicio, stop text the
// character CaracterFim (each empty when its code is 0).
void ConfiguraPacoteBalanca(PacketSplitter& pacote, const TParametrizacaoPeriferico& parametro);

// The console's receive handlers. The serial scale's packet is stored trimmed of blanks and
// control characters, replacing the previous one; what the network scale's socket received is
// added, as 8-bit text, to what the reading loop has not taken yet.
void DataPacketBalancaPacket(BuffersRecepcao& buffers, const QString& pacote);
void ssClientBalancaRead(BuffersRecepcao& buffers, QTcpSocket& socket);
