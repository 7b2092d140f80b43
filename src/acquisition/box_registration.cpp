// Box registration: a reading that passed the checks and the lot step becomes a box of
// korva_pcp.lote_entrada, numbered through the company's picture, and its order item is
// concluded once its quantity has been produced (never on "Asuan" lines).

#include "acquisition_thread.h"
#include "common/u_korva.h"
#include "db/format.h"
#include "reading_values.h"

#include <cmath>
#include <stdexcept>

using ValoresLeitura::Atribui;
using ValoresLeitura::DataConhecida;

// Registers the current reading as a box in four steps. It takes a new lot id from a sequence,
// finds the production movement type and its species, and gets a box number. It then fills every
// parameter of the prepared insert and runs it. The id and the number must exist before ExecSQL
// because both are written into the row. After the insert, the order item is checked for
// conclusion. Any exception from these queries leaves the method at that point, so a failure
// before ExecSQL inserts nothing.
void TThreadLeitura::RegistraCaixa() {
    Q_Aux->Close();
    Q_Aux->SetSQL(
        QStringLiteral(" select korva_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
    Q_Aux->Open();
    // The id is taken from the sequence before the insert, so it is known to the thread
    // (vIdLoteEntrada) without reading the row back.
    vIdLoteEntrada = Q_Aux->FieldByName(QStringLiteral("id_lote_entrada")).AsFloat();

    QVariant tipoMovimento;
    {
        // Q_Parametros belongs to the shared state, so it is read under SecaoDados. The lock is
        // released before BuscaValor runs its own query.
        std::lock_guard lock(Estado()->SecaoDados);
        tipoMovimento = Estado()->Q_Parametros.FieldByName(QStringLiteral("producao")).Value();
    }
    // The species is looked up in KORVA_MAT.TIPO_MOVIMENTACAO, keyed by the movement type just
    // read. The same species is used later for the label of an ordinary box.
    v_especieMovimento =
        BuscaValor(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                   QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), tipoMovimento)
            .toString();

    Console.Monitoragem(QStringLiteral("Gerando Numero Caixa"));
    // ProximoNumeroCaixa returns an empty text on any failure. The insert below then runs with
    // that empty number.
    numeroCaixaGerado = ProximoNumeroCaixa();
    Console.Monitoragem(QStringLiteral("Gerado Numero Caixa:") + numeroCaixaGerado);

    db::Query& caixa = *Q_InsereLoteEntrada;
    db::Query& detalhes = *Q_DetalhesProduto;
    caixa.Close();
    caixa.ParamByName(QStringLiteral("id_lote_entrada")).SetAsFloat(vIdLoteEntrada);
    caixa.ParamByName(QStringLiteral("numero_caixa")).SetAsString(numeroCaixaGerado);
    caixa.ParamByName(QStringLiteral("data_producao"))
        .SetAsDateTime(DataConhecida(data_producao, QStringLiteral("produção")));
    caixa.ParamByName(QStringLiteral("sequencial_produto"))
        .SetAsFloat(ValoresLeitura::Numero(FSequencialProduto));
    caixa.ParamByName(QStringLiteral("peso")).SetAsFloat(Peso_Gravar);
    Atribui(caixa, QStringLiteral("tipo_movimento"), tipoMovimento);
    caixa.ParamByName(QStringLiteral("especie_movimento")).SetAsString(v_especieMovimento);
    caixa.ParamByName(QStringLiteral("data_validade"))
        .SetAsDateTime(DataConhecida(data_Validade, QStringLiteral("validade")));
    caixa.ParamByName(QStringLiteral("quantidade")).SetAsFloat(ValoresLeitura::Numero(FPecas));
    caixa.ParamByName(QStringLiteral("tipo_embalagem")).SetAsFloat(1);
    caixa.ParamByName(QStringLiteral("tara_total")).SetAsFloat(p_tara);
    caixa.ParamByName(QStringLiteral("reprocessamento")).SetAsFloat(reprocessa ? 1 : 0);
    caixa.ParamByName(QStringLiteral("reimpressao")).SetAsFloat(reimpressao ? 1 : 0);
    Atribui(caixa, QStringLiteral("codigo_almoxarifado"), codigo_almoxarifado);
    caixa.ParamByName(QStringLiteral("tara_embalagem")).SetAsFloat(tara_embalagem);
    caixa.ParamByName(QStringLiteral("tara_caixa")).SetAsFloat(peso_embalagem_externa);
    // The label date comes from the database server's clock, not from this machine's clock.
    caixa.ParamByName(QStringLiteral("data_etiqueta")).SetAsDateTime(DataHoraServidor());
    Atribui(caixa, QStringLiteral("id_idioma"), idioma_padrao);
    caixa.ParamByName(QStringLiteral("data_impressa"))
        .SetAsDateTime(DataConhecida(data_impressa, QStringLiteral("impressão")));
    Atribui(caixa, QStringLiteral("sexo"), sexo);
    caixa.ParamByName(QStringLiteral("origem")).SetAsString(Origem);
    caixa.ParamByName(QStringLiteral("nome_terminal")).SetAsString(Estado()->TextoEstacao());
    // The order id and the item id are read from the parameters that Q_DetalhesProduto was opened
    // with. The sales order id, by contrast, is read from its current row.
    Atribui(caixa, QStringLiteral("id_tabela_pcp"),
            detalhes.ParamByName(QStringLiteral("ORDEM_PRODUCAO")).Value());
    Atribui(caixa, QStringLiteral("id_item_tabela_pcp"),
            detalhes.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")).Value());
    Atribui(caixa, QStringLiteral("id_parametro_lote"), parametro_lote);
    caixa.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(vLinhaProducao);
    Atribui(caixa, QStringLiteral("codigo_sif"), Estado()->codigoSIF.load());
    Atribui(caixa, QStringLiteral("id_ordem_venda"),
            detalhes.FieldByName(QStringLiteral("id_ordem_venda")).Value());
    caixa.ParamByName(QStringLiteral("data_abate"))
        .SetAsDate(DataConhecida(data_abate, QStringLiteral("abate")));
    caixa.ParamByName(QStringLiteral("peso_padrao_real")).SetAsFloat(vPesoPadraoReal);
    caixa.ParamByName(QStringLiteral("id_processo")).SetAsFloat(vIdProcesso);
    caixa.ExecSQL();

    // The item check needs the row just inserted, so it runs only after ExecSQL.
    if (vEsteira != QLatin1String("Asuan"))
        VerificaQuantidadeProduzida();
}

// Builds the box number from three parts: the next value of KORVA_PCP.SQ_NUMERO_CAIXA, the
// company's numbering picture, and optionally the line's factory code. Each of the two blocks
// catches its own exceptions. A failed factory lookup only leaves the factory code empty, while a
// failure in the second block returns an empty number.
QString TThreadLeitura::ProximoNumeroCaixa() {
    // The line's factory code; it stays empty on any failure.
    QString fabrica;
    try {
        db::Query linha(QStringLiteral("Data_Base"));
        linha.SetSQL(QStringLiteral("select lp.codigo_fabrica from korva_pcp.linha_producao lp "
                                    "where lp.id_linha_producao = :id_linha_producao"));
        linha.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(vLinhaProducao);
        linha.Open();
        fabrica = linha.FieldByName(QStringLiteral("codigo_fabrica")).AsString();
    } catch (const std::exception&) {
        fabrica.clear();
    }
    try {
        db::Query parametros(QStringLiteral("Data_Base"));
        parametros.SetSQL(QStringLiteral(
            "select p.*, e.sif, p.imprime_empresa from korva_pcp.parametro_numero_etiqueta p, "
            "korva_fis.empresa e where p.codigo_empresa = e.codigo_empresa and e.codigo_empresa "
            "= :codigo_empresa"));
        // The company is the one that owns the production line, not the company currently
        // selected.
        parametros.ParamByName(QStringLiteral("codigo_empresa"))
            .SetValue(db::FieldType::Float,
                      BuscaValor(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"),
                                 QStringLiteral("CODIGO_EMPRESA"),
                                 QStringLiteral("ID_LINHA_PRODUCAO"), vLinhaProducao));
        parametros.Open();
        // Throwing here reaches the catch below, so a company without numbering parameters gets an
        // empty number.
        if (parametros.IsEmpty())
            throw std::runtime_error("Parâmetros de numeração de caixa não cadastrados");
        // The sequence is advanced only after the parameters are found, so a missing parameter row
        // does not use up a number.
        const double sequencia = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA"));
        const QString formato =
            parametros.FieldByName(QStringLiteral("formato_numero_caixa")).AsString();
        // An empty picture falls back to eight zero-padded digits: for example, sequence 123 gives
        // "00000123".
        QString numero =
            db::formatFloat(formato.isEmpty() ? QStringLiteral("00000000") : formato, sequencia);
        // When imprime_empresa is 1, the factory code is appended as three digits. For example,
        // "00000123" with factory code "7" becomes "00000123007".
        if (parametros.FieldByName(QStringLiteral("imprime_empresa")).AsInteger() == 1)
            numero += db::formatFloat(QStringLiteral("000"), ValoresLeitura::Numero(fabrica));
        return numero;
    } catch (const std::exception&) {
        return QString();
    }
}

// Concludes the order item (situacao 'C') once the produced quantity reaches the quantity to
// produce. Only lots with producao = 1 count towards the produced quantity. Must run after the box
// insert, so that the new box is included.
void TThreadLeitura::VerificaQuantidadeProduzida() {
    db::Query& detalhes = *Q_DetalhesProduto;
    const QVariant item = detalhes.FieldByName(QStringLiteral("id_item_tabela_pcp")).Value();
    // Items counted in units count their boxes; the others add up their weight.
    const bool porUnidade =
        detalhes.FieldByName(QStringLiteral("tipo_unidade_medida")).AsString() ==
        QLatin1String("U");
    // For example, an item measured in "U" with 3 boxes produced gives 3. Any other item gives the
    // sum of its lot weights instead, such as 3 boxes of 10 kg giving 30.
    const QString produzida =
        porUnidade ? QStringLiteral("count(l.id_lote_entrada)") : QStringLiteral("sum(l.peso)");
    db::Query quantidade(QStringLiteral("Data_Base"));
    quantidade.SetSQL(
        QStringLiteral("select p.codigo_produto, nvl(i.quantidade_produzir,0) "
                       "quantidade_produzir, (select %1 from korva_pcp.lote_entrada l where "
                       "l.id_item_tabela_pcp = i.id_item_tabela_pcp and l.producao = 1) "
                       "quantidade_produzida from korva_pcp.item_tabela_pcp i, "
                       "korva_ven.produto p where i.sequencial_produto = p.sequencial_produto "
                       "and i.id_item_tabela_pcp = :id_item_tabela_pcp and p.codigo_produto = "
                       ":codigo_produto")
            .arg(produzida));
    quantidade.ParamByName(QStringLiteral("id_item_tabela_pcp"))
        .SetValue(db::FieldType::Float, item);
    quantidade.ParamByName(QStringLiteral("codigo_produto")).SetAsString(FCodigoProduto);
    quantidade.Open();
    // No matching item and product pair means there is nothing to conclude.
    if (quantidade.IsEmpty())
        return;
    // Reaching the target concludes the item. With a target of 100, a produced quantity of 99
    // returns here, while 100 or more falls through to the update. nvl turns a missing target into
    // 0.
    if (quantidade.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat() >
        quantidade.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat())
        return;
    db::Query conclui(QStringLiteral("Data_Base"));
    conclui.SetSQL(QStringLiteral(
        "update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = "
        ":id_item_tabela_pcp and sequencial_produto = :sequencial_produto"));
    conclui.ParamByName(QStringLiteral("id_item_tabela_pcp")).SetValue(db::FieldType::Float, item);
    // The update is also restricted to the product of the current details row.
    conclui.ParamByName(QStringLiteral("sequencial_produto"))
        .SetValue(db::FieldType::Float,
                  detalhes.FieldByName(QStringLiteral("sequencial_produto")).Value());
    conclui.ExecSQL();
}
