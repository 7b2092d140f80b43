// The label of a registered box (the label request record, the layout, the wait and its
// failure) and the error label of a refused reading.

#include "acquisition_thread.h"
#include "common/u_korva.h"
#include "error_codes.h"
#include "labels/label_thread.h"

#include <cmath>
#include <mutex>

// For example, 1.2345 * 1000 is stored as a double just below 1234.5. Printing it with 12
// significant digits gives "1234.5", which std::round takes to 1235, so the result is 1.235.
// Negative values round the same way: -1.2345 becomes -1.235.
double TThreadLeitura::ArredondaTara(double valor) {
    // Halves away from zero, on the decimal text of the number (12 significant digits), so
    // that 0.0005 is a half and not 0.000499999.
    const double escalado = QString::number(valor * 1000, 'g', 12).toDouble();
    return std::round(escalado) / 1000;
}

// Uses numeroCaixaGerado, which RegistraCaixa sets, so this call must come after the box is
// registered.
void TThreadLeitura::SolicitaEtiquetaDaCaixa() {
    SolicitaEtiqueta(1, numeroCaixaGerado);
}

// Builds the box label request from three sources: the current row of Q_DetalhesProduto, the
// shared parameter, production-parameter and process queries, and the thread's reading fields. It
// writes the "REP" and "RCL" defaults into the thread's species fields when those are empty, and
// those defaults stay for later calls.
TEtiqueta TThreadLeitura::MontaEtiquetaDaCaixa(qint32 qtdEtiquetas, const QString& numeroCaixa) {
    db::Query& detalhes = *Q_DetalhesProduto;
    auto campo = [&](const char* nome) -> db::Field& {
        return detalhes.FieldByName(QLatin1String(nome));
    };
    TEtiqueta etq;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = qtdEtiquetas;
    etq.numeroCaixa = numeroCaixa;
    etq.usaSpoolImpressora = false;
    etq.atualizaPrateleira = false;
    {
        std::lock_guard lock(Estado()->SecaoDados);
        db::Query& parametros = Estado()->Q_Parametros;
        etq.imprimeCodigoFabricaCodBar =
            parametros.FieldByName(QStringLiteral("imprime_empresa")).AsInteger() == 1;
        etq.codigoSif = parametros.FieldByName(QStringLiteral("sif")).AsString();
        etq.portaImpressora =
            Estado()
                ->Q_ParametrosProducao.FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))
                .AsString();
        db::Query& processo = Estado()->Q_Processo;
        etq.idProcesso = processo.FieldByName(QStringLiteral("ID_PROCESSO")).AsFloat();
        etq.agruparProcesso = processo.FieldByName(QStringLiteral("AGRUPAR")).AsString();
        // A POSSUI_PROCESSO_IRMAO of 1 or less means no production process.
        etq.utilizaProcessoProducao =
            processo.FieldByName(QStringLiteral("POSSUI_PROCESSO_IRMAO")).AsFloat() > 1;
        // Movement kind and type of reprocessed and reclassified lots.
        if (v_especieReprocessamento.isEmpty())
            v_especieReprocessamento = QStringLiteral("REP");
        if (v_especieReclassificacao.isEmpty())
            v_especieReclassificacao = QStringLiteral("RCL");
        etq.tipoMovimento = tipo_movimento.toDouble();
        const QString operacaoLote = operacao_lote.toString();
        // Reprocessing is checked before reclassification. A parameter type that is Null keeps the
        // reading's movement type.
        if (reprocessa || operacaoLote == QLatin1String("RP")) {
            etq.especieMovimento = v_especieReprocessamento;
            const QVariant tipo = parametros.FieldByName(QStringLiteral("REPROCESSAMENTO")).Value();
            if (!tipo.isNull())
                etq.tipoMovimento = tipo.toDouble();
        } else if (reclassifica || operacaoLote == QLatin1String("RC")) {
            etq.especieMovimento = v_especieReclassificacao;
            const QVariant tipo = parametros.FieldByName(QStringLiteral("RECLASSIFICACAO")).Value();
            if (!tipo.isNull())
                etq.tipoMovimento = tipo.toDouble();
        } else {
            etq.especieMovimento = v_especieMovimento;
        }
    }
    etq.codigoFabricaCodBar =
        Q_LinhaProducao->FieldByName(QStringLiteral("codigo_fabrica")).AsString();
    etq.codigoCliente = QVariant();
    etq.codigoProdutoSimilar = QVariant();
    etq.sequencialProdutoSimilar = QVariant();
    etq.idLocalProducao = QVariant();
    etq.dataProducao = data_producao.toDouble();
    etq.dataImpressa = p_data;
    // True only for a non-Null value equal to 0. A value of 1 gives false, and so does Null.
    etq.OrdemProducaoGenerica = !generica.isNull() && generica.toDouble() == 0;
    etq.utilizaRendimento = utiliza_rendimento.toDouble() == 1;
    etq.origemProcessoLinha = v_origem;
    etq.operacaoProcessoTela = Operacao;
    bool numero = false;
    // Surrounding spaces are ignored, so " 42 " gives 42. Empty or non-numeric text gives 0.
    etq.numeroLote = numero_lote.toString().trimmed().toDouble(&numero);
    if (!numero)
        etq.numeroLote = 0;
    etq.validaPeso = false;
    etq.pesoLiquido = Peso_Gravar;
    etq.pesoPadraoReal = vPesoPadraoReal;
    etq.pesoBruto = (long double)Peso_Gravar + taraAgregada;
    etq.qtdPcMinima = qint32(campo("qtd_minima_pecas").AsInteger());
    etq.qtdPcMaxima = qint32(campo("qtd_maxima_pecas").AsInteger());
    etq.unidadeMedidaProduto = campo("tipo_unidade_medida").AsString();
    etq.idIdioma = idioma_padrao;
    etq.idLayoutImpressao = BuscaLayoutEtiqueta();
    etq.validaPesoMinimoMaximo = false;
    etq.validaQtdMinima = false;
    etq.validaQtdMaxima = false;
    etq.validaTara = false;
    etq.pesoMinimo = peso_minimo;
    etq.pesoMaximo = peso_maximo;
    etq.idParametroLote = parametro_lote.toDouble();
    etq.tipoEmbalagem = 1;
    const auto R = ArredondaTara;
    // Every term and every intermediate difference is rounded to thousandths. For example, p_tara
    // 1.2345 becomes 1.235. Subtracting 0.1 for the carretilha gives 1.135, and then zero
    // gancheira, zero agregado and 0.5 of taraAgregada give 1.635.
    etq.tara =
        R(R(R(R(p_tara) - R(p_pesoCarretilha)) - R(p_pesoGancheira)) - R(peso_embalagem_agregado)) +
        R(taraAgregada);
    etq.taraEmbalagem = tara_embalagem;
    etq.taraCaixa = peso_embalagem_externa;
    etq.idLinhaProducao = vLinhaProducao;
    etq.producao = producao ? 1 : 0;
    etq.reimpressao = reimpressao ? 1 : 0;
    etq.reprocessamento = reprocessa ? 1 : 0;
    etq.reclassificacao = reclassifica ? 1 : 0;
    etq.idLoteAnteriorRep = QVariant();
    etq.dataValidade = data_Validade.toDouble();
    // The slaughter date, the freezing date and the sex are filled only when the operation is not
    // "RE" and the origin is not "T". Otherwise they are left Null.
    const bool daCarcaca = Operacao != QLatin1String("RE") && Origem != QLatin1String("T");
    const QVariant abate = campo("data_abate").Value();
    etq.dataAbate = daCarcaca && !abate.isNull() ? abate : QVariant();
    const double diasCongelamento = campo("dias_congelamento").AsFloat();
    etq.dataCongelamento =
        daCarcaca && diasCongelamento > 0 ? QVariant(p_data + diasCongelamento) : QVariant();
    etq.sexo = daCarcaca ? QVariant(campo("sexo").AsString()) : QVariant();
    etq.idOrdemVenda = campo("ID_ORDEM_VENDA").Value();
    etq.idTabelaPcp = campo("ID_TABELA_PCP").Value();
    etq.idItemTabelaPcp = campo("ID_ITEM_TABELA_PCP").Value();
    etq.sequencialProduto = campo("sequencial_produto").AsFloat();
    etq.codigoProduto = campo("codigo_produto").AsString();
    etq.qtdPC = 0;
    etq.validaPcPrdRastreabilidade = utilizaControlePC;
    etq.nomeTerminal = Estado()->TextoEstacao();
    etq.dataBaseName.clear();
    return etq;
}

// Does nothing when the product code is blank. If CriarEtq throws, that failure is swallowed and
// there is simply nothing to wait for. Any other exception, from building the request or from
// waiting on it, records ERROR_9992 in vERRO and writes the label-failure line.
void TThreadLeitura::SolicitaEtiqueta(qint32 qtdEtiquetas, const QString& numeroCaixa) {
    if (FCodigoProduto.trimmed().isEmpty())
        return;
    try {
        const TEtiqueta etq = MontaEtiquetaDaCaixa(qtdEtiquetas, numeroCaixa);
        Console.Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        // Resetting before the creation ensures that a request left from an earlier box is never
        // waited on.
        v_gera_etiqueta.reset();
        try {
            v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
        } catch (...) {
            // A request that could not start leaves nothing to wait for.
        }
        Console.Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        if (v_gera_etiqueta)
            AguardaPedidoEtiqueta(*v_gera_etiqueta);
        v_gera_etiqueta.reset();
    } catch (...) {
        v_gera_etiqueta.reset();
        vERRO = MensagemErro(ERROR_9992);
        GravaLinhaFalhaEtiqueta();
    }
}

// Chooses the label layout in two stages. The first stage is the layout named by the order item
// for this product (skipped for operation "RE"). The second is the product's own layout, and an
// inactive product layout (Ativo = 0) gives 0. Both queries are closed first, so Active() below
// reflects only this call.
double TThreadLeitura::BuscaLayoutEtiqueta() {
    Q_Layout_Ordem->Close();
    Q_Layout->Close();
    const bool detalhesAbertos = Q_DetalhesProduto && Q_DetalhesProduto->Active();
    const QVariant codigoProduto =
        detalhesAbertos ? Q_DetalhesProduto->FieldByName(QStringLiteral("CODIGO_PRODUTO")).Value()
                        : QVariant();
    // For "RE" the order query stays closed, so the test below fails and the product's layout is
    // used.
    if (Operacao != QLatin1String("RE")) {
        bool layoutReprocesso = false;
        {
            std::lock_guard lock(Estado()->SecaoDados);
            // The parameter "S" is sent only when informar_layout_reprocesso is 1 and the
            // operation is "RP". In every other case "N" is sent.
            layoutReprocesso =
                Estado()->Q_Parametros.FieldByName(QStringLiteral("informar_layout_reprocesso"))
                        .AsInteger() == 1 &&
                Operacao == QLatin1String("RP");
        }
        Q_Layout_Ordem->ParamByName(QStringLiteral("layout_reprocesso"))
            .SetAsString(layoutReprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        Q_Layout_Ordem->ParamByName(QStringLiteral("codigo_produto")).SetValue(codigoProduto);
        Q_Layout_Ordem->ParamByName(QStringLiteral("id_tabela_pcp"))
            .SetValue(detalhesAbertos
                          ? Q_DetalhesProduto->FieldByName(QStringLiteral("id_tabela_pcp")).Value()
                          : QVariant());
        Q_Layout_Ordem->Open();
    }
    // An order item that names no layout (its row holds Null) leaves the choice to the product.
    const bool layoutDaOrdem =
        Q_Layout_Ordem->Active() && !Q_Layout_Ordem->IsEmpty() &&
        !Q_Layout_Ordem->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).Value().isNull();
    if (layoutDaOrdem)
        return Q_Layout_Ordem->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
    Q_Layout->ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(codigoProduto);
    Q_Layout->Open();
    if (!Q_Layout->IsEmpty() && Q_Layout->FieldByName(QStringLiteral("Ativo")).AsInteger() == 0)
        return 0;
    return Q_Layout->FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat();
}

// Prints the error label for a refused reading. It uses the line's ID_LAYOUT_PRE_ETQ_ERRO layout
// and the printer spool, with the key printed in the box-number place. It returns true even when
// the request could not be created, and false only when something else throws.
bool TThreadLeitura::ImpressaoErro(qint32 qtdEtiquetas, const QString& chave,
                                   double idiomaEtiqueta) {
    try {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.atualizaLoteAbate = 0;
        {
            std::lock_guard lock(Estado()->SecaoDados);
            etq.portaImpressora =
                Estado()
                    ->Q_ParametrosProducao.FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))
                    .AsString()
                    .trimmed();
        }
        etq.idLayoutImpressao =
            Q_LinhaProducao->FieldByName(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).AsFloat();
        etq.idLayoutImpressaoSecundaria = 0;
        etq.codigoEmpresa = EmpresaAtual();
        // A language of 0 falls back to 14.
        etq.idIdioma = idiomaEtiqueta != 0 ? idiomaEtiqueta : 14.0;
        etq.qtdEtiquetas = qtdEtiquetas;
        etq.usaSpoolImpressora = true;
        etq.numeroCaixa = chave;
        etq.dataBaseName = QStringLiteral("data_base");
        etq.nomeTerminal = Estado()->TextoEstacao();
        std::shared_ptr<PedidoEtiqueta> pedido;
        try {
            pedido = TGeraEtiquetaTesteira::CriarEtq(etq, false);
        } catch (...) {
        }
        if (pedido)
            AguardaPedidoEtiqueta(*pedido);
        return true;
    } catch (...) {
        return false;
    }
}
