-- Sequences. They start above every id of the demo plant (schema/seed), so seeded rows and
-- rows created at run time never collide.

CREATE SEQUENCE korva_pcp.sq_lote_entrada START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_lote_entrada_lote_abate START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_lote_separacao START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_numero_caixa START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_producao_automatica START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_conta_corrente_lote START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_segunda_via START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_pre_etiqueta START WITH 200000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_historico_horas_tabela_pcp START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_pcp.sq_etiqueta_interna START WITH 1000 INCREMENT BY 1;
CREATE SEQUENCE korva_fis.sq_inconsistencia_contabil START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE korva_fis.sq_inconsistencia_pendente START WITH 1 INCREMENT BY 1;
