-- Triggers.

-- Every removed box leaves a record of why: when the label thread undoes a box it could not
-- print, it sets korva_pcp.pkg_lote_entrada.v_cancelando_impressao := 1 and
-- v_motivo_nao_impressao := the reason ("02-...", "04-Falha na impressão", ...) around the
-- delete; any other delete is recorded without a reason.
CREATE TRIGGER korva_pcp.tg_lote_entrada_exclusao
BEFORE DELETE ON korva_pcp.lote_entrada
FOR EACH ROW
BEGIN
    INSERT INTO korva_pcp.lote_entrada_excluida
        (id_lote_entrada, numero_caixa, sequencial_produto, peso, id_tabela_pcp,
         id_linha_producao, data_producao, cancelamento_impressao, motivo, data_exclusao,
         usuario_exclusao)
    VALUES
        (:old.id_lote_entrada, :old.numero_caixa, :old.sequencial_produto, :old.peso,
         :old.id_tabela_pcp, :old.id_linha_producao, :old.data_producao,
         NVL(korva_pcp.pkg_lote_entrada.v_cancelando_impressao, 0),
         DECODE(NVL(korva_pcp.pkg_lote_entrada.v_cancelando_impressao, 0), 1,
                korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao, NULL),
         SYSDATE, USER);
END;

-- A second copy takes its key from korva_pcp.sq_segunda_via when the statement gives none.
CREATE TRIGGER korva_pcp.tg_segunda_via_id
BEFORE INSERT ON korva_pcp.segunda_via
FOR EACH ROW
WHEN (new.id_segunda_via IS NULL)
BEGIN
    :new.id_segunda_via := korva_pcp.sq_segunda_via.NEXTVAL;
END;
