/*
 * Implements the set-up, main-thread effects and stop of the acquisition thread. Cria builds a
 * thread and Configura fills it: the supplier is read from the console's selected line, the
 * console's statements are copied, then either the "Asuan" line or the station's peripherals are
 * set up. Values shared with the console are read only while holding estado_->SecaoDados. The
 * queued console steps go to the LinhaAutomatica when there is one, else they show a status text.
 * Stopping uses the atomic terminate flag, a wake-up of the reception buffers, and the fimDoCorpo_
 * mutex that AguardaFim takes after wait().
 */
#include "acquisition_thread.h"

#include "common/exception_guard.h"
#include "common/u_korva.h"
#include "db/datetime.h"
#include "line_kinds.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_routines.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <cmath>
#include <stdexcept>

namespace {

// The console's status texts the queued methods show (translated by the console).
const char* const SituacaoAguardando =
    QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "ERP Disponível - Aguardando...");
const char* const SituacaoLendoPeso = QT_TRANSLATE_NOOP("TF_ProducaoAutomatizada", "Lendo Peso...");

// The 21 statements of a run, by the name of the console's component they copy.
struct ConsultaDaThread {
    // Name of the console's model statement that CriaConsultas copies from.
    const char* nome;
    // Pointer to member, so CriaConsultas can fill every statement in one loop.
    std::unique_ptr<db::Query> TThreadLeitura::*campo;
};
// LiberaQuerys lists the same 21 members separately. A statement added here should be added there
// too, or it stays open until the object is destroyed.
const ConsultaDaThread ConsultasDaThread[] = {
    {"Q_DetalhesProduto", &TThreadLeitura::Q_DetalhesProduto},
    {"Q_OrdemProducao", &TThreadLeitura::Q_OrdemProducao},
    {"Q_Prioridade_OP", &TThreadLeitura::Q_Prioridade_OP},
    {"Q_OrdemProducaoDefault", &TThreadLeitura::Q_OrdemProducaoDefault},
    {"Q_InsereLoteEntrada", &TThreadLeitura::Q_InsereLoteEntrada},
    {"Q_Tara", &TThreadLeitura::Q_Tara},
    {"Q_Aux", &TThreadLeitura::Q_Aux},
    {"Q_InsereProducao_Automatica", &TThreadLeitura::Q_InsereProducao_Automatica},
    {"Q_Layout_Ordem", &TThreadLeitura::Q_Layout_Ordem},
    {"Q_Layout", &TThreadLeitura::Q_Layout},
    {"Q_Balanca", &TThreadLeitura::Q_Balanca},
    {"Q_ListaBalanca", &TThreadLeitura::Q_ListaBalanca},
    {"Q_LinhaProducao", &TThreadLeitura::Q_LinhaProducao},
    {"Q_ValidarEtiqueta", &TThreadLeitura::Q_ValidarEtiqueta},
    {"Q_DestinoOP", &TThreadLeitura::Q_DestinoOP},
    {"Q_LoteSeparacao", &TThreadLeitura::Q_LoteSeparacao},
    {"Q_PreEtiquetaQtdAmostra", &TThreadLeitura::Q_PreEtiquetaQtdAmostra},
    {"Q_PreEtiqueta", &TThreadLeitura::Q_PreEtiqueta},
    {"Q_BuscaOPAtiva", &TThreadLeitura::Q_BuscaOPAtiva},
    {"Q_InsereLoteSeparacao", &TThreadLeitura::Q_InsereLoteSeparacao},
    {"Q_AlteraPreEtiqueta", &TThreadLeitura::Q_AlteraPreEtiqueta},
};

} // namespace

// The factory, when given, runs here with a thread that is not yet set up. Without it linha_ stays
// null until Configura or VerificarPerifericos picks a line from vEsteira.
TThreadLeitura::TThreadLeitura(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console,
                               const FabricaDeLinha& linha)
    : Console(console), estado_(std::move(estado)) {
    setObjectName(QStringLiteral("ThreadLeitura"));
    if (linha)
        linha_ = linha(*this);
}

// Runs both for a finished run and for a thread that never started, such as one Cria dropped.
// wait() returns at once for a thread that never started.
TThreadLeitura::~TThreadLeitura() {
    // Released only after its end; a thread still running here would outlive its object.
    Terminate();
    AguardaFim();
    // The connections of the run go with it (they live on the main thread, as this object).
    for (QObject* conexao :
         {static_cast<QObject*>(ComPortLeitor.data()), static_cast<QObject*>(ComPortBalanca.data()),
          static_cast<QObject*>(DataPacketLeitor.data()),
          static_cast<QObject*>(DataPacketBalanca.data()),
          static_cast<QObject*>(ssClientBalanca.data()),
          static_cast<QObject*>(ssClientAutomatizacao.data()),
          static_cast<QObject*>(ssServerAutomatizacao.data())}) {
        // After a run, LiberaQuerys has already nulled these pointers, so only the connections of
        // a set-up that never ran are released here. A null QPointer also skips objects already
        // destroyed.
        if (conexao)
            conexao->deleteLater();
    }
    if (FListaDeBalanca) {
        for (const QPointer<QObject>& conexao : std::as_const(*FListaDeBalanca)) {
            if (conexao)
                conexao->deleteLater();
        }
    }
}

TThreadLeitura* TThreadLeitura::Cria(std::shared_ptr<EstadoExecucao> estado,
                                     ConsoleDaLinha& console) {
    // Held in a unique_ptr so that a false result or an exception from Configura destroys the
    // object. release() hands ownership to the caller only on success.
    auto thread = std::make_unique<TThreadLeitura>(std::move(estado), console);
    if (!thread->Configura())
        return nullptr;
    return thread.release();
}

// CriaConsultas must run before the peripheral path, because VerificarPerifericos opens
// Q_LinhaProducao.
bool TThreadLeitura::Configura() {
    FRetorno.clear();
    QString descricao;
    QVariant linhaSelecionada;
    {
        std::lock_guard lock(estado_->SecaoDados);
        db::Query& empresa = estado_->Q_Empresa;
        vEsteira = empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).AsString();
        vImprimiEtiquetaErro =
            empresa.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
    }
    Console.LimpaMonitor();
    CriaConsultas();
    // "Asuan" skips the station's peripherals entirely and sets up only its line.
    if (vEsteira != QLatin1String("Asuan")) {
        if (!VerificarPerifericos())
            return false;
    } else {
        if (!linha_)
            linha_ = CriaLinha(vEsteira, *this);
        if (!linha_->Configura())
            return false;
    }
    return true;
}

// Each copy is a new Query on the model's database name, with the model's SQL and a copy of its
// parameters.
void TThreadLeitura::CriaConsultas() {
    for (const ConsultaDaThread& c : ConsultasDaThread) {
        const db::Query& modelo = Console.ModeloDeConsulta(QLatin1String(c.nome));
        auto copia = std::make_unique<db::Query>(modelo.DatabaseName());
        copia->SetSQL(modelo.SQL());
        copia->Params() = modelo.Params();
        this->*(c.campo) = std::move(copia);
    }
}

bool TThreadLeitura::VerificarPerifericos() {
    QVariant idLinha;
    QString descricao;
    {
        std::lock_guard lock(estado_->SecaoDados);
        idLinha = estado_->Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).Value();
        descricao = estado_->Q_Empresa.FieldByName(QStringLiteral("descricao")).AsString();
        // True only when the parameters are open, have a row, and Habilitado_UE is 1.
        vHabilitado_UE =
            estado_->Q_Parametros.Active() && !estado_->Q_Parametros.IsEmpty() &&
            estado_->Q_Parametros.FieldByName(QStringLiteral("Habilitado_UE")).AsInteger() == 1;
    }
    Q_LinhaProducao->Close();
    Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao"))
        .SetValue(db::FieldType::Float, idLinha);
    Q_LinhaProducao->Open();
    // A "TODAS" line picks its supplier from the first configured line, trying Aplipack before
    // Torfresma; with neither, vEsteira becomes empty. The host and port filled in are not used
    // here.
    if (descricao == QLatin1String("TODAS")) {
        QString host;
        int porta = 0;
        if (Console.PrimeiraLinhaDoFornecedor(QStringLiteral("Aplipack"), host, porta))
            vEsteira = QStringLiteral("Aplipack");
        else if (Console.PrimeiraLinhaDoFornecedor(QStringLiteral("Torfresma"), host, porta))
            vEsteira = QStringLiteral("Torfresma");
        else
            vEsteira.clear();
    }
    if (!linha_)
        linha_ = CriaLinha(vEsteira, *this);
    return linha_->Configura();
}

void TThreadLeitura::CriaListaBalanca() {
    // The list is built once per run; later calls keep it.
    if (FListaDeBalanca)
        return;
    FListaDeBalanca.emplace();
    QVariant empresa;
    {
        std::lock_guard lock(estado_->SecaoDados);
        empresa = estado_->Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
    }
    const QString estacao = NomeEstacao();
    Q_ListaBalanca->Close();
    Q_ListaBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(db::FieldType::Integer, empresa);
    Q_ListaBalanca->ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(estacao);
    Q_ListaBalanca->Open();
    // Each listed scale's parameters are read apart: the thread's parametroPeriferico stays the
    // one of the workstation's selected scale, which the following set-up steps configure.
    for (Q_ListaBalanca->First(); !Q_ListaBalanca->Eof(); Q_ListaBalanca->Next()) {
        const TParametrizacaoPeriferico item = CarregaParametrizacaoPeriferico(
            empresa.toInt(), estacao,
            Q_ListaBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger());
        if (item.balancaComunicacao == QLatin1String("S"))
            FListaDeBalanca->append(new QSerialPort(Console.DonoDasConexoes()));
        else if (item.balancaComunicacao == QLatin1String("I"))
            FListaDeBalanca->append(new QTcpSocket(Console.DonoDasConexoes()));
    }
}

QObject* TThreadLeitura::BalancaDaLista(int posicao) const {
    // Also thrown when the list was never built.
    if (!FListaDeBalanca || posicao < 0 || posicao >= FListaDeBalanca->size())
        throw std::out_of_range(
            QStringLiteral("Índice de balança fora da lista (%1)").arg(posicao).toStdString());
    return FListaDeBalanca->at(posicao);
}

void TThreadLeitura::SetarConfiguracaoLeitor() {
    ConfiguraPortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
}

void TThreadLeitura::SetarConfiguracaoBalancaGenerica() {
    ConfiguraBalancaGenerica(pesagem.objBalanca, parametroPeriferico);
}

void TThreadLeitura::SetarConfiguracaoBalanca() {
    // Serial: the TCP client is closed first, then the port at Q_Balanca's INDICE must be a serial
    // port. The port is closed before it is reconfigured, so ConfiguraPortaBalanca starts from a
    // closed port.
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
        FechaPorta(ssClientBalanca);
        auto* porta = qobject_cast<QSerialPort*>(
            BalancaDaLista(Q_Balanca->FieldByName(QStringLiteral("INDICE")).AsInteger()));
        if (!porta)
            throw std::runtime_error("A balança da lista não é uma porta serial");
        ComPortBalanca = porta;
        DataPacketBalanca->SetComPort(porta);
        ConfiguraPacoteBalanca(*DataPacketBalanca, parametroPeriferico);
        if (porta->isOpen())
            porta->close();
        ConfiguraPortaBalanca(porta, parametroPeriferico);
        parametroPeriferico.id_parametro_balanca_item =
            Q_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).Value();
        DetectaPortaBalanca(parametroPeriferico, porta);
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I") && ssClientBalanca &&
               ssClientBalanca->state() == QAbstractSocket::UnconnectedState) {
        FechaPorta(ComPortBalanca);
        ConfiguraPortaBalanca(ssClientBalanca, parametroPeriferico);
        VerificaConexaoSocket(ssClientBalanca);
    }
}

void TThreadLeitura::DesconectarThread() {
    if (linha_)
        linha_->DesconectarThread();
}

void TThreadLeitura::AntesDeParar() {
    if (linha_)
        linha_->AntesDeParar();
}

void TThreadLeitura::Aguardando() {
    if (linha_)
        linha_->Aguardando();
    else
        Console.MostraSituacao(SituacaoAguardando);
}

void TThreadLeitura::Sincronizar() {
    if (linha_)
        linha_->Sincronizar();
    else
        Console.MostraSituacao(SituacaoLendoPeso);
}

void TThreadLeitura::ExecutaBotaoAtualizar() {
    Console.AtualizaGrade();
}

void TThreadLeitura::PreparaInicio() {
    LimpaLeitura();
    const QVariant rendimento = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
    // A Null setting counts as 0.
    utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
    idioma = 0;
}

double TThreadLeitura::DiaDeProducao(const QString& horaInicioDia, const QString& horaTransacao) {
    // The server time is a day count with the time as its fraction. For example, 45000.6 floors to
    // 45000; with start "06:00" and transaction "05:30", "05:30" sorts before "06:00", so the
    // result is 44999. The texts compare correctly only when zero-padded.
    double dia = std::floor(DataHoraServidor());
    if (!horaInicioDia.isEmpty() && horaTransacao < horaInicioDia)
        dia -= 1;
    return dia;
}

void TThreadLeitura::DefineDataProducao() {
    QString horaInicio, horaTransacao;
    {
        std::lock_guard lock(estado_->SecaoDados);
        db::Query& parametros = estado_->Q_Parametros;
        tipo_movimento = parametros.FieldByName(QStringLiteral("producao")).Value();
        horaInicio = parametros.FieldByName(QStringLiteral("hora_inicio_dia")).AsString();
        horaTransacao = parametros.FieldByName(QStringLiteral("hora_transacao")).AsString();
    }
    const double dataProducao = DiaDeProducao(horaInicio, horaTransacao);
    // The order lookup opened the details (they have a row when this runs).
    if (!Q_DetalhesProduto || !Q_DetalhesProduto->Active())
        throw std::runtime_error("Detalhes do produto não abertos para as datas da caixa");
    const QVariant producaoDetalhes =
        Q_DetalhesProduto->FieldByName(QStringLiteral("data_producao")).Value();
    const QVariant abateDetalhes =
        Q_DetalhesProduto->FieldByName(QStringLiteral("DATA_ABATE")).Value();
    const QVariant etiquetaDetalhes =
        Q_DetalhesProduto->FieldByName(QStringLiteral("data_etiqueta")).Value();
    // The product details win over the computed day. The slaughter date falls back to the server's
    // date and time, not floored.
    data_producao = producaoDetalhes.isNull() ? QVariant(dataProducao) : producaoDetalhes;
    data_abate = abateDetalhes.isNull() ? QVariant(DataHoraServidor()) : abateDetalhes;
    // Printed date order: the label date, then the details' production date, then the computed
    // day.
    if (!etiquetaDetalhes.isNull())
        data_impressa = etiquetaDetalhes;
    else if (!producaoDetalhes.isNull())
        data_impressa = producaoDetalhes;
    else
        data_impressa = dataProducao;
    p_data = data_producao.toDouble();
}

void TThreadLeitura::Terminate() {
    // The flag is set before the buffers are woken, so a woken waiter already sees Terminated().
    terminado_ = true;
    requestInterruption();
    estado_->Buffers.Acorda();
}

void TThreadLeitura::Dorme(std::chrono::milliseconds tempo) {
    const auto limite = BuffersRecepcao::Relogio::now() + tempo;
    quint64 versao = estado_->Buffers.Versao();
    // A buffer change returns from AguardaAlteracao with the new version, and the loop waits again
    // until the limit. For example, a change at 100 ms in a 500 ms sleep does not end the sleep
    // early. Only termination ends it before the limit.
    while (!Terminated() && BuffersRecepcao::Relogio::now() < limite)
        versao = estado_->Buffers.AguardaAlteracao(versao, limite);
}

void TThreadLeitura::NaThreadPrincipal(void (TThreadLeitura::*passo)()) {
    // With this as the context, the queued call runs in the object's own thread, the main thread
    // it was built on. guarded keeps a step's exception from reaching the event loop.
    QMetaObject::invokeMethod(
        this, [this, passo] { guarded([this, passo] { (this->*passo)(); }); },
        Qt::QueuedConnection);
}

void TThreadLeitura::AguardaFim() {
    wait();
    // run() holds this lock as the body ends, so taking it here orders this thread's reads after
    // the body's writes.
    std::lock_guard fim(fimDoCorpo_);
}

void TThreadLeitura::run() {
    // guarded also catches what Execute rethrows when the failure path itself failed.
    guarded([this] { Execute(); });
    std::lock_guard fim(fimDoCorpo_);
}
