// "Aplipack" lines: the supplier's server sends a text message to our client socket for every
// box; "NO LEIDO" means its reader did not read the pre-label.
//
// Message (trimmed; positions from 1): 1-2 not used, 3-9 the pre-label's alphanumeric
// identifier (id_alfa), 10 not used, 11-16 the product code, 17-19 copied to the reading text's
// positions 22-24 (the last two are the pieces), 20 not used, 21-25 the net weight in kg with a
// decimal point ("12.34").

#include "acquisition_thread.h"
#include "error_codes.h"
#include "line_kinds.h"
#include "peripherals/port_routines.h"
#include "reading_text.h"
#include "socket_lines.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

namespace {

const char* const SituacaoAguardando = QT_TRANSLATE_NOOP(
    "TF_ProducaoAutomatizada", "ERP Disponível - Aguardando Retorno Server Aplipack...");
const char* const SituacaoExecutando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Executando Processo...");

class LinhaAplipack : public LinhaAutomatica {
public:
    using LinhaAutomatica::LinhaAutomatica;

    bool Configura() override {
        auto* socket = new QTcpSocket(t.Console.DonoDasConexoes());
        socket->setObjectName(QStringLiteral("ssClientAutomatizacao"));
        t.ssClientAutomatizacao = socket;
        t.Console.LigassClientAutomatizacao(socket);
        try {
            socket->abort();
            socket->close();
            QThread::msleep(250);
            QString host;
            int porta = 0;
            LinhaDeSocket::EnderecoDaLinha(t, QStringLiteral("Aplipack"), host, porta);
            if (porta <= 0 || porta > 65535)
                throw std::invalid_argument(
                    QStringLiteral("Porta inválida: %1").arg(porta).toStdString());
            DefineEnderecoSocket(*socket, host, quint16(porta));
            socket->connectToHost(host, quint16(porta));
        } catch (const std::exception& e) {
            LinhaDeSocket::AvisaFalhaAbertura(QString::fromUtf8(e.what()));
        }
        VerificaConexaoSocket(socket);
        return true;
    }

    QString Le() override {
        BuffersRecepcao& buffers = t.Estado()->Buffers;
        QString texto;
        // Only this thread changes vControleValor; the version is read before the texts, so a
        // text stored meanwhile ends the wait at once.
        while (!t.Terminated()) {
            const quint64 versao = buffers.Versao();
            texto = buffers.Texto(BuffersRecepcao::vRetornossClientAutomatizacao).trimmed();
            if (!texto.isEmpty() && texto != buffers.Texto(BuffersRecepcao::vControleValor))
                break;
            LinhaDeSocket::AguardaBuffers(t, versao);
        }
        t.Console.Monitoragem(QStringLiteral("Retorno PLC: ") + texto);
        // The message is taken once, whatever follows.
        buffers.Define(BuffersRecepcao::vControleValor, texto);
        if (t.Terminated())
            return QString();
        if (TextoLeitura::DesmontaAplipack(texto).naoLido) {
            t.vERRO = MensagemErro(ERROR_0023);
            return QString();
        }
        return Desmonta(texto);
    }

    void Aguardando() override { t.Console.MostraSituacao(SituacaoAguardando); }
    void Sincronizar() override { t.Console.MostraSituacao(SituacaoExecutando); }
    void DesconectarThread() override { FechaPorta(t.ssClientAutomatizacao); }

private:
    // The reading text of a message, or empty with vERRO set.
    QString Desmonta(const QString& texto) {
        const TextoLeitura::MensagemAplipack m = TextoLeitura::DesmontaAplipack(texto);
        if (m.idAlfa.isEmpty() || m.idAlfa == QLatin1String("000000"))
            t.vERRO = MensagemErro(ERROR_0001);
        if (m.gramas.isEmpty() || m.gramas == QLatin1String("00000") ||
            m.gramas == QLatin1String("000000"))
            t.vERRO = MensagemErro(ERROR_0002);
        QString preEtiqueta;
        if (t.vERRO.isEmpty()) {
            db::Query& aux = *t.Q_Aux;
            aux.Close();
            aux.SetSQL(QStringLiteral(
                "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, "
                "pe.data_coleta_amostra from korva_pcp.pre_Etiqueta pe where pe.id_alfa = "
                ":vIdAlfanumerico"));
            aux.ParamByName(QStringLiteral("vIdAlfanumerico"))
                .SetAsString(m.idAlfa.isEmpty() ? QStringLiteral("0") : m.idAlfa);
            aux.Open();
            if (aux.IsEmpty()) {
                t.vERRO = MensagemErro(ERROR_0004);
            } else {
                preEtiqueta = aux.FieldByName(QStringLiteral("id_pre_etiqueta")).AsString();
                t.vLinhaProducao = aux.FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
            }
        }
        if (t.vERRO.isEmpty()) {
            db::Query& linha = *t.Q_LinhaProducao;
            linha.Close();
            linha.ParamByName(QStringLiteral("id_linha_producao"))
                .SetValue(db::FieldType::Float, t.vLinhaProducao);
            linha.Open();
            if (linha.IsEmpty())
                t.vERRO = MensagemErro(ERROR_0014);
            else
                t.vImprimiEtiquetaErro =
                    linha.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
        }
        if (!t.vERRO.isEmpty())
            return QString();
        return TextoLeitura::MontaLeituraAplipack(m, preEtiqueta);
    }
};

} // namespace

std::unique_ptr<LinhaAutomatica> CriaLinhaAplipack(TThreadLeitura& thread) {
    return std::make_unique<LinhaAplipack>(thread);
}
