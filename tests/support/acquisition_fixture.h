#pragma once

// Runs of the acquisition thread without a console window or line equipment: a console that
// records what the thread tells it, a line that returns scripted reading texts, the run state's
// data sets opened on the chosen line as the console opens them, and a small plant built with
// the schema's tables that tests change for the rule they show.

#include "acquisition/acquisition_thread.h"
#include "acquisition/line_kinds.h"
#include "acquisition/reading_text.h"
#include "console/console_data_sets.h"
#include "console/console_statements.h"
#include "db/format.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>

// The readings a scripted line will return and the answers it was given.
class RoteiroDeLeituras {
public:
    void Acrescenta(const QString& texto) {
        std::lock_guard lock(mutex_);
        leituras_.append(texto);
    }
    bool Vazio() const {
        std::lock_guard lock(mutex_);
        return leituras_.isEmpty();
    }
    // The next reading; false when none is left.
    bool Proxima(QString& texto) {
        std::lock_guard lock(mutex_);
        if (leituras_.isEmpty())
            return false;
        texto = leituras_.takeFirst();
        return true;
    }
    void Responde(const QString& resposta) {
        std::lock_guard lock(mutex_);
        respostas_.append(resposta);
    }
    QStringList Respostas() const {
        std::lock_guard lock(mutex_);
        return respostas_;
    }

private:
    mutable std::mutex mutex_;
    QStringList leituras_, respostas_;
};

// A line of the test's own: each turn reads the next scripted text; when none is left the line
// asks the thread to terminate and returns an empty reading, so a started thread ends by itself
// after its script. Answers to the line are recorded.
class LinhaRoteirizada : public LinhaAutomatica {
public:
    LinhaRoteirizada(TThreadLeitura& thread, std::shared_ptr<RoteiroDeLeituras> roteiro)
        : LinhaAutomatica(thread), roteiro_(std::move(roteiro)) {}

    bool Configura() override { return true; }
    QString Le() override {
        QString texto;
        if (!roteiro_->Proxima(texto))
            t.Terminate();
        return texto;
    }
    void Aguardando() override {}
    void Sincronizar() override {}
    void DesconectarThread() override {}
    void Responde(const QString& resposta) override { roteiro_->Responde(resposta); }

private:
    std::shared_ptr<RoteiroDeLeituras> roteiro_;
};

// A console without a window: it records the monitor lines and lends the console's statements.
class ConsoleDeTeste : public ConsoleDaLinha {
public:
    void Monitoragem(const QString& FMsg) override {
        std::lock_guard lock(mutex_);
        monitor_.append(FMsg);
    }
    void MostraSituacao(const char*) override {}
    void AtualizaGrade() override {}
    void ParaProcesso() override {}
    void LimpaMonitor() override {
        std::lock_guard lock(mutex_);
        monitor_.clear();
    }
    const db::Query& ModeloDeConsulta(const QString& nome) override {
        const db::Query* consulta = consultas_.ConsultaDaAquisicao(nome);
        if (!consulta)
            qFatal("no acquisition statement %s", qPrintable(nome));
        return *consulta;
    }
    QObject* DonoDasConexoes() override { return &dono_; }
    void LigaDataPacketLeitor(PacketSplitter*) override {}
    void LigaDataPacketBalanca(PacketSplitter*) override {}
    void LigassClientBalanca(QTcpSocket*) override {}
    void LigassClientAutomatizacao(QTcpSocket*) override {}
    void LigassServerAutomatizacao(QTcpServer*) override {}
    bool PrimeiraLinhaDoFornecedor(const QString&, QString&, int&) override { return false; }
    TagsPLC ParametrosPLC(const QVariant&, const QString&) override { return {}; }

    QStringList Monitor() const {
        std::lock_guard lock(mutex_);
        return monitor_;
    }

private:
    ConsultasAquisicao consultas_;
    QObject dono_;
    mutable std::mutex mutex_;
    QStringList monitor_;
};

// A run of the acquisition on the plant reached as "Data_Base": the console's data sets opened
// with `idLinha` chosen (the first line of the list when the user may not choose it), the
// workstation `estacao` ("ESTACAO-TESTE" unless given), and a thread set up as the start action
// sets it up, reading from a scripted line. `fornecedor` replaces the line's supplier (vEsteira)
// when given.
class AquisicaoDeTeste {
public:
    explicit AquisicaoDeTeste(qint32 idLinha, const QString& fornecedor = QString(),
                              const QString& estacao = QStringLiteral("ESTACAO-TESTE"))
        : estado_(std::make_shared<EstadoExecucao>()),
          roteiro_(std::make_shared<RoteiroDeLeituras>()) {
        consultasConsole_ = std::make_unique<ConsultasConsole>(estado_);
        {
            std::lock_guard lock(estado_->SecaoDados);
            db::Query& empresa = estado_->Q_Empresa;
            empresa.Open();
            if (!empresa.Locate(QStringLiteral("id_linha_producao"), double(idLinha)))
                empresa.First();
            const QVariant codigoEmpresa =
                empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
            estado_->Q_Processo.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))
                .SetValue(db::FieldType::Float,
                          empresa.FieldByName(QStringLiteral("id_linha_producao")).Value());
            estado_->Q_Processo.Open();
            estado_->Q_Parametros.ParamByName(QStringLiteral("codigo_empresa"))
                .SetValue(db::FieldType::Float, codigoEmpresa);
            estado_->Q_Parametros.Open();
            estado_->Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
                .SetValue(db::FieldType::Float, codigoEmpresa);
            estado_->Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO"))
                .SetAsString(estacao);
            estado_->Q_ParametrosProducao.Open();
        }
        estado_->DefineTextoEstacao(estacao);
        const std::shared_ptr<RoteiroDeLeituras> roteiro = roteiro_;
        thread_ = std::make_unique<TThreadLeitura>(
            estado_, console_, [roteiro](TThreadLeitura& t) -> std::unique_ptr<LinhaAutomatica> {
                return std::make_unique<LinhaRoteirizada>(t, roteiro);
            });
        if (!thread_->Configura())
            qFatal("acquisition set-up abandoned");
        if (!fornecedor.isEmpty())
            thread_->vEsteira = fornecedor;
        thread_->PreparaInicio();
    }
    ~AquisicaoDeTeste() { thread_.reset(); }
    AquisicaoDeTeste(const AquisicaoDeTeste&) = delete;
    AquisicaoDeTeste& operator=(const AquisicaoDeTeste&) = delete;

    TThreadLeitura& Thread() { return *thread_; }
    ConsoleDeTeste& Console() { return console_; }
    EstadoExecucao& Estado() { return *estado_; }

    // Queues reading texts for the line.
    void Le(const QString& texto) { roteiro_->Acrescenta(texto); }
    // One turn of the cycle per queued reading, on the calling thread.
    void Processa() {
        while (!roteiro_->Vazio())
            thread_->Turno();
    }
    // Starts the thread, which processes the queued readings and then terminates, and waits for
    // the end of its body, running the main thread's events meanwhile as the console's event
    // loop does (the label thread's synchronised calls run there). False when it did not end in
    // time.
    bool Executa(int milissegundos = 120000) {
        thread_->start();
        const QDeadlineTimer prazo(milissegundos);
        while (!thread_->wait(QDeadlineTimer(10))) {
            if (prazo.hasExpired())
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }
    QStringList Respostas() const { return roteiro_->Respostas(); }

private:
    std::shared_ptr<EstadoExecucao> estado_;
    std::shared_ptr<RoteiroDeLeituras> roteiro_;
    std::unique_ptr<ConsultasConsole> consultasConsole_;
    ConsoleDeTeste console_;
    std::unique_ptr<TThreadLeitura> thread_;
};

// The reading text of a box: the product code on 9 digits, the pre-label on 10, temperature "R",
// line type "1", one character, the pieces on 2 digits, "%", the weight in grams and "g".
inline QString TextoDeLeitura(qint64 produto, qint64 preEtiqueta, double kg, int pecas = 12) {
    return TextoLeitura::CompletaZeros(QString::number(produto), 9) +
           TextoLeitura::CompletaZeros(QString::number(preEtiqueta), 10) + QStringLiteral("R1x") +
           TextoLeitura::CompletaZeros(QString::number(pecas), 2) + QLatin1Char('%') +
           db::floatToText(kg * 1000) + QLatin1Char('g');
}

// A small plant on a schema-only database, with what a turn of the acquisition needs:
//   company 1 (SIF 4321) for the users KORVA; plant parameters: production movement 10 ("PRD"),
//     the day starts at midnight, trolley tare 1,5 kg, hanger tare 2 kg, no production control,
//     no default order; box numbers "00000000" without the factory code;
//   line 1 "LINHA TESTE" (deboning "D", automated, "Torfresma", store 101, factory code "7", no
//     piece control, no error label) for the user KORVA, with the manual-exit process 1 (no
//     store of its own);
//   product 1234 (key 1001, material 1001 in store 105, line of business 1 of origin "P", net
//     20 kg, gross 20 kg, cardboard box of 0,8 kg, 90 days of validity);
//   order 5001 (production "P", programmed today, line 1, priority 1) with item 6001: product
//     1234, 5000 kg by weight, 0 to 99 pieces, no weight limits, language 1, process 1;
//   pre-labels 100001 to 100040 of product 1234 on line 1, not weighed.
inline void CriaPlantaPequena() {
    const char* const instrucoes[] = {
        "insert into korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, sif) values "
        "(1, 'FRIGORIFICO TESTE', 'TESTE', 4321)",
        "insert into korva.usuario_empresa (usuario, codigo_empresa) values ('KORVA', 1)",
        "insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, "
        "codigo_especie) values (10, 'ENTRADA DE PRODUÇÃO', 'PRD')",
        "insert into korva_pcp.parametros (codigo_empresa, producao, reprocessamento, "
        "reclassificacao, hora_inicio_dia, tara_carretilha, tara_gancheira, "
        "utiliza_controle_producao, id_tabela_pcp) values (1, 10, 11, 12, trunc(sysdate), 1.5, 2, "
        "0, null)",
        "insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, "
        "imprime_empresa) values (1, '00000000', 0)",
        "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
        "ativa, codigo_almoxarifado_producao, fornecedor_esteira_automat, "
        "utiliza_esteira_automatizada, tipo_processo, codigo_fabrica, "
        "desativar_controle_pc_produz, permite_selecionar_op, imprime_etiqueta_erro, "
        "timeout_pesagem, port_automatizacao) values (1, 1, 'LINHA TESTE', 1, 101, 'Torfresma', "
        "1, 'D', '7', 1, 0, 0, 7000, 6001)",
        "insert into korva_pcp.usuario_linha_producao (id_usuario_linha_producao, "
        "id_linha_producao, usuario) values (1, 1, 'KORVA')",
        "insert into korva_pcp.processo (id_processo, descricao) values (1, 'EMBALAGEM')",
        "insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, "
        "id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, "
        "imprimir_etiqueta, codigo_almoxarifado) values (11, 1, 1, 1, 'A', 'M', 'EMB', 1, null)",
        "insert into korva_ven.linha (sequencial_linha, descricao, origem) values (1, "
        "'BOVINOS', 'P')",
        "insert into korva_mat.material (codigo_material, descricao, codigo_almoxarifado) values "
        "(1001, 'CONTRA FILÉ', 105)",
        "insert into korva_ven.embalagem (id_embalagem, descricao, peso, "
        "peso_embalagem_individual, peso_embalagem_coletiva, utiliza_embalagem_plastica, "
        "peso_embalagem_plastica) values (1, 'CAIXA PAPELÃO', 0.8, 0, 0, 0, 0)",
        "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
        "sequencial_linha, codigo_material, id_embalagem, codigo_almoxarifado, "
        "permite_peso_padrao, quantidade_embalagem, embalagem_individual, embalagem_coletiva, "
        "peso_liquido, peso_bruto, tara_producao, dias_validade, calcula_validade_sobre) values "
        "(1001, 1234, 'CONTRA FILÉ BOVINO', 1, 1001, 1, 105, 0, 1, 0, 0, 20, 20, 0, 90, 'E')",
        "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, "
        "descricao, operacao, origem, prioridade, situacao, data_programacao) values (5001, 1, 1, "
        "'ORDEM TESTE', 'P', 'P', 1, 'A', trunc(sysdate))",
        "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
        "sequencial_produto, situacao, prioridade_producao, quantidade_produzir, "
        "quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, "
        "qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, "
        "limite_maximo_peso, id_idioma, id_processo) values (6001, 5001, 1001, 'A', 1, 5000, 0, "
        "0, 'P', 0, 99, 10, 0, 0, 1, 1)",
    };
    for (const char* sql : instrucoes) {
        db::Query q;
        q.SetSQL(QString::fromUtf8(sql));
        q.ExecSQL();
    }
    for (int id = 100001; id <= 100040; ++id) {
        db::Query q;
        q.SetSQL(QStringLiteral("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, "
                                "id_linha_producao, sequencial_produto, amostra, "
                                "amostra_automatica, ultima_etiqueta_lote) values (:id, 1, 1001, "
                                "'N', 0, 0)"));
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.ExecSQL();
    }
}
