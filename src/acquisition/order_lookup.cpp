// The production order of a reading: the candidate orders (the plant's default order and the
// day's scheduled orders, or the line's orders by priority) listed under key 9 of
// korva.clausula_in, the order list, the order item and the product's details, the dates and
// validity, the weight and piece limits, the tare, and whether the pieces are checked against
// the raw material.

#include "acquisition_thread.h"
#include "common/u_korva.h"
#include "error_codes.h"
#include "reading_values.h"

#include <QLatin1String>

namespace {

// The key list of korva.clausula_in that holds the candidate orders.
constexpr qint32 ChaveOrdensCandidatas = 9;

// Lists every row's order under the key list of candidate orders and goes back to the first.
void ListaOrdensCandidatas(db::Query& ordens) {
    // Whatever the key list held before is cleared first, so after the loop it holds only this
    // query's orders, one entry per row.
    LimpaClausulaIn(ChaveOrdensCandidatas);
    for (ordens.First(); !ordens.Eof(); ordens.Next())
        InsereClausulaIn(ChaveOrdensCandidatas,
                         ordens.FieldByName(QStringLiteral("id_tabela_pcp")).AsFloat());
    // After the loop the query sits past its last row; going back to the first row lets callers
    // read the first candidate's fields, such as generica.
    ordens.First();
}

} // namespace

// Order of steps: find the candidates, take the first order, open its details, check the item,
// then set limits and validity, then CalculaTara, which reads the opened details. An empty product
// code or "0" changes nothing.
void TThreadLeitura::CarregaOrdemProducao(const QString& codigoProduto) {
    if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0"))
        return;
    LocalizaOrdemProducao(codigoProduto);
    db::Query& detalhes = *Q_DetalhesProduto;
    detalhes.Close();
    const QVariant ordem = Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).Value();
    // With no order the details query stays closed. ERROR_0006 is set and the method returns
    // before CalculaTara, so the tare and limits keep their earlier values.
    if (ordem.isNull() || ordem.toDouble() == 0) {
        detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).SetAsFloat(0);
        vERRO = MensagemErro(ERROR_0006);
        return;
    }
    detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).SetAsFloat(ordem.toDouble());
    ValoresLeitura::Atribui(
        detalhes, QStringLiteral("ID_ITEM_TABELA_PCP"),
        Q_OrdemProducao->FieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).Value());
    detalhes.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(codigoProduto);
    detalhes.ParamByName(QStringLiteral("ORIGEM")).SetAsString(Origem);
    numero_op = Q_OrdemProducao->FieldByName(QStringLiteral("ID_TABELA_PCP")).AsString();
    // An order was found after all.
    vERRO.clear();
    // No row when the product's origin, or the order's, is not the line's.
    detalhes.Open();

    // The item's situation.
    {
        // ERROR_0016 is set for an item in situation "C", and the method returns before the
        // language, product sequence, limits and tare are touched. Otherwise the item's process is
        // kept in vIdProcesso.
        db::Query item(QStringLiteral("data_base"));
        item.SetSQL(QStringLiteral(
            "select i.situacao, i.quantidade_produzida, i.id_processo from "
            "korva_pcp.item_tabela_pcp i, korva_ven.produto p where i.sequencial_produto = "
            "p.sequencial_produto and i.id_item_tabela_pcp = :id_item_tabela_pcp"));
        item.ParamByName(QStringLiteral("id_item_tabela_pcp"))
            .SetValue(db::FieldType::Integer,
                      detalhes.FieldByName(QStringLiteral("id_item_tabela_pcp")).Value());
        item.Open();
        if (item.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("C")) {
            vERRO = MensagemErro(ERROR_0016);
            return;
        }
        vIdProcesso = item.FieldByName(QStringLiteral("id_processo")).AsFloat();
    }
    idioma_padrao = detalhes.FieldByName(QStringLiteral("id_idioma")).Value();
    FSequencialProduto = detalhes.FieldByName(QStringLiteral("sequencial_produto")).AsString();

    // Without a row of details the limits of the previous reading stay and the dates stay Null.
    if (!detalhes.IsEmpty()) {
        const auto campo = [&detalhes](const char* nome) -> db::Field& {
            return detalhes.FieldByName(QLatin1String(nome));
        };
        // Lot parameters are taken only when the operation is not "RE", v_origem is not "T" and
        // the row names a lot parameter. Otherwise parametro_lote, operacao_lote and numero_lote
        // keep their earlier values.
        if (Operacao != QLatin1String("RE") && v_origem != QLatin1String("T") &&
            !campo("id_parametro_lote").IsNull()) {
            parametro_lote = campo("id_parametro_lote").Value();
            operacao_lote = campo("operacao_lote").Value();
            numero_lote = campo("numero_lote").Value();
        }
        const double pesoBruto = campo("peso_bruto").AsFloat();
        const double limiteMaximo = campo("limite_maximo_peso").AsFloat();
        const double limiteMinimo = campo("limite_minimo_peso").AsFloat();
        // A zero or negative limit falls back to the gross weight. For example, peso_bruto 20 with
        // no limits gives a maximum of 34 and a minimum of 14.
        peso_maximo = limiteMaximo > 0 ? limiteMaximo : pesoBruto * 1.7;
        peso_minimo = limiteMinimo > 0 ? limiteMinimo : pesoBruto * 0.7;
        peca_minima = campo("qtd_minima_pecas").AsFloat();
        peca_maxima = campo("qtd_maxima_pecas").AsFloat();
        // DefineDataProducao runs before the validity dates, which add days to p_data.
        DefineDataProducao();
        const double diasValidade = campo("dias_validade").AsFloat();
        // Precedence: the order's own validity date, then the order's days, then the product's
        // days from KORVA_VEN.PRODUTO. When none of them is found, the date is left Null. For "RE"
        // or origin "T", days are always added, so zero days gives p_data itself.
        if (Operacao != QLatin1String("RE") && Origem != QLatin1String("T")) {
            if (!campo("data_validade").IsNull()) {
                data_Validade = campo("data_validade").Value();
            } else if (diasValidade > 0) {
                data_Validade = p_data + diasValidade;
            } else {
                const QVariant doProduto =
                    BuscaValor(QStringLiteral("KORVA_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                               QStringLiteral("CODIGO_PRODUTO"), campo("codigo_produto").Value());
                data_Validade =
                    doProduto.isNull() ? QVariant() : QVariant(p_data + doProduto.toDouble());
            }
        } else {
            data_Validade = p_data + diasValidade;
        }
        sexo = campo("sexo").Value();
    }

    // CalculaTara reads Q_DetalhesProduto and Q_OrdemProducao, so it must follow the opening of
    // the details.
    CalculaTara();

    // Pieces checked against the raw material: production orders whose destination asks for it,
    // unless the line turns it off.
    utilizaControlePC = false;
    // Only operation "P" is checked. An order with no sales order uses the internal-market
    // destination of type 'D'; otherwise the sales order's destination is used. With no
    // destination row, or when a query throws, the flag stays false.
    if (detalhes.FieldByName(QStringLiteral("OPERACAO")).AsString() == QLatin1String("P")) {
        try {
            const QVariant ordemVenda =
                detalhes.FieldByName(QStringLiteral("id_ordem_venda")).Value();
            db::Query destino(QStringLiteral("Data_Base"));
            if (ordemVenda.isNull()) {
                destino.SetSQL(QStringLiteral(
                    "SELECT UTILIZA_CONTROLE_PECA, DATA_PRODUCAO_DATA_ABATE FROM "
                    "KORVA_PEC.DESTINO_ABATE DA WHERE DA.MERCADO_INTERNO = 1 AND DA.TIPO_DESTINO "
                    "= 'D'"));
            } else {
                destino.SetSQL(QStringLiteral(
                    "SELECT UTILIZA_CONTROLE_PECA, DATA_PRODUCAO_DATA_ABATE FROM "
                    "KORVA_PEC.DESTINO_ABATE DA, KORVA_VEN.ORDEM_VENDA OV WHERE "
                    "OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE AND OV.ID_ORDEM_VENDA = "
                    ":ID_ORDEM_VENDA"));
                destino.ParamByName(QStringLiteral("ID_ORDEM_VENDA"))
                    .SetAsFloat(ordemVenda.toDouble());
            }
            destino.Open();
            if (!destino.IsEmpty())
                utilizaControlePC =
                    destino.FieldByName(QStringLiteral("UTILIZA_CONTROLE_PECA")).AsInteger() == 1 &&
                    Q_LinhaProducao->FieldByName(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ"))
                            .AsInteger() == 0;
        } catch (const std::exception&) {
            utilizaControlePC = false;
        }
    }
}

// For "RE" nothing is searched, and Q_OrdemProducao keeps whatever it last held. The shared
// company, parameters and process are copied out under SecaoDados, so the order queries below run
// without holding the lock. codigoSIF is written into the shared state in the same section.
void TThreadLeitura::LocalizaOrdemProducao(const QString& codigoProduto) {
    if (Operacao == QLatin1String("RE"))
        return;
    Q_Prioridade_OP->Close();
    Q_OrdemProducaoDefault->Close();

    QVariant empresa, processo;
    QString horaInicio, horaTransacao;
    {
        std::lock_guard lock(Estado()->SecaoDados);
        empresa = Estado()->Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
        db::Query& parametros = Estado()->Q_Parametros;
        parametros.Close();
        parametros.ParamByName(QStringLiteral("codigo_empresa"))
            .SetValue(db::FieldType::Float, empresa);
        parametros.Open();
        Estado()->codigoSIF = parametros.FieldByName(QStringLiteral("sif")).AsInteger();
        horaInicio = parametros.FieldByName(QStringLiteral("hora_inicio_dia")).AsString();
        horaTransacao = parametros.FieldByName(QStringLiteral("hora_transacao")).AsString();
        processo = Estado()->Q_Processo.FieldByName(QStringLiteral("id_processo")).Value();
    }

    db::Query& padrao = *Q_OrdemProducaoDefault;
    padrao.ParamByName(QStringLiteral("codigo_empresa")).SetValue(db::FieldType::Float, empresa);
    // The argument is used only when FCodigoProduto is set as well; otherwise "0" is passed.
    padrao.ParamByName(QStringLiteral("codigo_produto"))
        .SetAsString(!FCodigoProduto.isEmpty() && !codigoProduto.isEmpty() ? codigoProduto
                                                                           : QStringLiteral("0"));
    padrao.ParamByName(QStringLiteral("data")).SetAsDate(DiaDeProducao(horaInicio, horaTransacao));
    padrao.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(vLinhaProducao);
    padrao.ParamByName(QStringLiteral("id_processo")).SetValue(db::FieldType::Float, processo);
    padrao.Open();

    // The default query decides only when it found an order and the line's tipo_processo is not
    // "I". Every other case goes to the priority query.
    if (!padrao.FieldByName(QStringLiteral("id_tabela_pcp")).IsNull() &&
        Q_LinhaProducao->FieldByName(QStringLiteral("tipo_processo")).AsString() !=
            QLatin1String("I")) {
        // The plant's default order or the day's scheduled orders.
        generica = padrao.FieldByName(QStringLiteral("generica")).Value();
        ListaOrdensCandidatas(padrao);
    } else {
        // The line's orders by priority.
        db::Query& prioridade = *Q_Prioridade_OP;
        prioridade.Close();
        prioridade.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(vLinhaProducao);
        prioridade.ParamByName(QStringLiteral("codigo_produto")).SetAsString(FCodigoProduto);
        prioridade.ParamByName(QStringLiteral("id_processo"))
            .SetValue(db::FieldType::Float, processo);
        prioridade.Open();
        // When the priority query finds nothing, LocalizaOrdemPrioridade reopens Q_Prioridade_OP
        // with just the trimmed product code. In that case the candidates listed next are the rows
        // of that second run.
        if (!prioridade.FieldByName(QStringLiteral("id_tabela_pcp")).IsNull())
            generica = prioridade.FieldByName(QStringLiteral("generica")).Value();
        else
            LocalizaOrdemPrioridade();
        ListaOrdensCandidatas(prioridade);
    }

    // Q_OrdemProducao is opened after the candidate key list is filled. This method only sets
    // ERROR_0006 and never clears vERRO; CarregaOrdemProducao clears it once it sees an order.
    db::Query& ordens = *Q_OrdemProducao;
    ordens.Close();
    ordens.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(FCodigoProduto);
    ordens.Open();
    ordens.First();
    const QVariant ordem = ordens.FieldByName(QStringLiteral("ID_TABELA_PCP")).Value();
    if (ordem.isNull() || ordem.toDouble() == 0)
        vERRO = MensagemErro(ERROR_0006);
}

// Only the product code is set here. The line and process parameters keep the values
// LocalizaOrdemProducao gave them.
void TThreadLeitura::LocalizaOrdemPrioridade() {
    db::Query& prioridade = *Q_Prioridade_OP;
    prioridade.Close();
    prioridade.ParamByName(QStringLiteral("codigo_produto")).SetAsString(FCodigoProduto.trimmed());
    prioridade.Open();
    if (!prioridade.FieldByName(QStringLiteral("id_tabela_pcp")).IsNull())
        generica = prioridade.FieldByName(QStringLiteral("generica")).Value();
}

// Every tare part is zeroed first, so closed details give a zero tare. The pieces parameter is set
// only for a non-empty count other than "0".
void TThreadLeitura::CalculaTara() {
    p_pesoCarretilha = 0;
    p_pesoGancheira = 0;
    peso_embalagem_externa = 0;
    tara_embalagem = 0;
    taraAgregada = 0;
    peso_embalagem_agregado = 0;
    p_tara = 0;
    double desconto = 0;

    db::Query& tara = *Q_Tara;
    tara.Close();
    db::Query& detalhes = *Q_DetalhesProduto;
    if (!detalhes.Active())
        return;
    if (!FPecas.isEmpty() && FPecas != QLatin1String("0"))
        tara.ParamByName(QStringLiteral("p_qtd_pc")).SetAsFloat(ValoresLeitura::Numero(FPecas));
    ValoresLeitura::Atribui(tara, QStringLiteral("codigo_produto"),
                            detalhes.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Value());
    ValoresLeitura::Atribui(
        tara, QStringLiteral("ID_ITEM_TABELA_PCP"),
        Q_OrdemProducao->FieldByName(QStringLiteral("id_item_tabela_pcp")).Value());
    tara.Open();

    vUtilizaEmbalagemPlastica =
        tara.FieldByName(QStringLiteral("utiliza_embalagem_plastica")).AsInteger();
    peso_embalagem_externa = tara.FieldByName(QStringLiteral("PESO_EMBALAGEM")).AsFloat();
    tara_embalagem = tara.FieldByName(QStringLiteral("tara_embalagem")).AsFloat();
    // Plastic packaging: the outer box's weight less the plastic's is discounted.
    if (vUtilizaEmbalagemPlastica == 1) {
        peso_embalagem_agregado =
            tara.FieldByName(QStringLiteral("peso_embalagem_plastica")).AsFloat();
        taraAgregada = peso_embalagem_externa;
        desconto = peso_embalagem_externa - peso_embalagem_agregado;
    }
    const double taraDaOrdem = tara.FieldByName(QStringLiteral("tara_embalagem_prg")).AsFloat();
    p_tara =
        (taraDaOrdem > 0 ? taraDaOrdem : tara.FieldByName(QStringLiteral("TARA_TOTAL")).AsFloat()) -
        desconto;

    // Trolley and hanger of hung products: the product's own tare, else the plant's.
    if (detalhes.FieldByName(QStringLiteral("tipo_classificacao")).AsString() ==
        QLatin1String("CCO")) {
        // The plant's trolley and hanger tares are read under SecaoDados because Q_Parametros is
        // shared state. A product's own tare above zero wins over them.
        double carretilha = 0, gancheira = 0;
        {
            std::lock_guard lock(Estado()->SecaoDados);
            carretilha =
                Estado()->Q_Parametros.FieldByName(QStringLiteral("tara_carretilha")).AsFloat();
            gancheira =
                Estado()->Q_Parametros.FieldByName(QStringLiteral("tara_gancheira")).AsFloat();
        }
        const double carretilhaProduto =
            detalhes.FieldByName(QStringLiteral("tara_carretilha")).AsFloat();
        p_pesoCarretilha = carretilhaProduto > 0 ? carretilhaProduto : carretilha;
        // The hanger counts only when the product uses one. Continuing the example, 0.8 plus
        // trolley 0.5 plus hanger 0.3 gives a p_tara of 1.6.
        if (detalhes.FieldByName(QStringLiteral("utiliza_gancheira")).AsInteger() == 1) {
            const double gancheiraProduto =
                detalhes.FieldByName(QStringLiteral("tara_gancheira")).AsFloat();
            p_pesoGancheira = gancheiraProduto > 0 ? gancheiraProduto : gancheira;
        }
    }
    p_tara = p_tara + p_pesoCarretilha + p_pesoGancheira;
}
