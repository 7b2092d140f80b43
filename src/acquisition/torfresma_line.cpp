// "Torfresma" lines: the supplier's equipment connects to our server socket and sends, for every
// box, the reading text itself; "ERRO1" to "ERRO4" anywhere in a message report a failure of its
// reader or scale. Every processed reading is answered on the first connection: "200: Transação
// OK" or "400: " and the error's text, in Windows-1252, with no terminator.

#include "acquisition_thread.h"
#include "common/main_thread.h"
#include "common/windows1252.h"
#include "error_codes.h"
#include "line_kinds.h"
#include "peripherals/port_routines.h"
#include "reading_text.h"
#include "socket_lines.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const char* const SituacaoAguardando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "ERP Disponível - Aguardando...");
const char* const SituacaoLendoPeso = QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Lendo Peso...");

class LinhaTorfresma : public LinhaAutomatica {
public:
    using LinhaAutomatica::LinhaAutomatica;

    // Opens the server socket on the line's port. A port outside 1–65535 or a failed listen is
    // shown as a warning, and Configura still returns true, leaving the server not listening.
    bool Configura() override {
        auto* servidor = new QTcpServer(t.Console.DonoDasConexoes());
        servidor->setObjectName(QStringLiteral("ssServerAutomatizacao"));
        t.ssServerAutomatizacao = servidor;
        t.Console.LigassServerAutomatizacao(servidor);
        try {
            servidor->close();
            QThread::msleep(250);
            QString host;
            int porta = 0;
            LinhaDeSocket::EnderecoDaLinha(t, QStringLiteral("Torfresma"), host, porta);
            // Checked before the quint16 cast below, which would otherwise truncate a value such
            // as 70000.
            if (porta <= 0 || porta > 65535)
                throw std::invalid_argument(
                    QStringLiteral("Porta inválida: %1").arg(porta).toStdString());
            if (!servidor->listen(QHostAddress::Any, quint16(porta)))
                throw std::runtime_error(servidor->errorString().toStdString());
        } catch (const std::exception& e) {
            LinhaDeSocket::AvisaFalhaAbertura(QString::fromUtf8(e.what()));
        }
        return true;
    }

    // Waits for a received text that differs from the last one handled (kept in vControleValor)
    // and returns it, or returns an empty string when it equals FStringAnterior.
    QString Le() override {
        BuffersRecepcao& buffers = t.Estado()->Buffers;
        QString texto;
        while (!t.Terminated()) {
            const quint64 versao = buffers.Versao();
            texto = buffers.Texto(BuffersRecepcao::vRetornossServerAutomatizacao).trimmed();
            const CodigoErro erro = TextoLeitura::ErroTorfresma(texto);
            // An error report from the equipment sets vERRO and clears both buffers. The local
            // text still holds the report, and with vControleValor now empty the loop ends, so the
            // report itself becomes the reading.
            if (erro) {
                t.vERRO = MensagemErro(erro);
                buffers.Limpa(BuffersRecepcao::vControleValor);
                buffers.Limpa(BuffersRecepcao::vRetornossServerAutomatizacao);
            }
            // A text equal to vControleValor was already handled, so it keeps the thread waiting
            // instead of being processed twice.
            if (!texto.isEmpty() && texto != buffers.Texto(BuffersRecepcao::vControleValor))
                break;
            LinhaDeSocket::AguardaBuffers(t, versao);
        }
        // The same box again gives nothing to process.
        const QString leitura = texto != t.FStringAnterior ? texto : QString();
        // Recorded on every return, so the same message still in the buffer is skipped by the next
        // call.
        buffers.Define(BuffersRecepcao::vControleValor, texto);
        t.Console.Monitoragem(QStringLiteral("FStringAnterior   = ") + t.FStringAnterior);
        t.Console.Monitoragem(QStringLiteral("String Lida Atual = ") + texto);
        return leitura;
    }

    void Aguardando() override { t.Console.MostraSituacao(SituacaoAguardando); }
    void Sincronizar() override { t.Console.MostraSituacao(SituacaoLendoPeso); }
    void DesconectarThread() override { FechaPorta(t.ssServerAutomatizacao); }

    // On the first connection of the server socket; none is a failure of the cycle.
    void Responde(const QString& resposta) override {
        const QByteArray bytes = ParaWindows1252(resposta);
        // The closure runs later on the main thread; the QPointer turns a server deleted in
        // between into null instead of a dangling pointer.
        QPointer<QTcpServer> servidor = t.ssServerAutomatizacao;
        const bool enviada = runOnMainThread([servidor, bytes] {
            if (!servidor)
                return false;
            // Only the server's direct child sockets are tried. The first one in the connected
            // state receives the whole answer, and the others get nothing.
            for (QTcpSocket* conexao :
                 servidor->findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (conexao->state() != QAbstractSocket::ConnectedState)
                    continue;
                conexao->write(bytes);
                conexao->flush();
                return true;
            }
            return false;
        });
        // A missing server or no connected socket throws to the caller.
        if (!enviada)
            throw std::runtime_error(
                QStringLiteral("Sem conexão com o equipamento da linha para enviar a resposta "
                               "\"%1\"")
                    .arg(resposta)
                    .toStdString());
    }
};

} // namespace

std::unique_ptr<LinhaAutomatica> CriaLinhaTorfresma(TThreadLeitura& thread) {
    return std::make_unique<LinhaTorfresma>(thread);
}
