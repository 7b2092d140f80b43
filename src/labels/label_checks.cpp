// The label-time checks of the label thread: a label is checked against its production order,
// product, lot, traceable raw material, validity dates, yield control and raw-material returns
// before it is written and printed. Every failed check clears validouEtq and shows its message
// with the error sound; a check that runs only while the label has passed so far stays silent
// after a failure, so the operator normally reads one message per label.

#include "label_thread.h"

#include "common/u_korva.h"
#include "db/datetime.h"
#include "db/format.h"
#include "db/query.h"

#include <cmath>

namespace {

// Runs a fixed sequence of checks over the label in etiqueta, reading the database through
// db::Query on the thread's connection name. All the checks share one flag, validouEtq, and later
// checks test it before they run. Most failures go through the falha lambda, so the flag and the
// on-screen message always change together. The helpers in the anonymous namespace handle date
// formatting, lookups that must not throw and the order-state function, while BuscaRastreioOrigem
// supplies the received, produced and remaining weight for the traced-origin check. No line here
// sets validouEtq back to true, so its value on entry decides whether the gated checks run at all.
const QString CR = QStringLiteral("\r");

// A date-time number as the library's short date.
QString DataCurta(double data) {
    // Converts the date-time number to a date-time and keeps only its date part, so the time of
    // day never appears in the messages built below.
    return db::fromDateTimeNumber(data).date().toString(db::formatSettings().shortDateFormat);
}

// BuscaValor, with Null for any error.
QVariant BuscaValorOuNulo(const QString& tabela, const QString& coluna, const QString& chave,
                          const QVariant& valor, const QString& condicaoExtra = QString()) {
    // Only std::exception is caught, and an empty condicaoExtra is passed through as it is.
    try {
        return BuscaValor(tabela, coluna, chave, valor, condicaoExtra);
    } catch (const std::exception&) {
        // Callers read Null both as "no such row" and as "lookup failed", so a database error
        // looks the same as a missing value.
        return QVariant();
    }
}

// Pieces of the order item's product that the raw material that entered the order still allows:
// the heads that entered (deboning weighings of the product group's raw materials, or of
// products that are no group's raw material; graded carcasses of the item on slaughter lines)
// converted by the item's traceability factor, less the pieces already boxed of the product, of
// the other products of its group (converted back through their own items' factors) and of the
// compositions that take pieces of the product or of its group.
const QStringList SqlPecasRestantes = {
    QStringLiteral("SELECT ROUND((QUANTIDADE_PC_ENTRADA_CONV - (QUANTIDADE_PC_SAIDA_PRODUTO +"),
    QStringLiteral("       QUANTIDADE_PC_SAIDA_GRUPO + QUANTIDADE_PC_COMPOSICAO)), 2)"),
    QStringLiteral("       QUANTIDADE_PC_RESTANTE"),
    QStringLiteral("  FROM (SELECT I.FATOR_RASTREABILIDADE_DESOSSA * NVL("),
    // Deboning weighings of raw materials of the product's group.
    QStringLiteral("         (SELECT COUNT(1)"),
    QStringLiteral("            FROM KORVA_PEC.PESAGEM_DESOSSA PD, KORVA_PCP.ORDEM_PRODUCAO OP,"),
    QStringLiteral("                 KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP"),
    QStringLiteral("           WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
    QStringLiteral("             AND OP.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("             AND T.ID_TABELA_PCP = OP.ID_TABELA_PCP"),
    QStringLiteral("             AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"),
    QStringLiteral("             AND LP.TIPO_PROCESSO = 'D'"),
    QStringLiteral("             AND EXISTS (SELECT 1 FROM KORVA_PCP.GRUPO_MATERIA_PRIMA GMP"),
    QStringLiteral("                          WHERE GMP.ID_GRUPO = P.ID_GRUPO"),
    QStringLiteral("                            AND GMP.SEQUENCIAL_PRODUTO = "
                   "PD.SEQUENCIAL_PRODUTO)) +"),
    // The same weighings whose product is not a raw material of the group.
    QStringLiteral("         (SELECT COUNT(1)"),
    QStringLiteral("            FROM KORVA_PEC.PESAGEM_DESOSSA PD, KORVA_PCP.ORDEM_PRODUCAO OP,"),
    QStringLiteral("                 KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP"),
    QStringLiteral("           WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
    QStringLiteral("             AND OP.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("             AND T.ID_TABELA_PCP = OP.ID_TABELA_PCP"),
    QStringLiteral("             AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"),
    QStringLiteral("             AND LP.TIPO_PROCESSO = 'D'"),
    QStringLiteral("             AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.GRUPO_MATERIA_PRIMA GMP"),
    QStringLiteral("                              WHERE GMP.ID_GRUPO = P.ID_GRUPO"),
    QStringLiteral("                                AND GMP.SEQUENCIAL_PRODUTO = "
                   "PD.SEQUENCIAL_PRODUTO)) +"),
    // Graded carcasses of the item whose sales order goes to a destination.
    QStringLiteral("         (SELECT COUNT(1)"),
    QStringLiteral("            FROM KORVA_PEC.CARCACA_PESAGEM CP, KORVA_PEC.REGISTRO_ABATE RA,"),
    QStringLiteral("                 KORVA_PEC.LOTE_ABATE LA, KORVA_PEC.ORDEM_COMPRA_GADO OCG,"),
    QStringLiteral("                 KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,"),
    QStringLiteral("                 KORVA_VEN.ORDEM_VENDA OV, KORVA_PEC.DESTINO_ABATE DA"),
    QStringLiteral("           WHERE RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM"),
    QStringLiteral("             AND LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"),
    QStringLiteral("             AND OCG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"),
    QStringLiteral("             AND T.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("             AND OCG.DATA_ABATE = T.DATA_PROGRAMACAO"),
    QStringLiteral("             AND OCG.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
    QStringLiteral("             AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"),
    QStringLiteral("             AND LP.TIPO_PROCESSO = 'M'"),
    QStringLiteral("             AND RA.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP"),
    QStringLiteral("             AND OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"),
    QStringLiteral("             AND DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE"),
    QStringLiteral("             AND ((DA.MODELO_RASTREABILIDADE = 'N'"),
    QStringLiteral("                   AND RA.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))"),
    QStringLiteral("               OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B')"),
    QStringLiteral("                   AND RA.RESULTADO_CLASSIFICACAO = 'EX'))) +"),
    // Graded carcasses of an item without a sales order, for every domestic destination.
    QStringLiteral("         (SELECT COUNT(1)"),
    QStringLiteral("            FROM KORVA_PEC.CARCACA_PESAGEM CP, KORVA_PEC.REGISTRO_ABATE RA,"),
    QStringLiteral("                 KORVA_PEC.LOTE_ABATE LA, KORVA_PEC.ORDEM_COMPRA_GADO OCG,"),
    QStringLiteral("                 KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,"),
    QStringLiteral("                 KORVA_PEC.DESTINO_ABATE DA"),
    QStringLiteral("           WHERE RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM"),
    QStringLiteral("             AND LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"),
    QStringLiteral("             AND OCG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"),
    QStringLiteral("             AND T.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("             AND OCG.DATA_ABATE = T.DATA_PROGRAMACAO"),
    QStringLiteral("             AND OCG.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
    QStringLiteral("             AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"),
    QStringLiteral("             AND LP.TIPO_PROCESSO = 'M'"),
    QStringLiteral("             AND RA.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP"),
    QStringLiteral("             AND I.ID_ORDEM_VENDA IS NULL"),
    QStringLiteral("             AND DA.MERCADO_INTERNO = 1"),
    QStringLiteral("             AND DA.TIPO_DESTINO = 'D'"),
    QStringLiteral("             AND ((DA.MODELO_RASTREABILIDADE = 'N'"),
    QStringLiteral("                   AND RA.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))"),
    QStringLiteral("               OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B')"),
    QStringLiteral("                   AND RA.RESULTADO_CLASSIFICACAO = 'EX'))), 0)"),
    QStringLiteral("         QUANTIDADE_PC_ENTRADA_CONV,"),
    // Boxes of the other products of the group, in heads through their own items' factors.
    QStringLiteral("         ROUND(I.FATOR_RASTREABILIDADE_DESOSSA * NVL("),
    QStringLiteral("         (SELECT SUM(DECODE(NVL(II.FATOR_RASTREABILIDADE_DESOSSA, 1), 0,"),
    QStringLiteral("                     L.QUANTIDADE,"),
    QStringLiteral(
        "                     L.QUANTIDADE / NVL(II.FATOR_RASTREABILIDADE_DESOSSA, 1)))"),
    QStringLiteral("            FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_VEN.PRODUTO PR,"),
    QStringLiteral("                 KORVA_PCP.ITEM_TABELA_PCP II"),
    QStringLiteral("           WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("             AND PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("             AND PR.ID_GRUPO = P.ID_GRUPO"),
    QStringLiteral("             AND PR.CODIGO_PRODUTO <> P.CODIGO_PRODUTO"),
    QStringLiteral("             AND II.ID_TABELA_PCP = L.ID_TABELA_PCP"),
    QStringLiteral("             AND II.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("             AND II.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP), 0), 2)"),
    QStringLiteral("         QUANTIDADE_PC_SAIDA_GRUPO,"),
    // The product's composition: the most boxed product of the groups it is made of, and the
    // boxes of the products made of its group.
    QStringLiteral("         NVL((SELECT MAX(C.QUANTIDADE)"),
    QStringLiteral(
        "                FROM (SELECT L.ID_TABELA_PCP, FCP.SEQUENCIAL_PRODUTO COMPOSTO,"),
    QStringLiteral(
        "                             L.SEQUENCIAL_PRODUTO, SUM(L.QUANTIDADE) QUANTIDADE"),
    QStringLiteral("                        FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_VEN.PRODUTO PR,"),
    QStringLiteral("                             KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO FCP"),
    QStringLiteral("                       WHERE PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("                         AND FCP.ID_GRUPO = PR.ID_GRUPO"),
    QStringLiteral("                       GROUP BY L.ID_TABELA_PCP, FCP.SEQUENCIAL_PRODUTO,"),
    QStringLiteral("                                L.SEQUENCIAL_PRODUTO) C"),
    QStringLiteral("               WHERE C.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("                 AND C.COMPOSTO = P.SEQUENCIAL_PRODUTO), 0) +"),
    QStringLiteral("         NVL((SELECT SUM(L.QUANTIDADE)"),
    QStringLiteral("                FROM KORVA_PCP.LOTE_ENTRADA L,"),
    QStringLiteral("                     KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO FCP"),
    QStringLiteral("               WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("                 AND FCP.ID_GRUPO = P.ID_GRUPO"),
    QStringLiteral("                 AND L.SEQUENCIAL_PRODUTO = FCP.SEQUENCIAL_PRODUTO), 0)"),
    QStringLiteral("         QUANTIDADE_PC_COMPOSICAO,"),
    // Boxes of the product itself.
    QStringLiteral("         NVL((SELECT SUM(L.QUANTIDADE) FROM KORVA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("               WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral("                 AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0)"),
    QStringLiteral("         QUANTIDADE_PC_SAIDA_PRODUTO"),
    QStringLiteral("          FROM KORVA_VEN.PRODUTO P, KORVA_PCP.ITEM_TABELA_PCP I"),
    QStringLiteral("         WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral("           AND I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP"),
    QStringLiteral("           AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO)"),
};

// Per production order of an order: the weight that entered it of the kinds of piece the
// product can be returned as (the kinds its company lists for the product), and what is left
// of it after the returns already made; the largest balance first.
const QStringList SqlSaldoRetorno = {
    QStringLiteral("SELECT ID_ORDEM_PRODUCAO, PESO_ENTRADA,"),
    QStringLiteral("       PESO_ENTRADA - PESO_RETORNADO SALDO_RETORNO"),
    QStringLiteral("  FROM (SELECT OP.ID_ORDEM_PRODUCAO,"),
    QStringLiteral("               NVL((SELECT SUM(PD.PESO)"),
    QStringLiteral("                      FROM KORVA_PEC.PESAGEM_DESOSSA PD, KORVA_VEN.PRODUTO PR"),
    QStringLiteral("                     WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
    QStringLiteral("                       AND PR.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO"),
    QStringLiteral("                       AND PR.TIPO_PECA IN"),
    QStringLiteral("                           (SELECT PPR.TIPO_PECA_RETORNO"),
    QStringLiteral("                              FROM KORVA_PCP.PARAMETROS PA,"),
    QStringLiteral("                                   KORVA_PCP.PARAMETROS_PRODUTO_RETORNO PPR"),
    QStringLiteral("                             WHERE PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
    QStringLiteral("                               AND PPR.CODIGO_EMPRESA = PA.CODIGO_EMPRESA"),
    QStringLiteral("                               AND PPR.SEQUENCIAL_PRODUTO = "
                   ":SEQUENCIAL_PRODUTO)), 0)"),
    QStringLiteral("               PESO_ENTRADA,"),
    QStringLiteral("               NVL(EDR.PESO_RETORNO, 0) PESO_RETORNADO"),
    QStringLiteral("          FROM KORVA_PCP.TABELA_PCP T"),
    QStringLiteral(
        "          JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = T.ID_TABELA_PCP"),
    QStringLiteral("          LEFT JOIN (SELECT ID_ORDEM_PRODUCAO, SUM(PESO_RETORNO) PESO_RETORNO"),
    QStringLiteral("                       FROM KORVA_PEC.ENTRADA_DESOSSA_RETORNO"),
    QStringLiteral("                      GROUP BY ID_ORDEM_PRODUCAO) EDR"),
    QStringLiteral("            ON EDR.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"),
    QStringLiteral("         WHERE T.ID_TABELA_PCP = :ID_TABELA_PCP)"),
    QStringLiteral(" ORDER BY SALDO_RETORNO DESC"),
};

// The order's production-control state ("Iniciada" while it is being produced).
QString SituacaoOrdem(const QString& dataBaseName, const QVariant& idTabelaPcp) {
    // Runs on the connection name the caller gives; exceptions from Open reach the caller, and in
    // ValidaEtiqueta they count as a started order.
    db::Query q(dataBaseName);
    // The package function returns the state as text, and substr keeps at most its first 30
    // characters for the comparison with "Iniciada".
    q.SetSQL(QStringLiteral("select substr(korva_pcp.pkg_historico_horas_tabela_pcp."
                            "situacao_tabela_pcp(:id_tabela_pcp),1,30) as situacao from dual"));
    // The id is bound as a float, whatever type the QVariant carries.
    q.ParamByName(QStringLiteral("id_tabela_pcp")).SetValue(db::FieldType::Float, idTabelaPcp);
    q.Open();
    return q.FieldByName(QStringLiteral("situacao")).AsString();
}

} // namespace

// Checks run top to bottom, and most are gated on validouEtq, so the first failure usually decides
// the message. The traceability-pieces check and the return-balance block at the end run whatever
// the flag holds. sysdate is read once from the server, so every date comparison uses the same
// instant.
void TGeraEtiquetaTesteira::ValidaEtiqueta() {
    const TEtiqueta& e = etiqueta;
    const double sysdate = DataHoraServidor();
    // retorno switches several checks from the label's own piece count and net weight to
    // qtdEtiquetas and pesoRetornoMateriaPrima.
    const bool retorno = e.etiquetaRetornoMateriaPrima;
    // Every message below that has a font size goes through here, so a shown message always comes
    // with a cleared flag.
    auto falha = [this](const QString& texto, int tamanhoFonte) {
        validouEtq = false;
        Mensagem(texto, tamanhoFonte, true);
    };
    // The order has not been started by production control; errors let the label pass.
    auto ordemNaoIniciada = [&] {
        try {
            return SituacaoOrdem(dataBaseNameThread, e.idTabelaPcp) != QLatin1String("Iniciada");
        } catch (const std::exception&) {
            // Any query error counts as a started order, so the error never blocks the label.
            return false;
        }
    };
    const QString mensagemOrdemNaoIniciada =
        QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");

    // Pieces the traceable raw material still allows.
    if (e.validaPcPrdRastreabilidade) {
        // restante stays 0 when the query finds no row, so any label with a positive piece count
        // then fails this check.
        double restante = 0;
        bool consultou = false;
        try {
            db::Query q(dataBaseNameThread);
            // The query returns one row for this item and product: the entered heads times the
            // item's traceability factor, minus boxes of the product, of its group's other
            // products and of compositions, rounded to 2 places. For example, a factor of 2 and 50
            // heads give 100; with 30 boxes of the product, 20 of the group and 10 of
            // compositions, 40 remain. Other group products' boxes are divided by their own item's
            // factor (a factor of 0 counts them as they are) and multiplied by this item's factor.
            q.SetSQL(SqlPecasRestantes);
            q.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(e.codigoProduto);
            q.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
                .SetValue(db::FieldType::Float, e.idItemTabelaPcp);
            q.Open();
            if (!q.IsEmpty())
                restante = q.FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat();
            consultou = true;
        } catch (const std::exception&) {
            // A query error clears the flag without any message, so the later gated checks are
            // skipped.
            validouEtq = false;
        }
        if (consultou) {
            // -1 means no limit was exceeded. A return label compares qtdEtiquetas first and falls
            // back to qtdPC. With retorno, restante 10, qtdEtiquetas 5 and qtdPC 12, the first
            // test passes and the second reports 12.
            int comparada = -1;
            if (retorno && restante < e.qtdEtiquetas)
                comparada = e.qtdEtiquetas;
            else if (restante < e.qtdPC)
                comparada = e.qtdPC;
            if (comparada >= 0)
                falha(QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                          QStringLiteral("Quantidade de Peças informada (") +
                          QString::number(comparada) +
                          QStringLiteral(") ultrapassou a quantidade restante possível(") +
                          db::floatToText(restante) +
                          QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
                      18);
        }
    }

    // The order, lot, product, quantities and weights of the label.
    if (e.origemProcessoLinha == QLatin1String("T")) {
        // Labels whose line origin is "T" skip the order, lot, product and quantity checks. They
        // only need the factory bar-code code, and only when the line prints it.
        if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
            falha(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de "
                                 "Linhas de Produção! Linha código => ") +
                      db::floatToText(double(e.idLinhaProducao)),
                  20);
    } else if (e.operacaoProcessoTela != QLatin1String("RE") &&
               e.operacaoProcessoTela != QLatin1String("RP")) {
        // The order and lot are checked only for existence. The lookup returns the key column
        // itself, so Null means no row or a lookup error. Both lookups run even when an earlier
        // check has already failed.
        const QVariant ordem = BuscaValorOuNulo(QStringLiteral("KORVA_PCP.TABELA_PCP"),
                                                QStringLiteral("ID_TABELA_PCP"),
                                                QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
        const QVariant lote = BuscaValorOuNulo(QStringLiteral("KORVA_PCP.PARAMETRO_LOTE"),
                                               QStringLiteral("Numero_Lote"),
                                               QStringLiteral("Numero_Lote"), e.numeroLote);
        // Each of the following checks is gated on validouEtq, so only the first one that fails
        // shows its message.
        if (validouEtq && ordem.isNull())
            falha(QStringLiteral("Ordem de Produção não informada!") + CR +
                      QStringLiteral("É necessário Informar!"),
                  24);
        if (validouEtq && lote.isNull())
            falha(QStringLiteral("Informe o Lote!"), 35);
        if (validouEtq && e.codigoProduto.trimmed().isEmpty())
            falha(QStringLiteral("Informe o Produto!"), 35);
        // Only exactly zero is rejected here; any other count passes this test.
        if (validouEtq && e.qtdPC == 0)
            falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
        if (validouEtq && e.validaTara && e.tara < 0)
            falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
        // Only a zero net weight is rejected here; the minimum and maximum weights are checked
        // further down under their own flag.
        if (validouEtq && e.validaPeso && e.pesoLiquido == 0)
            falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"), 30);
        // Minimum and maximum piece counts each have their own flag, and a count equal to the
        // limit passes.
        if (validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
            falha(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada "
                                 "caixa!") +
                      CR + QStringLiteral("( Mínimo: ") + QString::number(e.qtdPcMinima) +
                      QStringLiteral(" )"),
                  20);
        if (validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
            falha(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada "
                                 "caixa! ( Máximo: ") +
                      QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
                  20);
        // Runs only if every earlier check passed. An empty result leaves situacao empty and
        // produzida at 0, so an item or product that is not found passes.
        if (validouEtq) {
            // The order item: paused, concluded, or already produced by hand.
            QString situacao;
            double produzida = 0;
            bool falhou = false;
            QString erro;
            try {
                db::Query q(dataBaseNameThread);
                q.SetSQL({QStringLiteral("select i.situacao, i.quantidade_produzida"),
                          QStringLiteral("  from korva_pcp.item_tabela_pcp i, korva_ven.produto p"),
                          QStringLiteral(" where i.sequencial_produto = p.sequencial_produto"),
                          QStringLiteral("   and i.id_item_tabela_pcp = :id_item_tabela_pcp"),
                          QStringLiteral("   and p.codigo_produto = :codigo_produto")});
                q.ParamByName(QStringLiteral("id_item_tabela_pcp"))
                    .SetValue(db::FieldType::Float, e.idItemTabelaPcp);
                q.ParamByName(QStringLiteral("codigo_produto")).SetAsString(e.codigoProduto);
                q.Open();
                if (!q.IsEmpty()) {
                    situacao = q.FieldByName(QStringLiteral("situacao")).AsString();
                    produzida = q.FieldByName(QStringLiteral("quantidade_produzida")).AsFloat();
                }
            } catch (const std::exception& erroConsulta) {
                falhou = true;
                // The raw exception text becomes the message, shown at font size 12.
                erro = QString::fromUtf8(erroConsulta.what());
            }
            // Tests in order: a query error, then pause "P", then concluded "C", then any manual
            // production quantity above zero.
            if (falhou)
                falha(erro, 12);
            else if (situacao == QLatin1String("P"))
                falha(QStringLiteral("Item em Pausa!"), 35);
            else if (situacao == QLatin1String("C"))
                falha(QStringLiteral("Item já concluído!"), 35);
            else if (produzida > 0)
                falha(QStringLiteral("Operação não permitida! Já existe lançamento de produção "
                                     "manual para este produto ") +
                          e.codigoProduto + QStringLiteral(" e OP ") +
                          db::floatToText(e.idTabelaPcp.toDouble()) + QStringLiteral(" !"),
                      18);
        }
        // For a generic order, the item is set to "C" in the database when this label would push
        // it past its planned quantity plus tolerance. The label itself fails only when it is a
        // return.
        if (validouEtq && e.OrdemProducaoGenerica) {
            // A generic order's item is concluded by the label that goes beyond its quantity.
            bool excede = false;
            try {
                db::Query q(dataBaseNameThread);
                // Counts and weighs the boxes already entered for this item; with no boxes there
                // is no row and nothing happens. The limit adds the tolerance percent: 100 to
                // produce with tolerance 5 gives 105.
                q.SetSQL({QStringLiteral("select COUNT(1) as quantidade, SUM(l.peso) as peso, "
                                         "i.situacao,"),
                          QStringLiteral("       i.quantidade_produzir + ((i.quantidade_produzir * "
                                         "nvl(i.tolerancia,0))/100) as quantidade_produzir"),
                          QStringLiteral("  from korva_ven.produto p, korva_pcp.lote_entrada l, "
                                         "korva_pcp.item_tabela_pcp i"),
                          QStringLiteral(" where l.id_tabela_pcp = i.id_tabela_pcp"),
                          QStringLiteral("   and p.sequencial_produto = l.sequencial_produto"),
                          QStringLiteral("   and p.sequencial_produto = i.sequencial_produto"),
                          QStringLiteral("   and l.id_tabela_pcp = :id_tabela_pcp"),
                          QStringLiteral("   and p.codigo_produto = :codigo_produto"),
                          QStringLiteral("   and l.id_item_tabela_pcp = :id_item_tabela_pcp"),
                          QStringLiteral("   and i.id_item_tabela_pcp = :id_item_tabela_pcp"),
                          QStringLiteral(" group by i.situacao, i.quantidade_produzir, "
                                         "i.tolerancia")});
                q.ParamByName(QStringLiteral("id_tabela_pcp"))
                    .SetValue(db::FieldType::Float, e.idTabelaPcp);
                q.ParamByName(QStringLiteral("codigo_produto")).SetAsString(e.codigoProduto);
                q.ParamByName(QStringLiteral("id_item_tabela_pcp"))
                    .SetValue(db::FieldType::Float, e.idItemTabelaPcp);
                q.Open();
                // Only an item in state "A" is compared against its limit.
                if (!q.IsEmpty() &&
                    q.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("A")) {
                    double total = 0;
                    // Unit "U" counts boxes and adds this label, or qtdEtiquetas for a return;
                    // other units add the net weight, or the return weight for a return. With 105
                    // allowed, 105 boxes plus 1 gives 106 and exceeds it, while 104 plus 1 does
                    // not.
                    if (e.unidadeMedidaProduto == QLatin1String("U"))
                        total = q.FieldByName(QStringLiteral("quantidade")).AsFloat() +
                                (retorno ? e.qtdEtiquetas : 1);
                    else
                        total = q.FieldByName(QStringLiteral("peso")).AsFloat() +
                                (retorno ? e.pesoRetornoMateriaPrima : double(e.pesoLiquido));
                    if (total > q.FieldByName(QStringLiteral("quantidade_produzir")).AsFloat()) {
                        // The update runs inside the same try, so an error there is ignored like a
                        // read error and excede stays false.
                        db::Query conclui(dataBaseNameThread);
                        conclui.SetSQL(
                            {QStringLiteral("update korva_pcp.item_tabela_pcp set situacao = 'C'"),
                             QStringLiteral(" where id_item_tabela_pcp = :id_item_tabela_pcp"),
                             QStringLiteral("   and sequencial_produto = :sequencial_produto")});
                        conclui.ParamByName(QStringLiteral("id_item_tabela_pcp"))
                            .SetValue(db::FieldType::Float, e.idItemTabelaPcp);
                        conclui.ParamByName(QStringLiteral("sequencial_produto"))
                            .SetAsFloat(e.sequencialProduto);
                        conclui.ExecSQL();
                        excede = true;
                    }
                }
            } catch (const std::exception&) {
            }
            // A non-return label that crosses the limit still passes; only the item's state
            // changes.
            if (excede && retorno)
                falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item "
                                     "programado na OP!"),
                      35);
        }
        // The label's idIdioma is added as extra condition text, so a description must exist for
        // this product in that language.
        if (validouEtq && e.validaIdiomaProduto &&
            BuscaValorOuNulo(QStringLiteral("KORVA_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto,
                             QStringLiteral("ID_IDIOMA = ") +
                                 db::floatToText(e.idIdioma.toDouble()))
                .isNull())
            falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
        // Both bounds are inclusive: with 10 and 20 kg, 20.000 passes and 20.001 fails.
        if (validouEtq && e.validaPesoMinimoMaximo &&
            (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
            falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Deve estar entre ") +
                      db::formatFloat(QStringLiteral("0.000 Kg"), double(e.pesoMinimo)) +
                      QStringLiteral(" e ") +
                      db::formatFloat(QStringLiteral("0.000 Kg"), double(e.pesoMaximo)),
                  23);
    }

    // The production date may lie at most the materials' future stock days ahead.
    if (validouEtq && e.validarDataValidade) {
        // comLinha separates "no parameter row", where the check is skipped, from a row that holds
        // 0 days.
        bool comLinha = false;
        double dias = 0;
        try {
            db::Query q(dataBaseNameThread);
            // NVL turns a missing day count into 0, and then the production date may not be later
            // than today.
            q.SetSQL({QStringLiteral("select NVL(dias_futuros_estoque,0) as dias_futuros_estoque"),
                      QStringLiteral("  from korva_ven.produto pr, korva_mat.almoxarifado a, "
                                     "korva_mat.parametro_materiais p"),
                      QStringLiteral(" where p.codigo_empresa = a.codigo_empresa"),
                      QStringLiteral("   and a.codigo_almoxarifado = pr.codigo_almoxarifado"),
                      QStringLiteral("   and pr.codigo_produto = :codigo_produto")});
            q.ParamByName(QStringLiteral("codigo_produto")).SetAsString(e.codigoProduto);
            q.Open();
            comLinha = !q.IsEmpty();
            if (comLinha)
                dias = q.FieldByName(QStringLiteral("dias_futuros_estoque")).AsFloat();
        } catch (const std::exception&) {
        }
        // Both sides are cut to whole days. With sysdate 45000.6 and 3 days, the limit is 45003,
        // so a production date of 45004.2 fails and 45003.9 passes.
        const double maiorDia = std::floor(sysdate) + dias;
        if (comLinha && std::floor(e.dataProducao) > maiorDia)
            falha(QStringLiteral("Data de Produção(") + DataCurta(e.dataProducao) +
                      QStringLiteral(") inválida!!") + CR +
                      QStringLiteral("A maior data possível setada nos parâmetros de Materiais "
                                     "(parâmetro \"Dias Futuro Estoque\") é ") +
                      DataCurta(maiorDia) + QStringLiteral(".") + CR +
                      QStringLiteral("Altere o parâmetro ou modifique a data de produção na "
                                     "Ordem de Produção."),
                  20);
    }

    // The validity date has not passed.
    if (validouEtq && e.dataValidade < sysdate)
        falha(QStringLiteral("Data de Validade(") + DataCurta(e.dataValidade) +
                  QStringLiteral(") inválida!!"),
              20);

    // Yield control: the order started, the product with its yield parameter.
    if (validouEtq && e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D") &&
        e.operacaoProcessoTela != QLatin1String("RE") && ordemNaoIniciada())
        falha(mensagemOrdemNaoIniciada, 25);
    // Runs only for production 1 on deboning origin "D". The product must reach a material through
    // its group, its family and the family's raw-material list, and that material must belong to
    // some product. When no such chain exists, the product has no yield parameter.
    if (validouEtq && e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D") &&
        e.producao == 1) {
        bool semParametro = false;
        try {
            db::Query q(dataBaseNameThread);
            q.SetSQL({QStringLiteral("select 1 from korva_ven.produto p, korva_pcp.grupo g, "
                                     "korva_pcp.familia f,"),
                      QStringLiteral("       korva_pcp.familia_materia_prima mp, "
                                     "korva_mat.material m, korva_ven.produto pmp"),
                      QStringLiteral(" where p.sequencial_produto = :sequencial_produto"),
                      QStringLiteral("   and p.id_grupo = g.id_grupo"),
                      QStringLiteral("   and g.id_familia = f.id_familia"),
                      QStringLiteral("   and f.id_familia = mp.id_familia"),
                      QStringLiteral("   and mp.codigo_material = m.codigo_material"),
                      QStringLiteral("   and m.codigo_material = pmp.codigo_material")});
            q.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(e.sequencialProduto);
            q.Open();
            // A query error leaves semParametro false, so the label passes this check.
            semParametro = q.IsEmpty();
        } catch (const std::exception&) {
        }
        if (semParametro)
            falha(QStringLiteral("Rendimento ativado!!!") + CR + QStringLiteral("Produto ") +
                      e.codigoProduto.trimmed() +
                      QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + CR +
                      QStringLiteral("Processo abortado!"),
                  25);
    }

    // The traced reception still holds what the label takes from it.
    if (validouEtq && !e.idRastreioOrigem.isNull()) {
        // When the lookup finds no row, the returned origin keeps its default-built fields.
        const TRastreioOrigem origem = BuscaRastreioOrigem(e.idRastreioOrigem.toDouble());
        // A return label is measured by its return weight, any other label by its net weight.
        const double peso = retorno ? e.pesoRetornoMateriaPrima : double(e.pesoLiquido);
        // Only receptions whose unit reads KG in any letter case are limited. For example, a
        // remaining balance of 180 kg fails a 200 kg label.
        if (peso > origem.saldoProduzir && origem.unidadeMedida.toUpper() == QLatin1String("KG"))
            falha(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade "
                                 "recepcionada: ") +
                      db::formatFloat(QStringLiteral("#####0.00"), origem.pesoRecepcionado) +
                      QStringLiteral(" Kg, Quantidade Produzida ") +
                      db::formatFloat(QStringLiteral("#####0.00"), origem.pesoProduzido) +
                      QStringLiteral(" Kg. Ordem de Recebimento ") +
                      db::floatToText(origem.idOrdemRecebimento) + QStringLiteral(" de ") +
                      DataCurta(origem.dataRecebimento) + QStringLiteral(" ID. Rastreio: ") +
                      db::floatToText(e.idRastreioOrigem.toDouble()),
                  18);
    }

    // A raw-material return: the order started, and enough weight entered it to return.
    if (validouEtq && retorno && ordemNaoIniciada())
        falha(mensagemOrdemNaoIniciada, 25);
    // Runs for every return label, whatever validouEtq holds.
    if (retorno) {
        bool comLinha = false;
        double saldo = 0;
        try {
            db::Query q(dataBaseNameThread);
            // The query lists each production order of the order table with the weight entered as
            // piece types that the company allows this product to be returned as, minus the
            // returns already made. Rows are ordered by largest balance first, and only that first
            // row is read.
            q.SetSQL(SqlSaldoRetorno);
            q.ParamByName(QStringLiteral("ID_TABELA_PCP"))
                .SetValue(db::FieldType::Float, e.idTabelaPcp);
            q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsFloat(e.sequencialProduto);
            q.Open();
            comLinha = !q.IsEmpty();
            if (comLinha)
                saldo = q.FieldByName(QStringLiteral("SALDO_RETORNO")).AsFloat();
        } catch (const std::exception&) {
        }
        // With no row the check is skipped. Otherwise the message gives the shortfall: a balance
        // of 8 kg and a 10 kg return ask for 2.000 Kg more entered.
        if (comLinha && saldo - e.pesoRetornoMateriaPrima < 0)
            falha(QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para "
                                 "esta operação é necessário que exista ao menos ") +
                      db::formatFloat(QStringLiteral("#,##0.000"),
                                      e.pesoRetornoMateriaPrima - saldo) +
                      QStringLiteral("Kg lançados na Entrada da Produção !"),
                  25);
    }
}

// Saldo is the received weight (lots tied to a reception item) minus the produced weight (lots
// with an order, no reception item and no return-lot item). For example, 500 received and 320
// produced leave 180.
TRastreioOrigem TGeraEtiquetaTesteira::BuscaRastreioOrigem(double idRastreioOrigem) {
    // Uses the fixed "Data_Base" connection name, not the thread's dataBaseNameThread.
    db::Query q(QStringLiteral("Data_Base"));
    // The join to lote_entrada is inner and matches on id_rastreio_origem, so a reception item
    // with no linked lots, or one flagged ignorar_recepcao, yields no row.
    q.SetSQL({
        QStringLiteral("select i.id_recepcao_item_rastreado,"),
        QStringLiteral("       r.id_recepcao_produto as id_ordemRecebimento, r.data_recepcao,"),
        QStringLiteral("       pr.codigo_produto, substr(pr.descricao, 1, 40) descricao, i.sif,"),
        QStringLiteral("       nvl(i.tipo , r.tipo_certificado ) tipo,"),
        QStringLiteral("       nvl(i.documento ,r.certificado_sanitario) documento,"),
        QStringLiteral("       i.data_producao, i.data_validade, i.lote, "
                       "pr.codigo_unidade_medida,"),
        QStringLiteral("       nvl(sum(case when l.id_item_recepcao_produto is not null"),
        QStringLiteral("                    then l.peso end), 0) -"),
        QStringLiteral("       nvl(sum(case when l.id_item_recepcao_produto is null"),
        QStringLiteral("                     and l.id_tabela_pcp is not null"),
        QStringLiteral("                     and l.id_item_lote_devolucao is null"),
        QStringLiteral("                    then l.peso end), 0) Saldo,"),
        QStringLiteral("       nvl(sum(case when l.id_item_recepcao_produto is not null"),
        QStringLiteral("                    then l.peso end), 0) Recepcionado,"),
        QStringLiteral("       nvl(sum(case when l.id_item_recepcao_produto is null"),
        QStringLiteral("                     and l.id_tabela_pcp is not null"),
        QStringLiteral("                     and l.id_item_lote_devolucao is null"),
        QStringLiteral("                    then l.peso end), 0) Produzido"),
        QStringLiteral("  from korva_pcp.recepcao_item_rastreado i, korva_ven.recepcao_produto r,"),
        QStringLiteral("       korva_ven.produto pr, korva_pcp.lote_entrada l"),
        QStringLiteral(" where r.id_recepcao_produto = i.id_recepcao_produto"),
        QStringLiteral("   and pr.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("   and l.id_rastreio_origem = i.id_recepcao_item_rastreado"),
        QStringLiteral("   and nvl(i.ignorar_recepcao,0) = 0"),
        QStringLiteral("   and i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado"),
        QStringLiteral(" group by i.id_recepcao_item_rastreado, r.id_recepcao_produto, "
                       "r.data_recepcao,"),
        QStringLiteral("       pr.codigo_produto, pr.descricao, i.sif, i.tipo, "
                       "r.tipo_certificado,"),
        QStringLiteral("       i.documento, r.certificado_sanitario, i.data_producao, "
                       "i.data_validade,"),
        QStringLiteral("       i.lote, pr.codigo_unidade_medida"),
    });
    q.ParamByName(QStringLiteral("id_recepcao_item_rastreado")).SetAsFloat(idRastreioOrigem);
    q.Open();
    TRastreioOrigem origem;
    // An empty result returns the origin as default-built, with no field read from the query.
    if (q.IsEmpty())
        return origem;
    origem.idOrdemRecebimento = q.FieldByName(QStringLiteral("id_ordemRecebimento")).AsFloat();
    origem.idRastreioOrigem = q.FieldByName(QStringLiteral("id_recepcao_item_rastreado")).AsFloat();
    origem.dataRecebimento = q.FieldByName(QStringLiteral("data_recepcao")).AsDateTime();
    origem.pesoRecepcionado = q.FieldByName(QStringLiteral("Recepcionado")).AsFloat();
    origem.pesoProduzido = q.FieldByName(QStringLiteral("Produzido")).AsFloat();
    origem.saldoProduzir = q.FieldByName(QStringLiteral("Saldo")).AsFloat();
    origem.unidadeMedida = q.FieldByName(QStringLiteral("codigo_unidade_medida")).AsString();
    return origem;
}
