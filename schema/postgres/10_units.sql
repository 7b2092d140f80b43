-- The stored units of the plant schema on a PostgreSQL server, in PL/pgSQL: the same behaviour
-- and the same error texts as the embedded engine's units (schema/units, documented in
-- schema/README.md). A unit "SCHEMA.PACKAGE.NAME" is the function schema.package__name; a
-- procedure is a function returning void. Session values are settings of the session:
-- pa_session.empresa (the company of PKG_KORVA), pa_nls.numeric_characters and
-- pa_nls.date_format (read by the dialect's functions). SYSDATE and USER are the dialect's
-- (pa_dialect.ora_sysdate(), pa_dialect.ora_user()), as in the statements.
--
-- A business rule fails with RAISE EXCEPTION whose text is 'ORA-20xxx: ...', the form the
-- plant's server gives; a text too long for its column fails as the statements' do (ORA-12899,
-- pa_dialect.ora_store_text). Run again, the script changes nothing but the definitions.
--
-- The script runs before the plant's tables are made (the translator must find the units and
-- package variables in the catalogue when it translates the triggers that use them), so the
-- units are PL/pgSQL, whose bodies name tables only when they run.

-- KORVA ---------------------------------------------------------------------------------------

-- PKG_KORVA.GET_EMPRESA: the company set for the session; before any SET_EMPRESA, the lowest
-- company the session's user may work with (Null when none).
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_empresa()
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    empresa text := nullif(current_setting('pa_session.empresa', true), '');
BEGIN
    IF empresa IS NOT NULL THEN
        RETURN empresa::numeric;
    END IF;
    RETURN (SELECT MIN(x.codigo_empresa) FROM korva.empresas_permitidas x);
END;
$$;

-- PKG_KORVA.SET_EMPRESA(company): keeps the company for the rest of the session. A text that
-- is no number fails when the call converts it (ORA-01722).
CREATE OR REPLACE FUNCTION korva.pkg_korva__set_empresa(p_empresa numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_empresa IS NULL THEN
        RAISE EXCEPTION '%', 'ORA-20000: Empresa não informada.';
    END IF;
    PERFORM set_config('pa_session.empresa', trim_scale(p_empresa)::text, false);
END;
$$;

-- SET_NLS_PARAMETERS: the plant's language settings (decimal comma, point as the group
-- separator, dates as DD/MM/RRRR).
CREATE OR REPLACE FUNCTION korva.set_nls_parameters()
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('pa_nls.numeric_characters', ',.', false);
    PERFORM set_config('pa_nls.date_format', 'DD/MM/RRRR', false);
END;
$$;

-- PKG_ERRO.MENSAGEM_ERRO(error text): the wording shown to the user.
--  1. a wording registered in korva.mensagem_erro for the constraint or column the message
--     names (the constraint of ORA-00001/02290/02291/02292, the TABLE.COLUMN of ORA-01400, or
--     the TABLE.COLUMN of the embedded engine's "... constraint failed: SCHEMA__TABLE.COLUMN");
--  2. the text of a business rule (ORA-20000 to ORA-20999);
--  3. a fixed wording of a known error, with a second line naming the constraint or column;
--  4. else the message without its ORA-06512 trace lines. An empty message gives Null.
CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_erro text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    blank CONSTANT text := E' \t\n\r\f\v';
    name CONSTANT text := '([A-Za-z0-9_$#]+)';
    keys text[] := '{}';
    m text[];
    tabela text;
    registered text;
    w record;
    line text;
    kept text[] := '{}';
BEGIN
    IF p_erro IS NULL OR btrim(p_erro, blank) = '' THEN
        RETURN NULL;
    END IF;

    -- the names the message refers to
    m := regexp_match(p_erro, 'ORA-0(0001|2290|2291|2292)[^(]*\(\s*"?' || name ||
                              '"?\s*\.\s*"?' || name || '"?\s*\)');
    IF m IS NOT NULL THEN
        keys := keys || upper(m[3]);
    END IF;
    m := regexp_match(p_erro, 'ORA-01400[^(]*\(\s*"?[A-Za-z0-9_$#]+"?\s*\.\s*"?' || name ||
                              '"?\s*\.\s*"?' || name || '"?\s*\)');
    IF m IS NOT NULL THEN
        keys := keys || upper(m[1] || '.' || m[2]);
    END IF;
    m := regexp_match(p_erro, 'constraint failed:\s*' || name || '\.' || name, 'i');
    IF m IS NOT NULL THEN
        tabela := upper(m[1]);
        IF strpos(tabela, '__') > 0 THEN
            tabela := substr(tabela, strpos(tabela, '__') + 2);
        END IF;
        keys := keys || (tabela || '.' || upper(m[2]));
    END IF;

    -- 1. the user's wording
    FOR i IN 1 .. coalesce(array_length(keys, 1), 0) LOOP
        SELECT e.mensagem INTO registered FROM korva.mensagem_erro e WHERE e.chave = keys[i];
        IF registered IS NOT NULL AND registered <> '' THEN
            RETURN registered;
        END IF;
    END LOOP;

    -- 2. a business rule carries its own wording
    m := regexp_match(p_erro, 'ORA-20\d\d\d:\s*([^\n]*)');
    IF m IS NOT NULL AND btrim(m[1], blank) <> '' THEN
        RETURN btrim(m[1], blank);
    END IF;

    -- 3. known errors
    FOR w IN
        SELECT v.pattern, v.wording, v.label
          FROM (VALUES
            (1, 'ORA-00001|UNIQUE constraint failed|PRIMARY KEY must be unique',
             'Registro já cadastrado. Não é permitido gravar informações duplicadas.',
             'Restrição'),
            (2, 'ORA-01400|ORA-01407|NOT NULL constraint failed',
             'Campo obrigatório não informado.', 'Campo'),
            (3, 'ORA-02291', 'Registro relacionado não encontrado.', 'Restrição'),
            (4, 'ORA-02292', 'Existem registros dependentes deste. Exclusão não permitida.',
             'Restrição'),
            (5, 'FOREIGN KEY constraint failed',
             'Registro relacionado não encontrado ou com registros dependentes.', NULL),
            (6, 'ORA-02290|CHECK constraint failed', 'Valor não permitido para o campo.',
             'Restrição'),
            (7, 'ORA-01427',
             'A consulta retornou mais de um registro onde apenas um era esperado.', NULL),
            (8, 'ORA-01403', 'Nenhum registro encontrado.', NULL),
            (9, 'ORA-01722|ORA-06502', 'Número inválido.', NULL),
            (10, 'ORA-018(30|40|43|47|58|61)', 'Data inválida.', NULL),
            (11, 'ORA-12899|ORA-01401|string or blob too big',
             'Valor maior que o tamanho permitido para o campo.', NULL),
            (12, 'ORA-00054|ORA-00060|database is locked|database table is locked',
             'Registro em uso por outro usuário. Tente novamente em instantes.', NULL),
            (13, 'ORA-00942|no such table', 'Tabela ou visão inexistente no banco de dados.',
             NULL),
            (14, 'ORA-00904|no such column', 'Coluna inexistente no banco de dados.', NULL),
            (15, 'ORA-0311[34]|ORA-12541|ORA-12170|disk I/O error|unable to open database',
             'Falha de comunicação com o banco de dados.', NULL)
          ) AS v(ord, pattern, wording, label)
         ORDER BY v.ord
    LOOP
        IF p_erro ~* w.pattern THEN
            IF w.label IS NULL OR coalesce(array_length(keys, 1), 0) = 0 THEN
                RETURN w.wording;
            END IF;
            RETURN w.wording || E'\n' || w.label || ': ' || keys[1];
        END IF;
    END LOOP;

    -- 4. unknown: the server's text without its trace lines
    FOREACH line IN ARRAY string_to_array(p_erro, E'\n') LOOP
        IF ltrim(line, blank) NOT LIKE 'ORA-06512%' THEN
            kept := kept || line;
        END IF;
    END LOOP;
    RETURN nullif(btrim(array_to_string(kept, E'\n'), blank), '');
END;
$$;

-- KORVA_FIS: inconsistencies of the accounting integration, kept per user -------------------

-- PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(company, date, key, kind, document,
-- description): company defaults to GET_EMPRESA, date to SYSDATE.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(
    p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text,
    p_documento text DEFAULT NULL, p_descricao text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO korva_fis.inconsistencia_pendente
        (id_inconsistencia_pendente, usuario, codigo_empresa, data, chave, especie, documento,
         descricao_erro)
    VALUES
        (nextval('korva_fis.sq_inconsistencia_pendente'), btrim(pa_dialect.ora_user()),
         coalesce(p_empresa, korva.pkg_korva__get_empresa()),
         coalesce(p_data, pa_dialect.ora_sysdate()), p_chave,
         pa_dialect.ora_store_text(p_especie, 30,
                                   '"KORVA_FIS"."INCONSISTENCIA_PENDENTE"."ESPECIE"'),
         pa_dialect.ora_store_text(p_documento, 60,
                                   '"KORVA_FIS"."INCONSISTENCIA_PENDENTE"."DOCUMENTO"'),
         pa_dialect.ora_store_text(p_descricao, 4000,
                                   '"KORVA_FIS"."INCONSISTENCIA_PENDENTE"."DESCRICAO_ERRO"'));
END;
$$;

-- PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: publishes the user's pending
-- inconsistencies for display.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    usuario_sessao text := btrim(pa_dialect.ora_user());
BEGIN
    INSERT INTO korva_fis.inconsistencia_contabilizacao
        (id_inconsistencia, codigo_empresa, data, chave, especie, documento, descricao_erro,
         usuario)
    SELECT nextval('korva_fis.sq_inconsistencia_contabil'), p.codigo_empresa, p.data, p.chave,
           p.especie, p.documento, p.descricao_erro, p.usuario
      FROM korva_fis.inconsistencia_pendente p
     WHERE p.usuario = usuario_sessao
     ORDER BY p.id_inconsistencia_pendente;
    DELETE FROM korva_fis.inconsistencia_pendente WHERE usuario = usuario_sessao;
END;
$$;

-- PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the user's pending inconsistencies.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM korva_fis.inconsistencia_pendente WHERE usuario = btrim(pa_dialect.ora_user());
END;
$$;

-- KORVA_PCP ------------------------------------------------------------------------------------

-- PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA(item, port): the scale item's serial
-- port becomes `port` (trimmed). An empty port or an unknown item changes nothing.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_porta text := btrim(coalesce(p_porta, ''), E' \t\n\r\f\v');
BEGIN
    IF v_porta = '' OR p_id_parametro_balanca_item IS NULL THEN
        RETURN;
    END IF;
    UPDATE korva_pcp.parametro_balanca_item
       SET porta = pa_dialect.ora_store_text(
               v_porta, 100, '"KORVA_PCP"."PARAMETRO_BALANCA_ITEM"."PORTA"')
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END;
$$;

-- PKG_CONTA_CORRENTE_LOTE.INCLUIR: one movement of a box in the lot ledger (box, pallet, sales
-- order, invoice, stock movement, customer, product, store, box number, production date,
-- weight, origin box, movement type, movement kind, remark, in/out 'E' or 'S', reversal 0/1).
CREATE OR REPLACE FUNCTION korva_pcp.pkg_conta_corrente_lote__incluir(
    p_id_lote_entrada numeric, p_id_pallet numeric, p_id_ordem_venda numeric,
    p_id_nota_fiscal numeric, p_id_movimentacao numeric, p_codigo_cliente numeric,
    p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_numero_caixa text,
    p_data_producao timestamp, p_peso numeric, p_id_lote_origem numeric,
    p_tipo_movimento numeric, p_especie_movimento text, p_observacao text,
    p_entrada_saida text, p_estorno numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    direcao text := upper(btrim(coalesce(p_entrada_saida, ''), E' \t\n\r\f\v'));
BEGIN
    IF p_id_lote_entrada IS NULL THEN
        RAISE EXCEPTION '%',
            'ORA-20001: Lote de entrada não informado para a conta corrente.';
    END IF;
    IF direcao NOT IN ('E', 'S') THEN
        RAISE EXCEPTION '%', format(
            'ORA-20002: Tipo de lançamento da conta corrente inválido: "%s" (use E ou S).',
            coalesce(p_entrada_saida, ''));
    END IF;
    INSERT INTO korva_pcp.conta_corrente_lote
        (id_conta_corrente_lote, id_lote_entrada, id_pallet, id_ordem_venda, id_nota_fiscal,
         id_movimentacao, codigo_cliente, sequencial_produto, codigo_almoxarifado, numero_caixa,
         data_producao, peso, id_lote_origem, tipo_movimento, especie_movimento, observacao,
         entrada_saida, estorno)
    VALUES
        (nextval('korva_pcp.sq_conta_corrente_lote'), p_id_lote_entrada, p_id_pallet,
         p_id_ordem_venda, p_id_nota_fiscal, p_id_movimentacao, p_codigo_cliente,
         p_sequencial_produto, p_codigo_almoxarifado,
         pa_dialect.ora_store_text(p_numero_caixa, 30,
                                   '"KORVA_PCP"."CONTA_CORRENTE_LOTE"."NUMERO_CAIXA"'),
         p_data_producao, p_peso, p_id_lote_origem, p_tipo_movimento,
         pa_dialect.ora_store_text(p_especie_movimento, 10,
                                   '"KORVA_PCP"."CONTA_CORRENTE_LOTE"."ESPECIE_MOVIMENTO"'),
         pa_dialect.ora_store_text(p_observacao, 400,
                                   '"KORVA_PCP"."CONTA_CORRENTE_LOTE"."OBSERVACAO"'),
         direcao, coalesce(p_estorno, 0));
END;
$$;

-- PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO(order): code of the order's latest
-- production-control period (S producing, A adjusting, P stopped, F finished), Null when the
-- order has none. A period without a start sorts as the latest, as on the plant's server.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(
    p_id_tabela_pcp numeric)
RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT h.situacao::text
              FROM korva_pcp.historico_horas_tabela_pcp h
             WHERE h.id_tabela_pcp = p_id_tabela_pcp
             ORDER BY h.data_inicio DESC NULLS FIRST, h.id_historico_horas_tabela_pcp DESC
             LIMIT 1);
END;
$$;

-- PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(order): "Iniciada" (latest period S or A),
-- "Parada" (P), "Finalizada" (F), "Não Iniciada" (no period yet, or another code); Null for
-- an unknown order.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(
    p_id_tabela_pcp numeric)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    codigo text;
BEGIN
    IF p_id_tabela_pcp IS NULL OR NOT EXISTS (
        SELECT 1 FROM korva_pcp.tabela_pcp t WHERE t.id_tabela_pcp = p_id_tabela_pcp) THEN
        RETURN NULL;
    END IF;
    codigo := upper(btrim(coalesce(
        korva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(p_id_tabela_pcp), ''),
        E' \t\n\r\f\v'));
    RETURN CASE codigo
        WHEN 'S' THEN 'Iniciada'
        WHEN 'A' THEN 'Iniciada'
        WHEN 'P' THEN 'Parada'
        WHEN 'F' THEN 'Finalizada'
        ELSE 'Não Iniciada'
    END;
END;
$$;

-- PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO(order, line, mode): 1 when the order is offered for
-- production now, 0 when not, Null for an unknown order. Mode "I" (production entry): an
-- order of another line is not offered; an order bound to a shift is offered only while the
-- server's time of day lies within the shift, both ends included (a shift whose end is before
-- its start runs past midnight); an order without a shift always is. Other modes: 1.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_linha_producao__visualizaopturno(
    p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_modo text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    ordem record;
    agora time;
    inicio time;
    fim time;
BEGIN
    IF p_id_tabela_pcp IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT t.id_linha_producao, t.id_turno, tu.hora_inicio, tu.hora_fim INTO ordem
      FROM korva_pcp.tabela_pcp t
      LEFT JOIN korva_pcp.turno tu ON tu.id_turno = t.id_turno
     WHERE t.id_tabela_pcp = p_id_tabela_pcp
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    IF upper(btrim(coalesce(p_modo, ''), E' \t\n\r\f\v')) <> 'I' THEN
        RETURN 1;
    END IF;
    IF p_id_linha_producao IS NOT NULL AND ordem.id_linha_producao IS NOT NULL
       AND p_id_linha_producao <> ordem.id_linha_producao THEN
        RETURN 0;
    END IF;
    IF ordem.id_turno IS NULL OR ordem.hora_inicio IS NULL OR ordem.hora_fim IS NULL THEN
        RETURN 1;
    END IF;
    agora := pa_dialect.ora_sysdate()::time;
    inicio := ordem.hora_inicio::time;
    fim := ordem.hora_fim::time;
    IF inicio <= fim THEN
        RETURN CASE WHEN agora >= inicio AND agora <= fim THEN 1 ELSE 0 END;
    END IF;
    RETURN CASE WHEN agora >= inicio OR agora <= fim THEN 1 ELSE 0 END;
END;
$$;

-- PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(lot date, product code, lot sequence, format): the lot's
-- label text. Tokens of the format (upper case): DD day, MM month, AAAA year, AA two-digit
-- year, JJJ day of the year; a run of P is the product code and a run of S the lot sequence,
-- each zero-padded on the left to the run's length (longer values are kept whole); text
-- between double quotes is copied without the quotes; anything else is copied. An empty
-- format is "AAAAMMDD-PPPPPP-SSS". A Null date, product or sequence gives Null.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_lote_separacao__etiqueta_lote(
    p_data_lote timestamp, p_codigo_produto text, p_sequencia_lote numeric, p_formato text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    f text := coalesce(nullif(p_formato, ''), 'AAAAMMDD-PPPPPP-SSS');
    produto text := btrim(coalesce(p_codigo_produto, ''), E' \t\n\r\f\v');
    sequencia text;
    saida text := '';
    valor text;
    c text;
    i integer := 1;
    n integer;
    fecha integer;
BEGIN
    IF p_data_lote IS NULL OR produto = '' OR p_sequencia_lote IS NULL THEN
        RETURN NULL;
    END IF;
    sequencia := trunc(p_sequencia_lote)::bigint::text;
    WHILE i <= length(f) LOOP
        c := substr(f, i, 1);
        IF c = '"' THEN
            fecha := strpos(substr(f, i + 1), '"');
            IF fecha = 0 THEN
                saida := saida || substr(f, i + 1);
                i := length(f) + 1;
            ELSE
                saida := saida || substr(f, i + 1, fecha - 1);
                i := i + fecha + 1;
            END IF;
        ELSIF c = 'P' OR c = 'S' THEN
            n := 0;
            WHILE i + n <= length(f) AND substr(f, i + n, 1) = c LOOP
                n := n + 1;
            END LOOP;
            valor := CASE WHEN c = 'P' THEN produto ELSE sequencia END;
            saida := saida || CASE WHEN length(valor) >= n THEN valor
                                   ELSE repeat('0', n - length(valor)) || valor END;
            i := i + n;
        ELSIF substr(f, i, 4) = 'AAAA' THEN
            saida := saida || lpad(extract(year FROM p_data_lote)::integer::text, 4, '0');
            i := i + 4;
        ELSIF substr(f, i, 2) = 'AA' THEN
            saida := saida || lpad((extract(year FROM p_data_lote)::integer % 100)::text, 2, '0');
            i := i + 2;
        ELSIF substr(f, i, 3) = 'JJJ' THEN
            saida := saida || lpad(extract(doy FROM p_data_lote)::integer::text, 3, '0');
            i := i + 3;
        ELSIF substr(f, i, 2) = 'DD' THEN
            saida := saida || lpad(extract(day FROM p_data_lote)::integer::text, 2, '0');
            i := i + 2;
        ELSIF substr(f, i, 2) = 'MM' THEN
            saida := saida || lpad(extract(month FROM p_data_lote)::integer::text, 2, '0');
            i := i + 2;
        ELSE
            saida := saida || c;
            i := i + 1;
        END IF;
    END LOOP;
    RETURN nullif(saida, '');
END;
$$;

-- The same with the product code as a number (korva_ven.produto.codigo_produto).
CREATE OR REPLACE FUNCTION korva_pcp.pkg_lote_separacao__etiqueta_lote(
    p_data_lote timestamp, p_codigo_produto numeric, p_sequencia_lote numeric, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT korva_pcp.pkg_lote_separacao__etiqueta_lote(
        p_data_lote, trim_scale(p_codigo_produto)::text, p_sequencia_lote, p_formato)
$$;

-- KORVA_VEN ------------------------------------------------------------------------------------

-- PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(layout): the layout's use date becomes SYSDATE.
CREATE OR REPLACE FUNCTION korva_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_id_layout_exp IS NULL THEN
        RETURN;
    END IF;
    UPDATE korva_ven.layout_exp SET data_utilizacao = pa_dialect.ora_sysdate()
     WHERE id_layout_exp = p_id_layout_exp;
END;
$$;

-- PESO_BRUTO_PRODUTO(product, net weight, pieces, boxes, order tare): the gross weight of
-- `boxes` boxes of the product holding `net weight` kg and `pieces` pieces:
--   net weight
--   + boxes x (the order tare when above 0, else the packaging's box weight "peso")
--   + pieces x peso_embalagem_individual            when the product is wrapped piece by piece
--   + boxes x quantidade_embalagem x peso_embalagem_coletiva   when it is packed in inner packs
-- rounded to 3 decimals, halves away from zero. Missing arguments count as 0 (boxes as 1);
-- Null for an unknown product.
CREATE OR REPLACE FUNCTION korva_ven.peso_bruto_produto(
    p_sequencial_produto numeric, p_peso_liquido numeric DEFAULT NULL,
    p_pecas numeric DEFAULT NULL, p_caixas numeric DEFAULT NULL,
    p_tara_ordem numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    e record;
    caixas numeric := coalesce(p_caixas, 1);
    tara_ordem numeric := coalesce(p_tara_ordem, 0);
    bruto numeric;
BEGIN
    IF p_sequencial_produto IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT coalesce(p.embalagem_individual, 0) AS individual,
           coalesce(p.embalagem_coletiva, 0) AS coletiva,
           coalesce(p.quantidade_embalagem, 0) AS quantidade,
           coalesce(em.peso, 0) AS peso,
           coalesce(em.peso_embalagem_individual, 0) AS peso_individual,
           coalesce(em.peso_embalagem_coletiva, 0) AS peso_coletiva
      INTO e
      FROM korva_ven.produto p
      LEFT JOIN korva_ven.embalagem em ON em.id_embalagem = p.id_embalagem
     WHERE p.sequencial_produto = p_sequencial_produto
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    bruto := coalesce(p_peso_liquido, 0)
             + caixas * CASE WHEN tara_ordem > 0 THEN tara_ordem ELSE e.peso END;
    IF e.individual = 1 THEN
        bruto := bruto + coalesce(p_pecas, 0) * e.peso_individual;
    END IF;
    IF e.coletiva = 1 THEN
        bruto := bruto + caixas * e.quantidade * e.peso_coletiva;
    END IF;
    -- the decimal the caller's value stands for (15 significant digits), then 3 decimals
    IF bruto <> 0 THEN
        bruto := round(bruto, 14 - floor(log(abs(bruto)))::integer);
    END IF;
    RETURN trim_scale(round(bruto, 3));
END;
$$;

-- The catalogue the data layer reads to translate calls -----------------------------------------

INSERT INTO pa_dialect.unit_catalogue (name, is_function, min_args, max_args, numeric_result)
VALUES
    ('KORVA.PKG_KORVA.GET_EMPRESA', 1, 0, 0, 1),
    ('KORVA.PKG_KORVA.SET_EMPRESA', 0, 1, 1, 0),
    ('KORVA.SET_NLS_PARAMETERS', 0, 0, 0, 0),
    ('KORVA.PKG_ERRO.MENSAGEM_ERRO', 1, 1, 1, 0),
    ('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA', 0, 4, 6, 0),
    ('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA', 0, 0, 0, 0),
    ('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA', 0, 0, 0, 0),
    ('KORVA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA', 0, 2, 2, 0),
    ('KORVA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR', 0, 17, 17, 0),
    ('KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP', 1, 1, 1, 0),
    ('KORVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO', 1, 1, 1, 0),
    ('KORVA_PCP.PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO', 1, 3, 3, 1),
    ('KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE', 1, 4, 4, 0),
    ('KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO', 0, 1, 1, 0),
    ('KORVA_VEN.PESO_BRUTO_PRODUTO', 1, 1, 5, 1)
ON CONFLICT DO NOTHING;

-- Set around the deletion of a box that could not be printed; the box deletion trigger records
-- them (korva_pcp.lote_entrada_excluida).
INSERT INTO pa_dialect.package_variable_catalogue (name, initial, is_number)
VALUES
    ('KORVA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO', '0', 1),
    ('KORVA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO', NULL, 0)
ON CONFLICT DO NOTHING;
