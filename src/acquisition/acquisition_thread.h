#pragma once

#include "console_interface.h"
#include "db/query.h"
#include "labels/label_record.h"
#include "line_kinds.h"
#include "peripherals/peripheral_parameters.h"
#include "peripherals/weight_reading.h"
#include "run_state.h"

#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PacketSplitter;
class PedidoEtiqueta;
class QSerialPort;
class QTcpServer;
class QTcpSocket;

// The acquisition thread of one console run: it talks to one automated boxing line and turns
// each reading into a registered box or a logged error.
//
// Life: built suspended on the main thread by the console's start action, whose set-up (the
// thread's statements, the line's connections, the station's peripherals) runs in Configura();
// started by the console; ended by a terminate request (stop, F10, the restart timer, closing the
// console) or by a failure of its body. It runs its body once; a new run is a new object.
// Its `finished` signal runs the console's end handler queued on the main thread, then the object
// is released (deleteLater). The console lets its window go only after the end of its thread, so
// the console interface stays valid while the body runs; the run state is shared, so it outlives
// both.
//
// The kind of line (vEsteira) chooses one LinhaAutomatica: each supplier's protocol is in a file
// of its own (aplipack_line.cpp, torfresma_line.cpp, asuan_line.cpp, serial_line.cpp).
class TThreadLeitura : public QThread {
    Q_OBJECT

public:
    // Makes the line a thread talks to (the thread is the argument).
    using FabricaDeLinha = std::function<std::unique_ptr<LinhaAutomatica>(TThreadLeitura&)>;

    // A thread for the console's selected line, not yet set up. `linha`, when given, makes the
    // line that replaces the one the supplier would choose (tests feed readings through it).
    TThreadLeitura(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console,
                   const FabricaDeLinha& linha = nullptr);
    ~TThreadLeitura() override;

    // Builds and sets up a thread for the console's selected line, as the start action does:
    // nullptr when the set-up was abandoned after its warning (no scales, no serial port); an
    // exception when it failed.
    static TThreadLeitura* Cria(std::shared_ptr<EstadoExecucao> estado, ConsoleDaLinha& console);

    // The set-up (main thread): the supplier and the line's error-label switch from the
    // selected line, the monitor cleared, the thread's statements, then the line's connections.
    // False when it was abandoned.
    bool Configura();

    // Asks the thread to terminate: noted at once, and every wait of the thread on the reception
    // buffers is woken so that a waiting turn returns at once. A turn that is processing a
    // reading finishes it first. Any thread may ask.
    void Terminate();
    // Waits for the end of the body; what the body wrote is then this thread's to read (handed
    // over through fimDoCorpo_). Every wait for the end goes through here.
    void AguardaFim();
    // True once termination was asked.
    bool Terminated() const { return terminado_.load(); }

    const std::shared_ptr<EstadoExecucao>& Estado() const { return estado_; }
    ConsoleDaLinha& Console;

    // The console's per-run preparation before the start (main thread): the per-reading reset,
    // the yield switch and the language.
    void PreparaInicio();

    // The generator of the sample draws, seeded from the clock when the body starts unless a
    // seed was given before (tests).
    std::optional<quint32> sementeAleatoria;
    QRandomGenerator gerador;

    // --- Set-up, console effects and stop (main thread) -------------------------------------

    void CriaConsultas();
    // The non-PLC paths' set-up: the line statement, the station switch, the pseudo-line of
    // all lines, then the supplier's connections. False when it was abandoned.
    bool VerificarPerifericos();
    void CriaListaBalanca();
    QObject* BalancaDaLista(int posicao) const;
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalanca();
    void SetarConfiguracaoBalancaGenerica();
    // Closes the supplier's connections (the console's stop).
    virtual void DesconectarThread();
    // What the console's stop does for the supplier before DesconectarThread ("Asuan": the write
    // tag set to "0").
    void AntesDeParar();
    // Queued to the main thread by the cycle; they run in the order queued.
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();

    // --- The cycle (the thread) -------------------------------------------------------------

    // Clears the per-reading state, and the console's reader and scale buffers.
    void LimpaLeitura();
    // Drops the thread's statements and connections at the end of the body.
    void LiberaQuerys();
    // The next reading text of the line, or empty (may set vERRO).
    QString LeituraEsteira();
    // Production, slaughter and printed dates of the current reading (and the movement type).
    void DefineDataProducao();
    // The production day of a reading made now: the server's date, or the day before while the
    // transaction hour (hora_transacao) is before the day's start hour (hora_inicio_dia); both
    // "HH24:MI" texts of the plant parameters, compared as texts.
    static double DiaDeProducao(const QString& horaInicioDia, const QString& horaTransacao);
    // Runs one turn of the cycle; the body repeats it while not terminated.
    void Turno();

    // Production log (rows of korva_pcp.producao_automatica) and answers to the line.
    double NovaChaveLog();
    void GravaLinhaSucesso();
    void PassoErro();
    void GravaLinhaFalha();
    void GravaLinhaFalhaEtiqueta();
    // Sends an answer to a "Torfresma" line (Windows-1252, no terminator).
    void RespondeLinha(const QString& resposta);

    // --- Steps of a turn after the reading (checks, lot, registration) ----------------------

    // The sixteen checks of the reading text (reading_checks.cpp): product code, pre-label,
    // line, weight, pieces, the production order and its limits. Each runs only while vERRO is
    // empty (the not-collected sample check excepted); the first that fails sets vERRO.
    void VerificaLeitura();
    // The storage location of the box: the line's manual-exit process, the line's production
    // store, else the order list's row as the previous reading left it (Null before any search).
    QVariant LocalDeArmazenagem();

    // The production order of the product and everything the later steps need of it
    // (order_lookup.cpp): order and item, product details, dates, limits, tare. May set
    // ERROR_0006 or ERROR_0016.
    void CarregaOrdemProducao(const QString& codigoProduto);
    // The candidate orders (key list 9 of korva.clausula_in) and the order list Q_OrdemProducao.
    void LocalizaOrdemProducao(const QString& codigoProduto);
    // The prioritised orders again, with the trimmed product code.
    void LocalizaOrdemPrioridade();
    // The box's tare (p_tara) and its parts.
    void CalculaTara();

    // Separation lot and sampling, pre-label update (lot_separation.cpp).
    void SeparaLote();
    // True when the box's sequence in its lot is one of the drawn sample positions.
    bool PosicaoSorteada(qint64 sequencia) const;

    // Box number, box row, order completion (box_registration.cpp).
    void RegistraCaixa();
    // The box number through the company's picture, or empty when numbering failed.
    QString ProximoNumeroCaixa();
    // Concludes the order item when its quantity (weight, or boxes for items counted in units)
    // has been reached.
    void VerificaQuantidadeProduzida();

    // The label of the registered box (label_request.cpp): SolicitaEtiqueta(1, the box
    // number); sets vERRO (ERROR_9992) when the request failed.
    void SolicitaEtiquetaDaCaixa();
    // Fills the label request of the registered box, starts the label thread and waits for its
    // end. A failure to fill or to wait sets vERRO to ERROR_9992 and writes the label-failure
    // row. Nothing is done without a product code.
    void SolicitaEtiqueta(qint32 qtdEtiquetas, const QString& numeroCaixa);
    // The label request record of the registered box.
    TEtiqueta MontaEtiquetaDaCaixa(qint32 qtdEtiquetas, const QString& numeroCaixa);
    // The box's label layout: the order item's when it names one, else the product material's
    // (0 when that one is inactive).
    double BuscaLayoutEtiqueta();
    // A tare part rounded to 3 decimals, halves away from zero.
    static double ArredondaTara(double valor);
    // The error label of a refused reading (the console's error label, on the run state's
    // data sets): the line's error layout numbered with the production log key `chave`, in
    // `idiomaEtiqueta` (14 when 0), through the spooler's lock-free path; waits for its end.
    // True when the request was made and finished.
    bool ImpressaoErro(qint32 qtdEtiquetas, const QString& chave, double idiomaEtiqueta);

    // --- Fields -----------------------------------------------------------------------------

    // The thread's statements (copies of the console's, released by LiberaQuerys).
    std::unique_ptr<db::Query> Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP,
        Q_OrdemProducaoDefault, Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica,
        Q_Layout_Ordem, Q_Layout, Q_Balanca, Q_ListaBalanca, Q_LinhaProducao, Q_ValidarEtiqueta,
        Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra, Q_PreEtiqueta, Q_BuscaOPAtiva,
        Q_InsereLoteSeparacao, Q_AlteraPreEtiqueta;

    // The run's connections. They belong to the main thread (their owner is the console); the
    // thread keeps references, dropped at its end, and the objects are released then.
    QPointer<QSerialPort> ComPortLeitor;
    QPointer<PacketSplitter> DataPacketLeitor;
    QPointer<QSerialPort> ComPortBalanca;
    QPointer<PacketSplitter> DataPacketBalanca;
    QPointer<QTcpSocket> ssClientBalanca;
    QPointer<QTcpSocket> ssClientAutomatizacao;
    QPointer<QTcpServer> ssServerAutomatizacao;
    // One connection per scale port of the station (created once per run).
    std::optional<QList<QPointer<QObject>>> FListaDeBalanca;
    // The scale frame parser (objBalanca) and the weighing switch (pesagemAtiva).
    LeituraPeso pesagem;
    TParametrizacaoPeriferico parametroPeriferico;

    // The line and the run.
    QString vEsteira;
    qint32 vImprimiEtiquetaErro = 0;
    qint32 vLinhaProducao = 0; // line of the current reading; not cleared between readings
    QString Linha;
    qint32 vLimite = 0; // weighing time-out in milliseconds
    bool vHabilitado_UE = false;
    bool parametrizado = false;
    QString vERRO;
    QString FRetorno;
    QString FStringAnterior;
    QVariant utiliza_rendimento;
    double idioma = 0;

    // Per reading (cleared by LimpaLeitura).
    QString FCodigoProduto, FSequencialProduto, FNumeroCaixa, FTemperatura, FTipoLinha, FPecas,
        FPeso, FPesoUN;
    double Peso_Gravar = 0;
    QVariant data_producao, data_Validade, data_abate, data_impressa;
    double p_data = 0;
    QString numero_op;
    double vIdLoteEntrada = 0;
    double vPesoPadraoReal = 0;
    double vIdProcesso = 0;
    bool layout_padrao = true;

    // Loaded by the checks; kept from one reading to the next unless a reading overwrites them.
    QString Operacao, v_origem, Origem;
    QVariant codigo_almoxarifado;
    bool producao = false, reprocessa = false, reimpressao = false;
    QVariant idioma_padrao;
    QVariant parametro_lote, operacao_lote, numero_lote;
    double peso_minimo = 0, peso_maximo = 0;
    double peca_minima = 0, peca_maxima = 0;
    QVariant tipo_movimento;
    QVariant sexo;
    QVariant generica;
    double p_tara = 0, tara_embalagem = 0, peso_embalagem_externa = 0, peso_embalagem_agregado = 0,
           taraAgregada = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0;
    qint32 vUtilizaEmbalagemPlastica = 0;
    double pesopadraoMinimo = 0, pesopadraoMaximo = 0;
    bool utilizaControlePC = false;
    // The company of the current pre-label's line (for the lot step); kept from one reading to
    // the next.
    QVariant empresaDaLinha;

    // Separation lot of the current reading: the lot's key, the box's sequence in it and the
    // lot's average box weight (computed in every turn).
    double vIdLoteSeparacao = 0;
    qint64 vSequenciaEtiqueta = 0;
    double vMediaPesoLiquido = 0;
    // Last over many turns (lost when the thread ends): whether the last box that continued a
    // lot filled it, and the drawn sample positions of the newest lot this thread opened.
    bool vUltimaCaixaLote = false;
    QVector<qint64> vPosicoesSorteadas;
    // Registration: the movement kind and the number of the registered box.
    QString v_especieMovimento;
    QString numeroCaixaGerado;
    // Label request: the request in progress, and the movement kinds of reprocessed and
    // reclassified lots ("REP", "RCL" once found empty). Readings are never reclassified.
    std::shared_ptr<PedidoEtiqueta> v_gera_etiqueta;
    QString v_especieReprocessamento, v_especieReclassificacao;
    bool reclassifica = false;

    // The line of this run.
    LinhaAutomatica& Linhas() { return *linha_; }

    // The wait of the "Asuan" handshake between two polls of its DTR item.
    std::chrono::milliseconds intervaloHandshake{50};

    // Waits up to `tempo` or until termination is asked, without spinning.
    void Dorme(std::chrono::milliseconds tempo);

    // Runs the method on the main thread later (queued, not waited for); the thread object is
    // released only after the calls it queued ran.
    void NaThreadPrincipal(void (TThreadLeitura::*passo)());

protected:
    // The thread's body: the acquisition cycle.
    virtual void Execute();

private:
    void run() final;
    // The failure path of the cycle.
    void FalhaDoCiclo(const QString& mensagem);
    void FimDoCorpo();

    std::shared_ptr<EstadoExecucao> estado_;
    std::unique_ptr<LinhaAutomatica> linha_;
    std::atomic<bool> terminado_{false};
    // Taken by run() as the body ends and by AguardaFim() after wait(): what the body wrote
    // (the run's connections it released) is handed over to the waiting thread through it, which
    // tools that see only this program's synchronisation (the thread sanitizer) see; the end of
    // a QThread goes through Qt's own.
    std::mutex fimDoCorpo_;
};
