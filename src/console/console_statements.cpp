/*
 * A catalogue of named SQL statements, each kept as lines of text with its parameters and their
 * field types, built once on first use into a hash keyed by upper-case name. InstrucaoDoConsole
 * finds a statement by name in any case, and PreparaConsulta loads it into a db::Query with every
 * parameter typed and Null; CopiaConsulta copies a query's database, SQL and parameters into
 * another. ConsultasAquisicao prepares each of its queries from the catalogue by the name
 * ConsultasDaAquisicao pairs with it, and ConsultasConsole does the same for the console's data
 * sets.
 */
#include "console_statements.h"

#include "peripherals/peripheral_parameters.h"

#include <QHash>

using db::FieldType;

namespace {

// Short aliases for the field types of the parameter lists in montaCatalogo: text, integer,
// floating number, date and date-time.
constexpr FieldType S = FieldType::String;
constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Float;
constexpr FieldType D = FieldType::Date;
constexpr FieldType DT = FieldType::DateTime;

// The lines of a statement written as one raw text (the first and last line breaks dropped).
QStringList linhas(const QString& texto) {
    // Only one leading and one trailing line break go, the ones a raw literal gets from starting
    // after R"( and ending before )"; "\nselect 1\n  from dual\n" gives "select 1" and "  from
    // dual". Empty text gives a list with one empty line, and inner blank lines stay.
    QString t = texto;
    if (t.startsWith(QLatin1Char('\n')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QStringList linhas(const char* texto) {
    // Decoded as UTF-8 so accented words inside statements, such as the process descriptions of
    // Q_Processo, keep their characters.
    return linhas(QString::fromUtf8(texto));
}

// --- The console's own data sets ------------------------------------------------------------

const char* const TextoQ_Empresa = R"(
select 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao,
       null codigo_almoxarifado_producao, null FORNECEDOR_ESTEIRA_AUTOMAT,
       1 UTILIZA_ESTEIRA_AUTOMATIZADA, null ID_LAYOUT_PRE_ETQ_PRODUTO,
       null LAYOUT_PRE_ETQ_QUANTIDADE, null TIPO_PROCESSO, null CODIGO_FABRICA,
       null DESATIVAR_CONTROLE_PC_PRODUZ, null PERMITE_SELECIONAR_OP,
       null LOTE_ABATE_ETIQUETA_OP_DESTINO, null INFORMAR_QTDE_PECAS,
       null POSSUI_ETAPAS_PRODUCAO, null LOCALIZA_OP_SAID_PROD_CODBARRA,
       null IDENTIFICA_PRODUTO_PRODUZIR, null PERMITE_ALT_DT_IMPRES_SD_PRD,
       null ID_LAYOUT_ETQ_ENTRADA_DESOSSA, null ID_LAYOUT_PRE_ETQ_ERRO,
       1 IMPRIME_ETIQUETA_ERRO, 7000 timeout_pesagem, null host_automatizacao,
       null port_automatizacao
  from dual
union
select l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,
       l.FORNECEDOR_ESTEIRA_AUTOMAT, l.UTILIZA_ESTEIRA_AUTOMATIZADA, l.ID_LAYOUT_PRE_ETQ_PRODUTO,
       l.ID_LAYOUT_PRE_ETQ_QUANTIDADE, l.TIPO_PROCESSO, l.CODIGO_FABRICA,
       l.DESATIVAR_CONTROLE_PC_PRODUZ, l.PERMITE_SELECIONAR_OP, l.LOTE_ABATE_ETIQUETA_OP_DESTINO,
       l.INFORMAR_QTDE_PECAS, l.POSSUI_ETAPAS_PRODUCAO, l.LOCALIZA_OP_SAID_PROD_CODBARRA,
       l.IDENTIFICA_PRODUTO_PRODUZIR, l.PERMITE_ALT_DT_IMPRES_SD_PRD,
       l.ID_LAYOUT_ETQ_ENTRADA_DESOSSA, l.ID_LAYOUT_PRE_ETQ_ERRO, l.IMPRIME_ETIQUETA_ERRO,
       l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l, korva_fis.empresa e, korva_pcp.usuario_linha_producao u
 where l.codigo_empresa = e.codigo_empresa
   and e.codigo_empresa in (SELECT x.codigo_empresa FROM korva.empresas_permitidas x)
   and l.ativa = 1
   and l.UTILIZA_ESTEIRA_AUTOMATIZADA = 1
   and l.Id_Linha_Producao = u.Id_Linha_Producao
   and u.usuario = TRIM(USER)
 order by descricao
)";

// The same line filter as the second branch of Q_Empresa, limited to one socket supplier, with
// fewer columns and no 'TODAS' row. The supplier is pasted into the text, not bound, so each
// supplier is its own catalogue entry.
QString textoValidaTodasLinhas(const char* fornecedor) {
    return QStringLiteral(R"(
select l.id_linha_producao, l.codigo_empresa, l.descricao descricao, l.timeout_pesagem,
       l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l, korva_fis.empresa e, korva_pcp.usuario_linha_producao u
 where l.codigo_empresa = e.codigo_empresa
   and e.codigo_empresa in (select x.codigo_empresa from korva.empresas_permitidas x)
   and l.ativa = 1
   and l.utiliza_esteira_automatizada = 1
   and l.id_linha_producao = u.id_linha_producao
   and u.usuario = trim(user)
   and l.fornecedor_esteira_automat = '%1'
)")
        .arg(QLatin1String(fornecedor));
}

// One row for the company only when it has rows in both parameter tables and the company table,
// since all three are inner-joined. Both times come back as 'HH24:MI' text, hora_transacao being
// the server's time when the statement runs; habilitado_ue is Null when korva_pec.parametros has
// no row for the company, because nvl applies only inside the subquery.
const char* const TextoQ_Parametros = R"(
select nvl(t.Producao,'') PRODUCAO, nvl(t.reprocessamento,'') REPROCESSAMENTO,
       nvl(t.reclassificacao,'') RECLASSIFICACAO, t.miudos, t.desossa,
       TO_CHAR(t.hora_inicio_dia, 'HH24:MI') hora_inicio_dia,
       TO_CHAR(SYSDATE, 'HH24:MI') hora_transacao,
       t.atualiza_tara_embalagem, t.informar_layout_reprocesso, t.impressao_automatica_producao,
       t.impressao_automatica_miudos, t.impressao_automatica_tendal, t.sql_carne_com_osso,
       t.utiliza_estocagem_producao, t.utiliza_estocagem_miudos, t.tipo_mov_industrializado,
       t.tara_carretilha, t.tara_gancheira, t.desmontar_pallet_ler_etq_exp,
       (select nvl(po.habilitado_ue,0) from korva_pec.parametros po
         where po.codigo_empresa = t.codigo_empresa) habilitado_ue,
       t.imprime_lote_abate_testeira, t.utiliza_controle_paradas, t.id_motivo_estorno,
       p.imprime_empresa, nvl(e.sif,0) sif
  from korva_pcp.parametros t, korva_pcp.parametro_numero_etiqueta p, korva_fis.empresa e
 where t.codigo_empresa = e.codigo_empresa
   and p.codigo_empresa = e.codigo_empresa
   and e.codigo_empresa = :codigo_empresa
)";

// The station's peripheral parameters for its default scale item.
QString textoParametrosProducao() {
    // The filter is appended to the last line of the base statement with no line break, so the
    // base text must end inside a WHERE clause that aliases the item table PBI. NVL makes an item
    // with no PADRAO count as the default: PADRAO Null or 1 is kept, 0 is dropped.
    return InstrucaoPerifericoEstacao(false) + QStringLiteral("   AND NVL(PBI.PADRAO,1) = 1");
}

// The PLC communication setting and the four tag names of the station's scale parameters for one
// company; kept as a single line and added as a one-element statement.
const char* const TextoQ_ParametrosPLC =
    "select plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, "
    "plc_tag_write_item1 from korva_pcp.parametro_balanca where codigo_empresa = :codigo_empresa "
    "and estacao = :estacao";

// Only processes whose exit weighing is manual, in sequence order, so DESCRICAO_SAIDA is always
// 'Manual' here. POSSUI_PROCESSO_IRMAO counts the line's processes with the same AGRUPAR, the row
// itself included, so a process alone in its group gives 1 and one with Null AGRUPAR gives 0, as
// Null never equals Null.
const char* const TextoQ_Processo = R"(
SELECT LP.ID_LINHA_PRODUCAO_PROCESSO, LP.ID_LINHA_PRODUCAO, P.ID_PROCESSO,
       P.DESCRICAO DESCRICAO_PROCESSO, LP.SEQUENCIA, LP.PESAGEM_ENTRADA,
       DECODE(LP.PESAGEM_ENTRADA,'A','Automática','Manual') DESCRICAO_ENTRADA,
       LP.PESAGEM_SAIDA,
       DECODE(LP.PESAGEM_SAIDA,'A','Automática','Manual') DESCRICAO_SAIDA,
       LP.AGRUPAR, LP.IMPRIMIR_ETIQUETA, LP.CODIGO_ALMOXARIFADO,
       (SELECT COUNT(1) FROM KORVA_PCP.LINHA_PRODUCAO_PROCESSO L2
         WHERE L2.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
           AND L2.AGRUPAR = LP.AGRUPAR) POSSUI_PROCESSO_IRMAO
  FROM KORVA_PCP.PROCESSO P, KORVA_PCP.LINHA_PRODUCAO_PROCESSO LP
 WHERE P.ID_PROCESSO = LP.ID_PROCESSO
   AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND LP.PESAGEM_SAIDA = 'M'
 ORDER BY LP.SEQUENCIA
)";

// Readings with a pre-label keep the reading when the box row is missing (outer join to the
// box); readings without one come from the log alone.
const char* const TextoMainTable = R"(
select pa.id_producao_automatica, to_char(pa.id_pre_etiqueta) id_pre_etiqueta,
       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro mensagem, le.data_etiqueta,
       nvl(le.id_tabela_pcp, pa.id_tabela_pcp) op, le.numero_caixa,
       le.peso + decode(pr.tara_producao,0,le.tara_total,pr.tara_producao) peso,
       decode(pr.tara_producao,0,le.tara_total,pr.tara_producao) tara,
       nvl(le.peso,pe.peso_liquido) peso_liquido, pr.codigo_produto,
       pr.descricao descproduto, le.quantidade qtd_pecas
  from korva_pcp.producao_automatica pa
  join korva_pcp.pre_etiqueta pe on pa.id_pre_etiqueta = pe.id_pre_etiqueta
  join korva_ven.produto pr on pe.sequencial_produto = pr.sequencial_produto
  left join korva_pcp.lote_entrada le on pa.id_lote_entrada = le.id_lote_entrada
 where pa.id_producao_automatica is not null
   and trunc(pa.data_criacao) = :data_criacao
   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)
   and pa.origem_automatica = 1
union
select pa.id_producao_automatica, to_char(pa.id_pre_etiqueta) id_pre_etiqueta,
       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro mensagem, null, null, null,
       null, null, null, null, null, null
  from korva_pcp.producao_automatica pa
 where pa.id_pre_etiqueta is null
   and trunc(pa.data_criacao) = :data_criacao
   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)
 order by 1 desc
)";

// The table of error codes printed for the operator.
QStringList linhasQ_ListError() {
    // The two sample texts shared by codes 0003 to 0010: a in the labelled form, b in the packed
    // form with '%'. Codes 0006 and 0010 replace b with their own text.
    const QString a = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
    const QString b = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");
    // Codes from 0011 on have no sample texts and get this empty string in both label columns.
    const QString vazio;
    // One row of the table: code and description as narrow literals, the description in UTF-8, and
    // the two sample texts already as QString.
    const struct {
        const char* codigo;
        const char* descricao;
        QString label1, label2;
    } erros[] = {
        {"ERROR_0001", "Não leitura de pré-etiqueta na balança",
         QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"),
         QStringLiteral("0000000000000000000000%12345g")},
        {"ERROR_0002", "Não leitura de peso na balança",
         QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g"),
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g")},
        {"ERROR_0003", "Peso fora do range ou diferente com o primário", a, b},
        {"ERROR_0004", "Código não gerado no encaixotamento (Caixa não existe)", a, b},
        {"ERROR_0005", "Código com etiqueta de caixa gerada (Caixa já utilizada)", a, b},
        {"ERROR_0006", "Código sem ordem de produção", a, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
        {"ERROR_0007", "Peso médio não coincide com pesagem", a, b},
        {"ERROR_0008", "Peso abaixo do permitido", a, b},
        {"ERROR_0009", "Peso acima do permitido", a, b},
        {"ERROR_0010", "ERROR_0010: Não leitura de quantidade de peças", a,
         QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
        {"ERROR_0011", "Quantidade de peças abaixo do permitido", vazio, vazio},
        {"ERROR_0012", "Quantidade de peças acima do permitido", vazio, vazio},
        {"ERROR_0013", "Quantidade de OP acima do permitido", vazio, vazio},
        {"ERROR_0014", "Linha de produção não está ativa ou não pertence a linha automática", vazio,
         vazio},
        {"ERROR_0015", "Utilização de peso padrão fora do limite mínimo e máximo permitidos", vazio,
         vazio},
        {"ERROR_0016", "Item já concluído!", vazio, vazio},
        {"ERROR_0017",
         "Quantidade de peça informada ultrapassou a quantidade restante possível em relação a "
         "matéria prima que entrou na produção!",
         vazio, vazio},
        {"ERROR_0018", "Coleta de amostra não realizada!", vazio, vazio},
        {"ERROR_0019", "Layout de etiqueta com diferença no tamanho de caracteres permitidos.",
         vazio, vazio},
        {"ERROR_0020", "Caixa selecionada para Coleta de Amostra.", vazio, vazio},
        {"ERROR_0021", "O.P já atingiu a quantidade de peso programada para este produto.", vazio,
         vazio},
        {"ERROR_0022", "Falta pesar o restante da O.P", vazio, vazio},
        {"ERROR_9992", "Erro na impressão da etiqueta testeira", vazio, vazio},
        {"ERROR_9993", "Erro ao montar estrutura de leitura: Quantidade de tag's divergente", vazio,
         vazio},
        {"ERROR_9994", "Erro ao buscar nomes da tag's na tabela de parâmetros", vazio, vazio},
        {"ERROR_9995", "Tag referente ao servidor divergente ou não parametrizada", vazio, vazio},
        {"ERROR_9996", "Tag referente ao identificador de leitura divergente ou não parametrizada",
         vazio, vazio},
        {"ERROR_9997", "Tag referente aos dados da balança divergente ou não parametrizada", vazio,
         vazio},
        {"ERROR_9998", "Tag referente a confirmação de leitura divergente ou não parametrizada",
         vazio, vazio},
        {"ERROR_9999", "Erro geral", vazio, vazio},
    };
    // A text as an SQL literal ('' is Null in the plant dialect).
    auto literal = [](const QString& t) {
        // Each quote is doubled and the text wrapped in quotes, so "d'água" becomes 'd''água' and
        // cannot end the literal early.
        return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    QStringList l;
    // Only the first select names its columns: a union takes its column names from its first
    // branch, so later branches give bare literals. The flag also keeps "union" from coming before
    // the first select.
    bool primeiro = true;
    for (const auto& e : erros) {
        if (!primeiro)
            l << QStringLiteral("union");
        if (primeiro)
            l << QStringLiteral("select %1 CODIGO, %2 DESCRICAO, %3 LABEL1, %4 LABEL2 from dual")
                     .arg(literal(QLatin1String(e.codigo)), literal(QString::fromUtf8(e.descricao)),
                          literal(e.label1), literal(e.label2));
        else
            l << QStringLiteral("select %1, %2, %3, %4 from dual")
                     .arg(literal(QLatin1String(e.codigo)), literal(QString::fromUtf8(e.descricao)),
                          literal(e.label1), literal(e.label2));
        primeiro = false;
    }
    // Sorts the whole union by code as text; the codes are zero-padded to four digits, so text
    // order equals numeric order and ERROR_9992 to ERROR_9999 come last. Union also drops
    // duplicate rows, and the codes here all differ.
    l << QStringLiteral("order by CODIGO");
    // One list element per select, per "union" and for the ORDER BY, each taken as a line of the
    // statement.
    return l;
}

// --- Lookups of the acquisition --------------------------------------------------------------

// The user table is not joined to the line: one row per line assignment of the session user.
const char* const TextoQ_LinhaProducao = R"(
select l.id_linha_producao, l.codigo_empresa, l.descricao descricao,
       l.codigo_almoxarifado_producao, l.fornecedor_esteira_automat,
       l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,
       l.id_layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,
       l.desativar_controle_pc_produz, l.permite_selecionar_op,
       l.lote_abate_etiqueta_op_destino, l.informar_qtde_pecas, l.possui_etapas_producao,
       l.localiza_op_said_prod_codbarra, l.identifica_produto_produzir,
       l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa,
       l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro, l.timeout_pesagem,
       l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l, korva_fis.empresa e, korva_pcp.usuario_linha_producao u
 where l.codigo_empresa = e.codigo_empresa
   and e.codigo_empresa in (select x.codigo_empresa from korva.empresas_permitidas x)
   and l.ativa = 1
   and l.utiliza_esteira_automatizada = 1
   and u.usuario = trim(user)
   and l.id_linha_producao = :id_linha_producao
)";

// INDICE numbers the station's distinct connections from 0 (serial ports in text order, then
// the network addresses).
const char* const TextoQ_Balanca = R"(
SELECT /*PRG# 4902*/ PB.DESCRICAO_BALANCA, B.ID_BALANCA, PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA,
       PB.ID_PARAMETRO_BALANCA, TMP.INDICE, PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA
  FROM KORVA_PCP.PARAMETRO_BALANCA_ITEM PB, KORVA_PCP.BALANCA B, KORVA_PCP.PARAMETRO_BALANCA P,
       (SELECT ROW_NUMBER() OVER (ORDER BY PBI.PORTA, PBI.IP_PORTA, PBI.IP) -1 INDICE,
               NVL(PBI.PORTA, PBI.IP || CASE WHEN PBI.IP_PORTA IS NOT NULL THEN ':' || PBI.IP_PORTA ELSE NULL END) PORTA
          FROM KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI
          JOIN KORVA_PCP.PARAMETRO_BALANCA PB ON PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
         WHERE PB.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PB.ESTACAO = :NOME_ESTACAO
         GROUP BY PBI.PORTA, PBI.IP_PORTA, PBI.IP) TMP
 WHERE PB.ID_BALANCA = B.ID_BALANCA
   AND PB.PADRAO = 1
   AND PB.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.ESTACAO = :NOME_ESTACAO
   AND NVL(PB.PORTA, PB.IP || CASE WHEN PB.IP_PORTA IS NOT NULL THEN ':' || PB.IP_PORTA ELSE NULL END) = TMP.PORTA
 ORDER BY PB.PADRAO DESC
)";

// One row per distinct serial port of the station; all network items (no port) share the last.
const char* const TextoQ_ListaBalanca = R"(
SELECT ROW_NUMBER() OVER (ORDER BY TMP.PORTA) -1 INDICE, TMP.PORTA, TMP.ID_PARAMETRO_BALANCA_ITEM
  FROM (SELECT PBI.PORTA, MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM
          FROM KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI
          JOIN KORVA_PCP.PARAMETRO_BALANCA PB ON PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
         WHERE PB.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PB.ESTACAO = :NOME_ESTACAO
         GROUP BY PBI.PORTA) TMP
 ORDER BY TMP.PORTA
)";

// The product row stays when no order item matches (outer join to the order view OP).
const char* const TextoQ_DetalhesProduto = R"(
SELECT DISTINCT
       p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra, p.id_embalagem,
       p.permite_peso_padrao, p.tipo_peso_padrao,
       nvl(p.quantidade_embalagem,0) quantidade_embalagem,
       nvl(p.embalagem_individual,0) embalagem_individual,
       nvl(p.embalagem_coletiva,0) embalagem_coletiva, p.especie_volume,
       nvl(p.peso_liquido,0) peso_liquido, nvl(p.peso_bruto,0) peso_bruto,
       p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira, p.tara_carretilha,
       p.valida_producao_peso_padrao, p.variacao_peso_padrao_minimo,
       p.variacao_peso_padrao_maximo, m.id_layout_exp, l.origem, OP.id_tabela_pcp,
       OP.id_item_tabela_pcp, OP.id_ordem_venda, OP.data_producao, OP.operacao,
       nvl(OP.qtd_minima_pecas,0) qtd_minima_pecas, nvl(OP.qtd_maxima_pecas,0) qtd_maxima_pecas,
       OP.quantidade_produzir, nvl(OP.dias_validade, p.dias_validade) dias_validade,
       nvl(OP.tipo_unidade_medida, 'U') tipo_unidade_medida,
       nvl(OP.limite_minimo_peso,0) limite_minimo_peso,
       nvl(OP.limite_maximo_peso,0) limite_maximo_peso, OP.numero_lote, OP.operacao_lote,
       OP.id_parametro_lote, nvl(OP.tara_ordem_producao,0) tara_ordem_producao,
       nvl(OP.id_idioma, le.id_idioma) id_idioma,
       CASE WHEN nvl(p.calcula_validade_sobre, 'E') = 'E'
            THEN OP.data_etiqueta + nvl(OP.dias_validade, p.dias_validade)
            ELSE OP.data_abate + nvl(OP.dias_validade, p.dias_validade) END data_validade,
       OP.data_etiqueta, nvl(OP.imprime_validade, 1) imprime_validade,
       OP.tara_embalagem tara_embalagem_Ordem, OP.data_abate, OP.dias_congelamento, OP.sexo,
       CASE WHEN nvl(p.peso_bruto,0) = 0 THEN 0
            WHEN l.origem = 'T' THEN p.peso_bruto - (p.peso_bruto * 90 / 100)
            WHEN OP.id_item_tabela_pcp IS NOT NULL
                 THEN nvl(OP.limite_minimo_peso, (p.peso_bruto - (p.peso_bruto * OP.percentual_variacao_embalagem) /100))
            ELSE p.peso_bruto - (p.peso_bruto * 70 / 100) END limite_peso,
       LE.ativo, op.LOTE_ABATE_ETIQUETA,
       CASE WHEN op.operacao = 'P' AND (P.EXIGE_ETIQUETA_INTERNA = 1 OR OP.EXIGE_ETIQUETA_INTERNA = 1)
            THEN 1 ELSE 0 END EXIGE_ETIQUETA_INTERNA
  FROM korva_ven.produto p
  JOIN korva_ven.linha l ON p.sequencial_linha = l.sequencial_linha
  JOIN korva_mat.material m ON p.codigo_material = m.codigo_material
  LEFT JOIN korva_ven.layout_exp le ON m.id_layout_exp = le.id_layout_exp
  LEFT JOIN (SELECT t.origem, t.operacao, i.id_tabela_pcp, i.id_item_tabela_pcp,
                    i.sequencial_produto, i.data_producao, i.qtd_minima_pecas, i.qtd_maxima_pecas,
                    i.quantidade_produzir + ((i.quantidade_produzir * nvl(i.tolerancia,0))/100) quantidade_produzir,
                    i.dias_validade, i.percentual_variacao_embalagem, i.tipo_unidade_medida,
                    i.limite_minimo_peso, i.limite_maximo_peso, pl.numero_lote,
                    pl.operacao operacao_lote, i.id_parametro_lote, i.tara_ordem_producao,
                    i.id_idioma, i.data_etiqueta, i.imprime_validade, i.tara_embalagem,
                    i.data_abate, i.dias_congelamento, i.sexo,
                    nvl(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda,
                    nvl(t.LOTE_ABATE_ETIQUETA,0) LOTE_ABATE_ETIQUETA, DA.EXIGE_ETIQUETA_INTERNA
               FROM korva_pcp.item_tabela_pcp i
               LEFT JOIN korva_pcp.parametro_lote pl ON i.id_parametro_lote = pl.id_parametro_lote
               LEFT JOIN korva_pcp.tabela_pcp t ON i.id_tabela_pcp = t.id_tabela_pcp
               LEFT JOIN korva_ven.ordem_venda ov ON i.id_ordem_venda = ov.id_ordem_venda
               LEFT JOIN korva_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate
              WHERE t.id_tabela_pcp = :ordem_producao
                AND i.id_item_tabela_pcp = :id_item_tabela_pcp) OP
    ON p.sequencial_produto = OP.sequencial_produto
 WHERE p.codigo_produto = :codigo_produto
   AND nvl(OP.origem, l.origem) = :origem
)";

// Of the open items of the listed orders, ordered by priority: only the first when the line
// does not let the operator choose the order, every one when it does. Every listed order
// appears, with empty item columns when none of its items was taken.
const char* const TextoQ_OrdemProducao = R"(
select t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao, it.*
  from korva_pcp.tabela_pcp t
  left join (select id_item_tabela_pcp, situacao, codigo_produto, prioridade_producao,
                    id_tabela_pcp, codigo_almoxarifado, imprime_etiqueta_pallet,
                    id_layout_etiqueta_pallet, quantidade_produzida_pallet,
                    unidade_produzida_pallet, enderecar_automaticamente,
                    id_endereco_almoxarifado, pallet_distinto, exige_etiqueta_interna
               from (select it.id_tabela_pcp, it.id_item_tabela_pcp, it.situacao,
                            it.prioridade_producao, m.codigo_almoxarifado,
                            it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,
                            it.quantidade_produzida_pallet,
                            decode(it.unidade_produzida_pallet,'C','Cx','Kg') unidade_produzida_pallet,
                            pr.codigo_produto, nvl(it.enderecar_automaticamente,0) enderecar_automaticamente,
                            it.id_endereco_almoxarifado, l.permite_selecionar_op, it.pallet_distinto,
                            da.exige_etiqueta_interna,
                            row_number() over (order by t.prioridade, it.prioridade_producao,
                                                        it.id_item_tabela_pcp) ordem
                       from korva_pcp.item_tabela_pcp it
                       join korva_ven.produto pr on it.sequencial_produto = pr.sequencial_produto
                       join korva_mat.material m on m.codigo_material = pr.codigo_material
                       join korva_pcp.tabela_pcp t on it.id_tabela_pcp = t.id_tabela_pcp
                       join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
                       left join korva_ven.ordem_venda ov on it.id_ordem_venda = ov.id_ordem_venda
                       left join korva_pec.destino_abate da on ov.id_destino_abate = da.id_destino_abate
                      where it.id_tabela_pcp in (select numero from korva.clausula_in where chave = 9)
                        and pr.codigo_produto = :codigo_produto
                        and it.situacao <> 'C'
                        and l.permite_selecionar_op in (0, 1))
              where (ordem = 1 and permite_selecionar_op = 0) or permite_selecionar_op = 1) it
    on t.id_tabela_pcp = it.id_tabela_pcp
 where t.id_tabela_pcp in (select numero from korva.clausula_in where chave = 9)
   and nvl(korva_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,t.id_linha_producao,'I'),1) = 1
 order by t.prioridade
)";

// Open items ('A') of open orders of one product and line, in priority order. An id_processo of 0
// matches every item, Null process included. When the company's utiliza_controle_producao is 1,
// only orders the history package reports as 'Iniciada' with history situation 'A' or 'S' pass; 0,
// Null or no parameter row lets every order through. The order number is zero-padded text,
// generica is 1 for an order with no programming date, and the third column has no alias.
const char* const TextoQ_Prioridade_OP = R"(
select to_char(i.id_tabela_pcp,'000000000') id_tabela_pcp, t.prioridade,
       nvl(trunc(i.Data_Etiqueta), trunc(SYSDATE)), id_item_tabela_pcp,
       decode(t.data_programacao,NULL,1,0) generica, i.data_etiqueta, t.descricao
  from korva_pcp.tabela_pcp t
  join korva_pcp.linha_producao lp on t.id_linha_producao = lp.id_linha_producao
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
  join korva_ven.produto pr on i.sequencial_produto = pr.sequencial_produto
  left join korva_pcp.parametros p on lp.codigo_empresa = p.codigo_empresa
 where i.situacao = 'A'
   and t.situacao = 'A'
   and pr.codigo_produto = :codigo_produto
   and t.id_linha_producao = :id_linha_producao
   and nvl(i.id_processo,0) = decode(:id_processo,0,nvl(i.id_processo,0),:id_processo)
   and nvl(korva_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,lp.id_linha_producao,'I'),1) = 1
   and (nvl(p.utiliza_controle_producao,0) = 0
        or (nvl(p.utiliza_controle_producao,0) = 1
            and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) in ('A', 'S')))
 order by t.prioridade, i.prioridade_producao, nvl(trunc(i.Data_Etiqueta),trunc(SYSDATE))
)";

// The default order of the plant parameters first, then the orders programmed for the date by
// priority.
const char* const TextoQ_OrdemProducaoDefault = R"(
select id_tabela_pcp, id_item_tabela_pcp, generica, id_linha_producao, data_etiqueta
  from (select 1 parte, 0 prioridade, 0 prioridade_producao,
               to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,
               decode(t.data_programacao,NULL,1,0) generica, t.id_linha_producao, i.data_etiqueta
          from korva_pcp.parametros p, korva_pcp.tabela_pcp t, korva_pcp.item_tabela_pcp i,
               korva_ven.produto pr
         where i.id_tabela_pcp = t.id_tabela_pcp
           and i.sequencial_produto = pr.sequencial_produto
           and pr.codigo_produto = decode(:codigo_produto, '0', pr.codigo_produto, :codigo_produto)
           and i.situacao NOT IN ('C','P')
           and t.id_linha_producao = :id_linha_producao
           and p.codigo_empresa = :codigo_empresa
           and p.id_tabela_pcp = t.id_tabela_pcp
           and t.situacao = 'A'
           and i.situacao = 'A'
           and nvl(i.id_processo,0) = decode(:id_processo,0,nvl(i.id_processo,0),:id_processo)
           and (p.utiliza_controle_producao = 0
                or (p.utiliza_controle_producao = 1
                    and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
                    and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) = 'S'))
        union all
        select 2 parte, t.prioridade, i.prioridade_producao,
               to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,
               decode(t.data_programacao,NULL,1,0) generica, t.id_linha_producao, i.data_etiqueta
          from korva_ven.produto pr, korva_pcp.item_tabela_pcp i, korva_pcp.tabela_pcp t,
               korva_pcp.linha_producao lp, korva_pcp.parametros p
         where i.id_tabela_pcp = t.id_tabela_pcp
           and i.sequencial_produto = pr.sequencial_produto
           and t.id_linha_producao = lp.id_linha_producao
           and lp.codigo_empresa = p.codigo_empresa
           and pr.codigo_produto = decode(:codigo_produto, '0', pr.codigo_produto, :codigo_produto)
           and i.situacao NOT IN ('C','P')
           and t.id_linha_producao = :id_linha_producao
           and nvl(i.id_processo,0) = decode(:id_processo,0,nvl(i.id_processo,0),:id_processo)
           and t.situacao = 'A'
           and i.situacao = 'A'
           and t.data_programacao = :data
           and (nvl(p.utiliza_controle_producao,0) = 0
                or (nvl(p.utiliza_controle_producao,0) = 1
                    and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
                    and KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) in ('A', 'S'))))
 order by parte, prioridade, prioridade_producao
)";

// Packaging weights of a product, the order item's where it has one. peso_embalagem is the item's
// tara_ordem_producao unless that is 0 or Null, then the packaging's weight: with tara 0 and
// packaging 0.5 it is 0.5, with tara 1.2 it is 1.2. tara_embalagem is the item's own, else
// peso_bruto_produto minus peso_embalagem. The item is outer-joined, so an item id that does not
// match still returns the product with Null item columns.
const char* const TextoQ_Tara = R"(
select nvl(emb.utiliza_embalagem_plastica,0) utiliza_embalagem_plastica,
       nvl(emb.peso_embalagem_plastica,0) peso_embalagem_plastica,
       nvl(decode(nvl(i.tara_ordem_producao,0),0, emb.peso, i.tara_ordem_producao),0) peso_embalagem,
       nvl(p.quantidade_embalagem,0) quantidade_embalagem,
       nvl(p.embalagem_individual,0) embalagem_individual,
       nvl(p.embalagem_coletiva,0) embalagem_coletiva,
       nvl(i.tara_embalagem,0) + nvl(i.tara_ordem_producao, 0) tara_embalagem_prg,
       nvl(i.tara_embalagem,korva_ven.peso_bruto_produto(P.Sequencial_Produto,0, :p_qtd_pc, 1, i.tara_ordem_producao) - nvl(decode(nvl(i.tara_ordem_producao,0),0, emb.peso, i.tara_ordem_producao),0) ) tara_embalagem,
       korva_ven.peso_bruto_produto(P.Sequencial_Produto,0, :p_qtd_pc, 1,0 ) tara_total
  from korva_ven.produto p
  left join korva_ven.embalagem emb on emb.id_embalagem = p.id_embalagem
  left join korva_pcp.item_tabela_pcp i on i.sequencial_produto = p.sequencial_produto
                                       and i.id_item_tabela_pcp = :id_item_tabela_pcp
 where p.codigo_produto = :codigo_produto
)";

// The layout of the order's items for a product: layout_reprocesso 'S' picks the reprocess layout
// and its active flag, any other value the normal ones. There is no item filter, so every item of
// the order with that product gives a row.
const char* const TextoQ_Layout_Ordem = R"(
select decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,
       i.id_idioma, i.id_layout_exp_reprocesso,
       decode(:layout_reprocesso,'S', le.ativo, l.ativo) ativo
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on i.sequencial_produto = p.sequencial_produto
  left join korva_ven.layout_exp l on i.id_layout_exp = l.id_layout_exp
  left join korva_ven.layout_exp le on i.id_layout_exp_reprocesso = le.id_layout_exp
 where p.codigo_produto = :codigo_produto
   and i.id_tabela_pcp = :id_tabela_pcp
)";

// The layout of the product's material. Unlike the outer joins of Q_DetalhesProduto, every join
// here is inner, so a material with no layout gives no row.
const char* const TextoQ_Layout =
    "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO FROM KORVA_VEN.PRODUTO P, "
    "KORVA_MAT.MATERIAL M, KORVA_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND "
    "M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO";

// Pieces of a deboning order item still available: the heads that entered (deboning weighings
// of the order's production orders, and carcasses slaughtered for the item) converted by the
// item's factor, less the pieces already boxed for the product, for the other products of its
// group and for its composition.
const char* const TextoQ_ValidarEtiqueta = R"(
SELECT ROUND((QUANTIDADE_PC_ENTRADA_CONV - (QUANTIDADE_PC_SAIDA_PRODUTO + QUANTIDADE_PC_SAIDA_GRUPO + QUANTIDADE_PC_COMPOSICAO)), 2) QUANTIDADE_PC_RESTANTE
  FROM (SELECT
         NVL((SELECT SUM(L.QUANTIDADE)
                FROM KORVA_PCP.LOTE_ENTRADA L
               WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                 AND L.ID_TABELA_PCP = I.ID_TABELA_PCP), 0) QUANTIDADE_PC_SAIDA_PRODUTO,
         ROUND(NVL((SELECT SUM(DECODE(NVL(II.FATOR_RASTREABILIDADE_DESOSSA,1), 0, L.QUANTIDADE,
                                      L.QUANTIDADE / NVL(II.FATOR_RASTREABILIDADE_DESOSSA,1)))
                      FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_VEN.PRODUTO PR, KORVA_PCP.ITEM_TABELA_PCP II
                     WHERE PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                       AND PR.ID_GRUPO = P.ID_GRUPO
                       AND PR.CODIGO_PRODUTO <> P.CODIGO_PRODUTO
                       AND L.ID_TABELA_PCP = II.ID_TABELA_PCP
                       AND II.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                       AND II.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP
                       AND II.ID_TABELA_PCP = I.ID_TABELA_PCP), 0) * I.FATOR_RASTREABILIDADE_DESOSSA, 2) QUANTIDADE_PC_SAIDA_GRUPO,
         NVL((SELECT MAX(S.QUANTIDADE)
                FROM (SELECT L.ID_TABELA_PCP, F.SEQUENCIAL_PRODUTO DONO, SUM(L.QUANTIDADE) QUANTIDADE
                        FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_VEN.PRODUTO PR,
                             KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO F
                       WHERE PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                         AND F.ID_GRUPO = PR.ID_GRUPO
                       GROUP BY L.ID_TABELA_PCP, F.SEQUENCIAL_PRODUTO, L.SEQUENCIAL_PRODUTO) S
               WHERE S.ID_TABELA_PCP = I.ID_TABELA_PCP
                 AND S.DONO = P.SEQUENCIAL_PRODUTO), 0)
         + NVL((SELECT SUM(L.QUANTIDADE)
                  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO F
                 WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND F.ID_GRUPO = P.ID_GRUPO
                   AND F.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO), 0) QUANTIDADE_PC_COMPOSICAO,
         I.FATOR_RASTREABILIDADE_DESOSSA * (
           (SELECT COUNT(1)
                FROM KORVA_PEC.PESAGEM_DESOSSA PD, KORVA_PCP.ORDEM_PRODUCAO OP,
                     KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP
               WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
                 AND OP.ID_TABELA_PCP = T.ID_TABELA_PCP
                 AND T.ID_TABELA_PCP = I.ID_TABELA_PCP
                 AND T.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
                 AND LP.TIPO_PROCESSO = 'D'
                 AND EXISTS (SELECT 1 FROM KORVA_PCP.GRUPO_MATERIA_PRIMA GM
                              WHERE GM.ID_GRUPO = P.ID_GRUPO
                                AND GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO))
         + (SELECT COUNT(1)
                  FROM KORVA_PEC.PESAGEM_DESOSSA PD, KORVA_PCP.ORDEM_PRODUCAO OP,
                       KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP
                 WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
                   AND OP.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND T.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND T.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
                   AND LP.TIPO_PROCESSO = 'D'
                   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.GRUPO_MATERIA_PRIMA GM
                                    WHERE GM.ID_GRUPO = P.ID_GRUPO
                                      AND GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO))
         + (SELECT COUNT(1)
                  FROM KORVA_PEC.CARCACA_PESAGEM C, KORVA_PEC.LOTE_ABATE L,
                       KORVA_PEC.ORDEM_COMPRA_GADO O, KORVA_PEC.REGISTRO_ABATE R,
                       KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,
                       KORVA_PCP.ITEM_TABELA_PCP IT, KORVA_VEN.ORDEM_VENDA OV,
                       KORVA_PEC.DESTINO_ABATE DA
                 WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                   AND O.DATA_ABATE = T.DATA_PROGRAMACAO
                   AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                   AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                   AND C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
                   AND T.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND T.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
                   AND LP.TIPO_PROCESSO = 'M'
                   AND IT.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND IT.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP
                   AND IT.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA
                   AND OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE
                   AND ((DA.MODELO_RASTREABILIDADE = 'N' AND R.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))
                     OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B') AND R.RESULTADO_CLASSIFICACAO = 'EX')))
         + (SELECT COUNT(1)
                  FROM KORVA_PEC.CARCACA_PESAGEM C, KORVA_PEC.LOTE_ABATE L,
                       KORVA_PEC.ORDEM_COMPRA_GADO O, KORVA_PEC.REGISTRO_ABATE R,
                       KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,
                       KORVA_PCP.ITEM_TABELA_PCP IT, KORVA_PEC.DESTINO_ABATE DA
                 WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                   AND O.DATA_ABATE = T.DATA_PROGRAMACAO
                   AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                   AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                   AND C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
                   AND T.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND T.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
                   AND LP.TIPO_PROCESSO = 'M'
                   AND IT.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND IT.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP
                   AND IT.ID_ORDEM_VENDA IS NULL
                   AND DA.MERCADO_INTERNO = 1
                   AND DA.TIPO_DESTINO = 'D')) QUANTIDADE_PC_ENTRADA_CONV
          FROM KORVA_VEN.PRODUTO P, KORVA_PCP.ITEM_TABELA_PCP I
         WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
           AND I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP
           AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO)
)";

// --- Registration, production log and lots ---------------------------------------------------

const char* const TextoQ_InsereLoteEntrada = R"(
insert into korva_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno,
   segunda_via, reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado,
   tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo,
   origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote,
   id_linha_producao, codigo_sif, utiliza_processo_producao, peso_recipiente, qtde_vara,
   tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real, id_processo)
values
  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,
   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0,
   0, :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado,
   :tara_embalagem, :tara_caixa, :data_etiqueta, user, :id_idioma, :data_impressa, :sexo,
   :origem, :nome_terminal, :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote,
   :id_linha_producao, :codigo_sif, 0, 0, 0,
   0, :id_ordem_venda, :data_abate, decode(:peso_padrao_real,0,null,:peso_padrao_real),
   decode(:id_processo,0,null,:id_processo))
)";

// The creation date and user come from the server (sysdate, user), so they are not parameters;
// mensagem_erro is what MainTable shows as mensagem.
const char* const TextoQ_InsereProducao_Automatica =
    "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
    "id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, "
    "mensagem_erro, id_tabela_pcp) values (:id_producao_automatica, :id_linha_producao, "
    ":id_pre_etiqueta, :id_lote_entrada, :data_producao, sysdate, user, :string_plc, "
    ":mensagem_erro, :id_tabela_pcp)";

// The destination of the order item's sales order, with the amount to produce: unit type 'P' keeps
// the quantity, any other multiplies it by the product's net weight, so 100 with net 0.5 gives 50.
// Every join is inner, so an item with no sales order or destination returns no row.
const char* const TextoQ_DestinoOP = R"(
select d.id_destino_abate, d.sigla, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote,
       d.formatacao_lote, d.tempo_parada_lote, d.coleta_primeira_caixa_lote,
       d.coleta_aleatoria_caixa_lote, d.qtde_caixa_coleta_lote, d.coleta_ultima_caixa_lote,
       d.utiliza_coleta_lote, t.id_familia,
       decode(it.tipo_unidade_medida, 'P' , it.quantidade_produzir, it.quantidade_produzir * pr.peso_liquido ) quantidade_produzir,
       d.controle_lote_por_op, pr.peso_liquido peso_liquido_produto
  from korva_pec.destino_abate d, korva_ven.ordem_venda ov, korva_pcp.item_tabela_pcp it,
       korva_pcp.tabela_pcp t, korva_ven.produto pr
 where d.id_destino_abate = ov.id_destino_abate
   and pr.sequencial_produto = it.sequencial_produto
   and it.id_ordem_venda = ov.id_ordem_venda
   and t.id_tabela_pcp = it.id_tabela_pcp
   and it.id_tabela_pcp = :id_tabela_pcp
   and it.sequencial_produto = :sequencial_produto
)";

// With a lot key of 0: the product's last lot of the date; otherwise that lot.
const char* const TextoQ_LoteSeparacao = R"(
select l.* from korva_pcp.lote_separacao l
 where l.id_lote_separacao = (select max(x.id_lote_separacao) from korva_pcp.lote_separacao x
                               where x.data_lote = :data_producao
                                 and x.sequencial_produto = :sequencial_produto)
   and :id_lote_separacao = 0
union all
select l.* from korva_pcp.lote_separacao l
 where l.id_lote_separacao = :id_lote_separacao
)";

// Counts the lot's pre-labels marked 'S' as sample; a count with no GROUP BY always returns one
// row, so a lot with no samples gives 0, not an empty result.
const char* const TextoQ_PreEtiquetaQtdAmostra =
    "select count(p.amostra) qtd_amostras from korva_pcp.pre_etiqueta p where p.amostra = 'S' and "
    "p.id_lote_separacao = :id_lote_separacao";

// Every column, the lot key included, is a parameter, so the caller supplies the new key.
const char* const TextoQ_InsereLoteSeparacao =
    "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
    "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, "
    "situacao) values (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, "
    ":sequencia_lote, :peso_limite_lote, :peso_produzido, :total_amostras, :situacao)";

// The analytic totals cover only the rows that pass the WHERE, since window functions run after
// it: filtered to one pre-label, TOTAL_PESO_LIQUIDO is that label's weight and MEDIA_PESO_LIQUIDO
// the same. A 0 for product, pre-label or order matches any. ETIQUETA pads the product code to 9
// digits and the pre-label id to 10, so code 123 and id 45 give 0000001230000000045. Pre-labels
// whose item has no sales order destination are not listed.
const char* const TextoQ_PreEtiqueta = R"(
SELECT T.*, S.DATA_LOTE,
       SUM(T.PESO_LIQUIDO) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) TOTAL_PESO_LIQUIDO,
       MAX(T.SEQUENCIA_ETIQUETA) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) ULTIMA_SEQUENCIA,
       SUM(T.AMOSTRA_AUTOMATICA) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) TOTAL_AMOSTRA_AUTOMATICA,
       ROUND(SUM(T.PESO_LIQUIDO) OVER (PARTITION BY S.ID_LOTE_SEPARACAO)
             / COUNT(*) OVER (PARTITION BY S.ID_LOTE_SEPARACAO), 2) MEDIA_PESO_LIQUIDO,
       DECODE(T.AMOSTRA, 'S', 'Pesagem Selecionada para Amostra', '') DESCRICAO_AMOSTRA,
       KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(S.DATA_LOTE, PR.CODIGO_PRODUTO, S.SEQUENCIA_LOTE, D.FORMATACAO_LOTE) ETIQUETA_LOTE,
       D.QTDE_MAXIMA_KG_LOTE, D.QTDE_CAIXA_COLETA_LOTE, PR.CODIGO_PRODUTO,
       PR.DESCRICAO DESCRICAO_PRODUTO, TO_CHAR(T.DATA_CRIACAO, 'HH24:MI') HORA_CRIACAO,
       LPAD(PR.CODIGO_PRODUTO, 9, '0') || LPAD(T.ID_PRE_ETIQUETA, 10, '0') ETIQUETA
  FROM KORVA_PCP.PRE_ETIQUETA T, KORVA_PCP.LOTE_SEPARACAO S, KORVA_PCP.ITEM_TABELA_PCP IT,
       KORVA_VEN.ORDEM_VENDA OV, KORVA_PEC.DESTINO_ABATE D, KORVA_VEN.PRODUTO PR
 WHERE T.ID_TABELA_PCP = IT.ID_TABELA_PCP
   AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
   AND PR.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
   AND IT.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA
   AND OV.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE
   AND T.ID_LOTE_SEPARACAO = S.ID_LOTE_SEPARACAO
   AND T.SEQUENCIAL_PRODUTO = DECODE( :SEQUENCIAL_PRODUTO, 0 , T.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PRODUTO )
   AND T.ID_PRE_ETIQUETA = DECODE( :ID_PRE_ETIQUETA, 0 , T.ID_PRE_ETIQUETA, :ID_PRE_ETIQUETA )
   AND T.ID_TABELA_PCP = DECODE( :ID_TABELA_PCP, 0 , T.ID_TABELA_PCP, :ID_TABELA_PCP )
   AND TRUNC(T.DATA_CRIACAO) = :DATA_PRODUCAO
 ORDER BY S.SEQUENCIA_LOTE DESC, T.SEQUENCIA_ETIQUETA DESC
)";

// Writes every listed column, so each parameter must be set before running; one left as
// PreparaConsulta made it writes Null into its column.
const char* const TextoQ_AlteraPreEtiqueta =
    "update korva_pcp.pre_etiqueta set peso_liquido = :peso_liquido, tara = :tara, pecas = "
    ":pecas, id_lote_separacao = :id_lote_separacao, data_criacao = :data_criacao, "
    "sequencia_etiqueta = :sequencia_etiqueta, amostra = :amostra, amostra_automatica = "
    ":amostra_automatica, user_separacao_amostra = :user_separacao_amostra, "
    "data_separacao_amostra = :data_separacao_amostra, ultima_etiqueta_lote = "
    ":ultima_etiqueta_lote, id_tabela_pcp = :id_tabela_pcp where id_pre_etiqueta = "
    ":id_pre_etiqueta";

// Orders that have not closed their last lot for the product, with the kg of the order already
// in lots and what the destination's lot limit leaves of it (the outer join to the hours history
// repeats an order once per history row).
const char* const TextoQ_BuscaOPAtiva = R"(
select t.*, t.qtde_maxima_kg_lote - t.peso_liquido restante
  from (select t.id_tabela_pcp, t.id_tabela_pcp OP, t.descricao, t.prioridade,
               t.data_fechamento, t.usuario_fechamento, t.data_encerramento,
               t.situacao situacao_op, it.quantidade_produzir, d.programado_op,
               d.qtde_maxima_kg_lote,
               nvl((select sum(p.peso_liquido) from korva_pcp.pre_etiqueta p
                     where p.id_tabela_pcp = t.id_tabela_pcp
                       and p.sequencial_produto = it.sequencial_produto
                       and p.id_lote_separacao is not null), 0) peso_liquido
          from korva_pcp.tabela_pcp t
          left join korva_pcp.historico_horas_tabela_pcp h on t.id_tabela_pcp = h.id_tabela_pcp
          join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = t.id_tabela_pcp
          join korva_ven.ordem_venda ov on it.id_ordem_venda = ov.id_ordem_venda
          join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
         where it.sequencial_produto = :sequencial_produto
           and t.id_linha_producao = :id_linha_producao
           and d.id_destino_abate = :id_destino_abate
           and t.data_programacao = :data_producao
           and not exists (select 1 from korva_pcp.pre_etiqueta pe
                            where pe.id_tabela_pcp = t.id_tabela_pcp
                              and pe.sequencial_produto = it.sequencial_produto
                              and pe.ultima_etiqueta_lote = 1)) t
)";

// Builds the catalogue once; each entry keeps its name as written while the key is the upper-cased
// name.
QHash<QString, Instrucao> montaCatalogo() {
    QHash<QString, Instrucao> c;
    // Parameter lists are written as {name, type} pairs; text and list are moved into the entry.
    auto add = [&c](const char* nome, QStringList texto, QVector<Instrucao::Parametro> parametros) {
        const QString n = QLatin1String(nome);
        // Inserting a key already present replaces the earlier entry, so "Q_Tara" and "Q_TARA"
        // would be one entry; the names added here are distinct in upper case.
        c.insert(n.toUpper(), Instrucao{n, std::move(texto), std::move(parametros)});
    };

    // The console's data sets.
    add("Q_Empresa", linhas(TextoQ_Empresa), {});
    // The two supplier filters as separate entries, each with its supplier fixed in the text and
    // no parameters.
    add("Q_ValidaTodasLinhasAplipack", linhas(textoValidaTodasLinhas("Aplipack")), {});
    add("Q_ValidaTodasLinhasTorfresma", linhas(textoValidaTodasLinhas("Torfresma")), {});
    // The company code is declared as a floating number here, as in most entries; Q_ListaBalanca
    // declares it as an integer.
    add("Q_Parametros", linhas(TextoQ_Parametros), {{"codigo_empresa", F}});
    // Split straight on line breaks rather than through linhas, so a leading or trailing break of
    // the built text stays as an empty line.
    add("Q_ParametrosProducao", textoParametrosProducao().split(QLatin1Char('\n')),
        {{"NOME_ESTACAO", S}, {"CODIGO_EMPRESA", F}});
    // A one-line text becomes a one-element statement without going through linhas.
    add("Q_ParametrosPLC", {QString::fromUtf8(TextoQ_ParametrosPLC)},
        {{"codigo_empresa", F}, {"estacao", S}});
    // Q_Processo is keyed only by line; the console's Q_Processo member, shared with the
    // acquisition thread, is prepared from this entry.
    add("Q_Processo", linhas(TextoQ_Processo), {{"ID_LINHA_PRODUCAO", F}});
    // The grid of one day and one line. An id_linha_producao of 0, the id of Q_Empresa's 'TODAS'
    // row, matches every reading, Null line included; any other id, say 5, turns a Null line into
    // 0 and drops it. The date is compared with the day of data_criacao, and rows come newest id
    // first. Readings without a pre-label come from the second branch with Null box columns.
    add("MainTable", linhas(TextoMainTable), {{"data_criacao", D}, {"id_linha_producao", F}});
    // A fixed table: no parameters, the rows being literals.
    add("Q_ListError", linhasQ_ListError(), {});

    // Lookups of the acquisition.
    add("Q_LinhaProducao", linhas(TextoQ_LinhaProducao), {{"id_linha_producao", F}});
    // The station's default scale items (PADRAO 1) with the index of their connection;
    // CODIGO_EMPRESA and NOME_ESTACAO each appear in both the subquery and the outer query under
    // one declaration.
    add("Q_Balanca", linhas(TextoQ_Balanca), {{"CODIGO_EMPRESA", F}, {"NOME_ESTACAO", S}});
    // INDICE here counts distinct serial ports from 0 in text order, each row carrying the lowest
    // item id of its port; with ports COM1 and COM2 and network items with no port, the rows are
    // COM1 0, COM2 1 and the empty port 2.
    add("Q_ListaBalanca", linhas(TextoQ_ListaBalanca),
        {{"CODIGO_EMPRESA", I}, {"NOME_ESTACAO", S}});
    // The order item is outer-joined, so with an order and item that do not match, the product
    // still comes back with Null order columns and origem is compared with the product line's
    // origem. data_validade counts from the label date when calcula_validade_sobre is 'E' or Null,
    // else from the slaughter date. limite_peso is 0 for a product with no gross weight.
    add("Q_DetalhesProduto", linhas(TextoQ_DetalhesProduto),
        {{"ordem_producao", F}, {"id_item_tabela_pcp", F}, {"codigo_produto", S}, {"origem", S}});
    // Only codigo_produto is a parameter: the orders come from the rows stored under key 9 of
    // KORVA.CLAUSULA_IN, read from NUMERO, where InsereClausulaIn puts numbers, so the key's rows
    // must be written before the data set is opened. The row_number runs over the items of all
    // listed orders together, not per order.
    add("Q_OrdemProducao", linhas(TextoQ_OrdemProducao), {{"codigo_produto", S}});
    // The process id is a floating number where 0 stands for any process, the same convention
    // Q_OrdemProducaoDefault uses.
    add("Q_Prioridade_OP", linhas(TextoQ_Prioridade_OP),
        {{"codigo_produto", S}, {"id_linha_producao", F}, {"id_processo", F}});
    // A codigo_produto of '0' matches every product and an id_processo of 0 every process. The
    // first part takes the plant parameters' order and, for a controlled plant, needs history
    // situation 'S'; the second takes orders programmed exactly on :data and accepts 'A' or 'S'.
    // union all keeps twice an order that both parts return.
    add("Q_OrdemProducaoDefault", linhas(TextoQ_OrdemProducaoDefault),
        {{"codigo_produto", S},
         {"id_linha_producao", F},
         {"codigo_empresa", F},
         {"id_processo", F},
         {"data", D}});
    // p_qtd_pc goes into both peso_bruto_produto calls of Q_Tara under one declaration; the item
    // id may be one the product has no item for.
    add("Q_Tara", linhas(TextoQ_Tara),
        {{"p_qtd_pc", F}, {"id_item_tabela_pcp", F}, {"codigo_produto", S}});
    add("Q_Layout_Ordem", linhas(TextoQ_Layout_Ordem),
        {{"layout_reprocesso", S}, {"codigo_produto", S}, {"id_tabela_pcp", F}});
    add("Q_Layout", {QString::fromUtf8(TextoQ_Layout)}, {{"CODIGO_PRODUTO", S}});
    // Returns the converted entry less the three outputs, rounded to 2. The two deboning counts,
    // with and without the raw-material group, together count every deboning weighing of the
    // order. With factor 2, 10 weighings and no carcasses give 20; 5 pieces of the product, 3 of
    // another group product whose own factor is 1 (3 / 1 * 2 = 6) and no composition leave 20 - 11
    // = 9. A factor of 0 on the other item counts its quantity undivided.
    add("Q_ValidarEtiqueta", linhas(TextoQ_ValidarEtiqueta),
        {{"ID_ITEM_TABELA_PCP", F}, {"CODIGO_PRODUTO", S}});

    // Registration, production log and lots.
    add("Q_Aux", {}, {});
    // Fixes estorno, segunda_via, liberado and four more columns at 0 and producao at 1, and takes
    // usuario_criacao from the session user; peso_padrao_real and id_processo of 0 are stored as
    // Null through decode.
    add("Q_InsereLoteEntrada", linhas(TextoQ_InsereLoteEntrada),
        {{"id_lote_entrada", F},
         {"numero_caixa", S},
         {"data_producao", DT},
         {"sequencial_produto", F},
         {"peso", F},
         {"tipo_movimento", F},
         {"especie_movimento", S},
         {"data_validade", DT},
         {"quantidade", F},
         {"tipo_embalagem", F},
         {"tara_total", F},
         {"reprocessamento", F},
         {"reimpressao", F},
         {"codigo_almoxarifado", F},
         {"tara_embalagem", F},
         {"tara_caixa", F},
         {"data_etiqueta", DT},
         {"id_idioma", F},
         {"data_impressa", DT},
         {"sexo", S},
         {"origem", S},
         {"nome_terminal", S},
         {"id_tabela_pcp", F},
         {"id_item_tabela_pcp", F},
         {"id_parametro_lote", F},
         {"id_linha_producao", F},
         {"codigo_sif", S},
         {"id_ordem_venda", F},
         {"data_abate", DT},
         {"peso_padrao_real", F},
         {"id_processo", F}});
    // Takes both a pre-label and a lot id; MainTable later reads rows with a pre-label through its
    // first branch and those without through its second.
    add("Q_InsereProducao_Automatica", {QString::fromUtf8(TextoQ_InsereProducao_Automatica)},
        {{"id_producao_automatica", F},
         {"id_linha_producao", F},
         {"id_pre_etiqueta", F},
         {"id_lote_entrada", F},
         {"data_producao", DT},
         {"string_plc", S},
         {"mensagem_erro", S},
         {"id_tabela_pcp", F}});
    // Keyed by order and product sequence, not by item, so an order with two items of the product
    // gives two rows.
    add("Q_DestinoOP", linhas(TextoQ_DestinoOP), {{"id_tabela_pcp", F}, {"sequencial_produto", F}});
    // With any nonzero lot key the first branch returns nothing and the second yields that lot;
    // with 0 the second branch also looks for a lot with key 0. data_producao is a date-time
    // compared exactly with data_lote.
    add("Q_LoteSeparacao", linhas(TextoQ_LoteSeparacao),
        {{"data_producao", DT}, {"sequencial_produto", F}, {"id_lote_separacao", F}});
    add("Q_PreEtiquetaQtdAmostra", {QString::fromUtf8(TextoQ_PreEtiquetaQtdAmostra)},
        {{"id_lote_separacao", F}});
    // Dates go in as date-time, situacao as text, and every number, the company code included, as
    // a floating number.
    add("Q_InsereLoteSeparacao", {QString::fromUtf8(TextoQ_InsereLoteSeparacao)},
        {{"id_lote_separacao", F},
         {"codigo_empresa", F},
         {"data_lote", DT},
         {"sequencial_produto", F},
         {"sequencia_lote", F},
         {"peso_limite_lote", F},
         {"peso_produzido", F},
         {"total_amostras", F},
         {"situacao", S}});
    // DATA_PRODUCAO is a date matched against the day of the pre-label's creation; the three ids
    // use 0 for any.
    add("Q_PreEtiqueta", linhas(TextoQ_PreEtiqueta),
        {{"SEQUENCIAL_PRODUTO", F},
         {"ID_PRE_ETIQUETA", F},
         {"ID_TABELA_PCP", F},
         {"DATA_PRODUCAO", D}});
    // The pre-label id is the last parameter and only selects the row; the other twelve are
    // written.
    add("Q_AlteraPreEtiqueta", {QString::fromUtf8(TextoQ_AlteraPreEtiqueta)},
        {{"peso_liquido", F},
         {"tara", F},
         {"pecas", F},
         {"id_lote_separacao", F},
         {"data_criacao", DT},
         {"sequencia_etiqueta", F},
         {"amostra", S},
         {"amostra_automatica", F},
         {"user_separacao_amostra", S},
         {"data_separacao_amostra", DT},
         {"ultima_etiqueta_lote", F},
         {"id_tabela_pcp", F},
         {"id_pre_etiqueta", F}});
    // restante is the destination's lot limit less the net weight already in lots: a limit of 1000
    // with 640 in lots gives 360. An order shows only while none of its pre-labels for the product
    // is marked as the lot's last.
    add("Q_BuscaOPAtiva", linhas(TextoQ_BuscaOPAtiva),
        {{"sequencial_produto", F},
         {"id_linha_producao", F},
         {"id_destino_abate", F},
         {"data_producao", D}});
    return c;
}

const QHash<QString, Instrucao>& catalogo() {
    // A function-local static, so the catalogue is built on the first lookup and, by the
    // language's rule, only once even when threads ask at the same time; it is const, so lookups
    // never change it.
    static const QHash<QString, Instrucao> c = montaCatalogo();
    return c;
}

} // namespace

// The name is upper-cased like the keys, so "q_tara" finds Q_Tara; an unknown name gives nullptr.
// The callers in this file dereference the result, so each name they pass must be in the
// catalogue.
const Instrucao* InstrucaoDoConsole(const QString& nome) {
    const auto& c = catalogo();
    const auto it = c.constFind(nome.toUpper());
    return it == c.constEnd() ? nullptr : &it.value();
}

void PreparaConsulta(db::Query& consulta, const Instrucao& instrucao) {
    // Each declared parameter gets its field type and a Null value, so a statement opened before
    // the caller sets one still has every parameter typed.
    consulta.SetSQL(instrucao.linhas);
    for (const Instrucao::Parametro& p : instrucao.parametros)
        consulta.ParamByName(p.nome).SetValue(p.tipo, QVariant());
}

void CopiaConsulta(const db::Query& modelo, db::Query& copia) {
    // The copy is closed first, then gets the model's database, text and current parameter values,
    // not only their types, so it runs the same statement with the same bindings.
    copia.Close();
    copia.SetDatabaseName(modelo.DatabaseName());
    copia.SetSQL(modelo.SQL());
    copia.Params() = modelo.Params();
}

std::unique_ptr<db::Query> CopiaConsulta(const db::Query& modelo) {
    // The new query is made on the model's database and filled by the overload above; the caller
    // owns it.
    auto copia = std::make_unique<db::Query>(modelo.DatabaseName());
    CopiaConsulta(modelo, *copia);
    return copia;
}

ConsultasAquisicao::ConsultasAquisicao() {
    // Each query is prepared from the catalogue entry of the name paired with it, so
    // ConsultasDaAquisicao and montaCatalogo must name the same statements.
    for (const auto& [nome, consulta] : ConsultasDaAquisicao())
        PreparaConsulta(*consulta, *InstrucaoDoConsole(nome));
}

ConsultasAquisicao::~ConsultasAquisicao() = default;

QVector<std::pair<QString, db::Query*>> ConsultasAquisicao::ConsultasDaAquisicao() {
    // Builds a new list on each call, pairing each catalogue name with a pointer to this object's
    // member; the pointers stay valid only while the object lives.
    return {
        {QStringLiteral("Q_LinhaProducao"), &Q_LinhaProducao},
        {QStringLiteral("Q_Balanca"), &Q_Balanca},
        {QStringLiteral("Q_ListaBalanca"), &Q_ListaBalanca},
        {QStringLiteral("Q_DetalhesProduto"), &Q_DetalhesProduto},
        {QStringLiteral("Q_OrdemProducao"), &Q_OrdemProducao},
        {QStringLiteral("Q_Prioridade_OP"), &Q_Prioridade_OP},
        {QStringLiteral("Q_OrdemProducaoDefault"), &Q_OrdemProducaoDefault},
        {QStringLiteral("Q_Tara"), &Q_Tara},
        {QStringLiteral("Q_Layout_Ordem"), &Q_Layout_Ordem},
        {QStringLiteral("Q_Layout"), &Q_Layout},
        {QStringLiteral("Q_ValidarEtiqueta"), &Q_ValidarEtiqueta},
        {QStringLiteral("Q_Aux"), &Q_Aux},
        {QStringLiteral("Q_InsereLoteEntrada"), &Q_InsereLoteEntrada},
        {QStringLiteral("Q_InsereProducao_Automatica"), &Q_InsereProducao_Automatica},
        {QStringLiteral("Q_DestinoOP"), &Q_DestinoOP},
        {QStringLiteral("Q_LoteSeparacao"), &Q_LoteSeparacao},
        {QStringLiteral("Q_PreEtiquetaQtdAmostra"), &Q_PreEtiquetaQtdAmostra},
        {QStringLiteral("Q_InsereLoteSeparacao"), &Q_InsereLoteSeparacao},
        {QStringLiteral("Q_PreEtiqueta"), &Q_PreEtiqueta},
        {QStringLiteral("Q_AlteraPreEtiqueta"), &Q_AlteraPreEtiqueta},
        {QStringLiteral("Q_BuscaOPAtiva"), &Q_BuscaOPAtiva},
    };
}

db::Query* ConsultasAquisicao::ConsultaDaAquisicao(const QString& nome) {
    // A case-insensitive linear search over that list: "q_layout" finds Q_Layout, not
    // Q_Layout_Ordem, and an unknown name gives nullptr.
    for (const auto& [n, consulta] : ConsultasDaAquisicao()) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return consulta;
    }
    return nullptr;
}
