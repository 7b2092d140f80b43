// Lines with a serial barcode reader and the station's scale (any supplier other than the three
// named ones): the reader's packet is the first 25 characters of the reading text (product,
// pre-label, temperature, line type, pieces, separator); the weight comes from the scale,
// sampled until the line's weighing time-out (timeout_pesagem) and appended in grams.

#include "acquisition_thread.h"
#include "common/dialog_service.h"
#include "common/u_korva.h"
#include "error_codes.h"
#include "line_kinds.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_routines.h"
#include "reading_text.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTcpSocket>

namespace {

const char* const SituacaoAguardando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "ERP Disponível - Aguardando...");
const char* const SituacaoLendoPeso = QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Lendo Peso...");

// The reading text when the barcode is not 25 characters long.
const QString TextoZerado = QStringLiteral("00000000000000000000000000000g");

void Aviso(const QString& texto) {
    DialogService::current().messageBox(texto, QCoreApplication::translate("Perifericos", "Aviso"),
                                        DialogService::Warning, DialogService::Ok);
}

class LinhaSerial : public LinhaAutomatica {
public:
    using LinhaAutomatica::LinhaAutomatica;

    // Builds the reader's port and packet splitter before looking up the scale, so the reader is
    // wired even when Configura returns false. It returns false when the station has no scale row
    // for the company, or when the peripheral setup reports a terminal without a serial port. It
    // returns true once the reader and the scale have been configured.
    bool Configura() override {
        QObject* dono = t.Console.DonoDasConexoes();
        t.ComPortLeitor = new QSerialPort(dono);
        t.ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
        t.DataPacketLeitor = new PacketSplitter(dono);
        t.DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
        t.DataPacketLeitor->SetComPort(t.ComPortLeitor);
        t.Console.LigaDataPacketLeitor(t.DataPacketLeitor);

        QVariant empresa;
        {
            // Q_Empresa is shared under SecaoDados; the company code is copied into a local so the
            // lock covers only this read.
            std::lock_guard lock(t.Estado()->SecaoDados);
            empresa = t.Estado()->Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
        }
        const QString estacao = NomeEstacao();
        db::Query& balanca = *t.Q_Balanca;
        balanca.Close();
        balanca.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(estacao);
        // The company code is bound as a Float parameter; the same QVariant goes through toInt()
        // below for the peripheral setup.
        balanca.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .SetValue(db::FieldType::Float, empresa);
        balanca.Open();
        if (balanca.IsEmpty()) {
            Aviso(QCoreApplication::translate(
                "Perifericos",
                "ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
            return false;
        }

        t.ComPortBalanca = new QSerialPort(dono);
        t.ComPortBalanca->setObjectName(QStringLiteral("ComPortBalanca"));
        t.DataPacketBalanca = new PacketSplitter(dono);
        t.DataPacketBalanca->setObjectName(QStringLiteral("DataPacketBalanca"));
        t.DataPacketBalanca->SetComPort(t.ComPortBalanca);
        t.Console.LigaDataPacketBalanca(t.DataPacketBalanca);
        t.ssClientBalanca = new QTcpSocket(dono);
        t.ssClientBalanca->setObjectName(QStringLiteral("ssClientBalanca"));
        t.Console.LigassClientBalanca(t.ssClientBalanca);

        // Set before the serial-port check, so it stays true even when that check makes Configura
        // return false.
        t.parametrizado = true;
        // The setup is looked up by the ID_PARAMETRO_BALANCA_ITEM of the scale query's current
        // row.
        t.parametroPeriferico = CarregaParametrizacaoPeriferico(
            empresa.toInt(), estacao,
            balanca.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger());
        if (t.parametroPeriferico.TerminalSemPortaSerial != 0) {
            Aviso(QCoreApplication::translate(
                "Perifericos",
                "ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));
            return false;
        }
        t.CriaListaBalanca();
        t.SetarConfiguracaoLeitor();
        // The generic scale configuration runs only for routine type "G". It comes after the
        // reader's configuration and before weighing is switched off and the scale is configured.
        if (t.parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
            t.SetarConfiguracaoBalancaGenerica();
        t.pesagem.SetPesagemAtiva(false);
        t.SetarConfiguracaoBalanca();
        return true;
    }

    // Blocks until the reader's buffer holds a non-blank text or the thread is terminated. It
    // returns an empty string on terminate, the 25-character text with the weight in grams
    // appended when every check passes, or the text alone with vERRO set.
    QString Le() override {
        BuffersRecepcao& buffers = t.Estado()->Buffers;
        QString codigo;
        while (!t.Terminated()) {
            // The version is taken before the buffer is read, so a text stored between the read
            // and the wait changes the version and the wait returns at once instead of being
            // missed.
            const quint64 versao = buffers.Versao();
            codigo = buffers.Texto(BuffersRecepcao::vRetornoComPortLeitor).trimmed();
            if (!codigo.isEmpty())
                break;
            // The one-hour deadline only bounds the wait; a stored text or a terminate request
            // ends it earlier.
            buffers.AguardaAlteracao(versao,
                                     BuffersRecepcao::Relogio::now() + std::chrono::hours(1));
        }
        QString leitura;
        if (t.Terminated()) {
            leitura.clear();
        } else if (codigo.size() == 25) {
            leitura = codigo;
        } else {
            leitura = TextoZerado;
            t.vERRO = MensagemErroCodigoBarras(codigo);
        }
        // Only a real 25-character reading is weighed; an empty one (terminate) or the zeroed text
        // is returned as it is.
        if (!leitura.isEmpty() && leitura != TextoZerado)
            leitura = ComPeso(leitura);
        // Both ports' buffers are cleared on every path, terminate included, so bytes left from
        // this box do not reach the next reading.
        LimpaBuffersPorta(t.ComPortLeitor);
        LimpaBuffersPorta(t.ComPortBalanca);
        return leitura;
    }

    void Aguardando() override { t.Console.MostraSituacao(SituacaoAguardando); }
    void Sincronizar() override { t.Console.MostraSituacao(SituacaoLendoPeso); }

    void DesconectarThread() override {
        t.pesagem.SetPesagemAtiva(false);
        FechaPorta(t.ComPortLeitor);
        FechaPorta(t.ComPortBalanca);
        FechaPorta(t.ssClientBalanca);
    }

private:
    // The pre-label and line checks of the barcode, then the weight appended in grams.
    QString ComPeso(const QString& leitura) {
        // Characters 9 to 18 (zero-based) of the reading are the pre-label id; an empty or
        // all-zero id sets ERROR_0001 and skips both queries.
        const QString id = leitura.mid(9, 10);
        if (id.isEmpty() || id == QLatin1String("0000000000"))
            t.vERRO = MensagemErro(ERROR_0001);
        // Each step runs only while vERRO is still empty, so the first failure is the one
        // reported.
        if (t.vERRO.isEmpty()) {
            bool numero = false;
            const double preEtiqueta = id.toDouble(&numero);
            // A non-numeric id, e.g. "00001A2345", throws std::invalid_argument out of Le instead
            // of setting vERRO.
            if (!numero)
                throw std::invalid_argument(
                    QStringLiteral("'%1' não é um valor numérico válido").arg(id).toStdString());
            db::Query& aux = *t.Q_Aux;
            aux.Close();
            aux.SetSQL(QStringLiteral(
                "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, "
                "pe.data_coleta_amostra from korva_pcp.pre_Etiqueta pe where pe.id_pre_etiqueta "
                "= :id_pre_etiqueta"));
            aux.ParamByName(QStringLiteral("id_pre_etiqueta")).SetAsFloat(preEtiqueta);
            aux.Open();
            // An unknown pre-label sets ERROR_0004; otherwise its production line id feeds the
            // line query below.
            if (aux.IsEmpty())
                t.vERRO = MensagemErro(ERROR_0004);
            else
                t.vLinhaProducao = aux.FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
        }
        if (t.vERRO.isEmpty()) {
            db::Query& linha = *t.Q_LinhaProducao;
            linha.Close();
            linha.ParamByName(QStringLiteral("id_linha_producao"))
                .SetValue(db::FieldType::Float, t.vLinhaProducao);
            linha.Open();
            // A missing line sets ERROR_0014. Otherwise timeout_pesagem becomes the weighing
            // time-out in milliseconds used by Pesa, and imprime_etiqueta_erro is kept in
            // vImprimiEtiquetaErro.
            if (linha.IsEmpty()) {
                t.vERRO = MensagemErro(ERROR_0014);
            } else {
                t.vLimite = linha.FieldByName(QStringLiteral("timeout_pesagem")).AsInteger();
                t.vImprimiEtiquetaErro =
                    linha.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
            }
        }
        // On any error the 25-character reading goes back without a weight, and the scale is not
        // sampled.
        if (!t.vERRO.isEmpty())
            return leitura;
        const QString peso = Pesa();
        // No weight read before the time-out sets ERROR_0002.
        if (peso.isEmpty()) {
            t.vERRO = MensagemErro(ERROR_0002);
            return leitura;
        }
        QString normal = peso;
        normal.replace(QLatin1Char(','), QLatin1Char('.'));
        return leitura + TextoLeitura::NumeroCurto(normal.toDouble() * 1000) + QLatin1Char('g');
    }

    // Samples the scale until the weighing time-out and keeps the last weight read (empty when
    // none). Between passes the thread waits for the scale's next text instead of spinning.
    QString Pesa() {
        BuffersRecepcao& buffers = t.Estado()->Buffers;
        // Weighing is switched on for the sampling and off again at the end; Sincronizar shows
        // "Lendo Peso..." through the main thread.
        t.pesagem.SetPesagemAtiva(true);
        t.NaThreadPrincipal(&TThreadLeitura::Sincronizar);
        QString peso;
        // A negative vLimite counts as 0, so the loop never runs and the weight stays empty, which
        // ComPeso reports as ERROR_0002.
        const auto limite =
            BuffersRecepcao::Relogio::now() + std::chrono::milliseconds(qMax(0, t.vLimite));
        // balancaComunicacao "I" selects the TCP socket's buffer, and any other value selects the
        // serial port's buffer. Each pass hands the step TempoEspera and the weight read so far.
        const bool rede = t.parametroPeriferico.balancaComunicacao == QLatin1String("I");
        const qint32 espera = t.parametroPeriferico.TempoEspera;
        while (BuffersRecepcao::Relogio::now() < limite) {
            const quint64 versao = buffers.Versao();
            if (rede) {
                t.pesagem.PassoBalancaRede(buffers.Retira(BuffersRecepcao::vRetornossClientBalanca),
                                           espera, peso);
            } else {
                t.pesagem.PassoBalancaSerial(buffers.Texto(BuffersRecepcao::vRetornoComPortBalanca),
                                             espera, peso);
            }
            // Waits for the next change of the buffers but never past the time-out, so the loop
            // ends at the deadline even when the scale sends nothing.
            buffers.AguardaAlteracao(versao, limite);
        }
        t.pesagem.SetPesagemAtiva(false);
        return peso;
    }
};

} // namespace

// Builds the serial line for the given acquisition thread.
std::unique_ptr<LinhaAutomatica> CriaLinhaSerial(TThreadLeitura& thread) {
    return std::make_unique<LinhaSerial>(thread);
}
