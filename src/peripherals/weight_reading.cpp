/*
 * Runs one weighing step of the acquisition thread. It optionally waits, passes a frame to the
 * TBalanca parser it owns, checks that the weight fits in a double, and formats it with the
 * library's number format. The serial pass trims a stored packet and parses it. The network pass
 * first runs received chunks through the parser's stream assembler and parses only frames that are
 * complete. The other thread interacts only through SetPesagemAtiva, which changes ativa_ under
 * esperaMutex_ and wakes any wait. Free functions copy the station's settings into the parser and
 * the packet splitter, and store incoming data in the reception buffers.
 */
#include "weight_reading.h"

#include "packet_splitter.h"
#include "text_routines.h"

#include "common/dialog_service.h"
#include "db/datetime.h"
#include "db/format.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

// The error box is translated when shown; the weight sent on is never.
struct Textos {
    // Provides Textos::tr under the context "Perifericos", the same context QT_TRANSLATE_NOOP uses
    // below, so a text that is thrown can be translated when it is shown.
    Q_DECLARE_TR_FUNCTIONS(Perifericos)
};

QString TextoDoCaracter(qint32 codigo) {
    // Zero, negative codes and codes above 0xFFFF give empty text, which leaves the splitter with
    // no start or stop text. A code such as 2 gives a one-character string with that code.
    if (codigo <= 0 || codigo > 0xFFFF)
        return {};
    return QString(QChar(char16_t(codigo)));
}

} // namespace

void LeituraPeso::SetPesagemAtiva(bool ativa) {
    {
        // The flag changes under the mutex the waiter holds, so the notify cannot fall between the
        // waiter's predicate check and its sleep and be lost.
        std::lock_guard lock(esperaMutex_);
        ativa_ = ativa;
    }
    espera_.notify_all();
}

QString LeituraPeso::LeituraGenerica(const QString& vString, qint32 TempoEspera) {
    QString resultado;
    // With no weighing in progress the result is empty and Peso_Gravar keeps its value.
    if (!pesagemAtiva())
        return resultado;
    try {
        // Reset first, so that any error leaves Peso_Gravar at 0.
        Peso_Gravar = 0;
        if (TempoEspera > 0) {
            std::unique_lock lock(esperaMutex_);
            // Returns early only when the weighing is switched off; the frame is parsed after the
            // wait either way.
            espera_.wait_for(lock, std::chrono::milliseconds(TempoEspera),
                             [this] { return !ativa_.load(); });
        }
        objBalanca.processarString(QVariant(vString));
        const long double peso = objBalanca.Peso();
        // The parser's long double can hold values that a double cannot; such a weight, or NaN or
        // infinity, is raised as an overflow, so the conversion below always gets a value it can
        // represent.
        if (!std::isfinite(peso) || std::fabs(peso) > std::numeric_limits<double>::max())
            throw std::overflow_error(
                QT_TRANSLATE_NOOP("Perifericos", "Estouro de ponto flutuante"));
        Peso_Gravar = double(peso);
        // For a frame the parser rejects, this formats the previous weight it kept.
        resultado = db::floatToText(Peso_Gravar);
    } catch (const std::exception& e) {
        // Only std::exception is caught; the result is cleared so the caller sees an empty
        // reading.
        resultado.clear();
        // The library's own failure texts are in the translations; any other shows as it is.
        DialogService::current().messageBox(
            Textos::tr("Erro na Rotina de Pesagem Genérica. Erro:") +
                QCoreApplication::translate("Perifericos", e.what()),
            Textos::tr("Erro"), DialogService::Critical, DialogService::Ok);
    }
    return resultado;
}

void LeituraPeso::PassoBalancaSerial(const QString& pacote, qint32 TempoEspera, QString& leitura) {
    // A packet that is blank after trimming empties leitura and is never parsed, so the parser's
    // counters stay as they were.
    leitura = TrimTexto(pacote);
    if (!leitura.isEmpty())
        leitura = LeituraGenerica(leitura, TempoEspera);
}

bool LeituraPeso::PassoBalancaRede(const QString& recebido, qint32 TempoEspera, QString& leitura) {
    objBalanca.SetUltimaLeituraBalanca(db::nowDateTimeNumber());
    // The assembler works on a copy: what `leitura` holds is a weight already read, never a
    // frame, and must not be parsed again as one.
    QString quadro = leitura;
    // A false result has two cases: quadro is the untouched copy, so leitura keeps its weight, or
    // the assembler emptied it because its buffer held a frame's length with no start character.
    if (!objBalanca.geraStringLeitura(recebido, quadro)) {
        leitura = quadro;
        return false;
    }
    leitura = LeituraGenerica(quadro, TempoEspera);
    return true;
}

void ConfiguraBalancaGenerica(TBalanca& balanca, const TParametrizacaoPeriferico& parametro) {
    balanca.SetPosicaoCaracterEstabilizacao(qint16(parametro.PosicoesInicioEstab));
    balanca.SetCaracterPesoEstavel(parametro.CaracterEstab);
    balanca.SetPosicaoInicioPeso(qint16(parametro.PosicoesInicioPeso));
    balanca.SetTamanhoPeso(qint16(parametro.TamanhoString));
    balanca.SetCasasDecimaisPeso(qint16(parametro.NumeroDecimais));
    balanca.SetUtilizaEstabilizacaoBalanca(qint16(parametro.UtilizaEstabilizacaoBalanca));
    balanca.SetQuantidadeVerificacoesPeso(qint16(parametro.QuantidadeVerificacaoPeso));
    // Only protocol value 1 turns Prt1 on; every other value turns it off.
    balanca.SetUtilizaProtocoloPrt1(parametro.protocoloBalancaPrix == 1);
    balanca.SetTamanhoBuffer(qint16(parametro.TamanhoBuffer));
    balanca.SetCaracterInicioString(parametro.CaracterInicio);
}

void ConfiguraPacoteBalanca(PacketSplitter& pacote, const TParametrizacaoPeriferico& parametro) {
    pacote.SetTextoInicio(TextoDoCaracter(parametro.CaracterInicio));
    pacote.SetTextoFim(TextoDoCaracter(parametro.CaracterFim));
}

void DataPacketBalancaPacket(BuffersRecepcao& buffers, const QString& pacote) {
    // Replaces the previous packet instead of adding to it.
    buffers.Define(BuffersRecepcao::vRetornoComPortBalanca, TrimTexto(pacote));
}

void ssClientBalancaRead(BuffersRecepcao& buffers, QTcpSocket& socket) {
    const QByteArray recebido = socket.readAll();
    if (!recebido.isEmpty())
        buffers.Acrescenta(BuffersRecepcao::vRetornossClientBalanca, QString::fromLatin1(recebido));
}
