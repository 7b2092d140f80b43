-- Schema KORVA_PEC: slaughter (destinations, cattle purchases, carcasses) and deboning.

CREATE TABLE korva_pec.parametros (
    codigo_empresa  NUMBER(5) NOT NULL,
    habilitado_ue   NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_pec_parametros PRIMARY KEY (codigo_empresa)
);

-- Slaughter destination of a sales order: separation lots, sampling, piece control.
-- tipo_destino D = domestic; modelo_rastreabilidade N, S or B.
CREATE TABLE korva_pec.destino_abate (
    id_destino_abate             NUMBER(10) NOT NULL,
    sigla                        VARCHAR2(10),
    descricao                    VARCHAR2(60),
    mercado_interno              NUMBER(1) DEFAULT 0,
    tipo_destino                 VARCHAR2(1),
    modelo_rastreabilidade       VARCHAR2(1) DEFAULT 'N',
    utiliza_controle_peca        NUMBER(1) DEFAULT 0,
    data_producao_data_abate     NUMBER(1) DEFAULT 0,
    exige_etiqueta_interna       NUMBER(1) DEFAULT 0,
    utiliza_separacao_lote       NUMBER(1) DEFAULT 0,
    controle_lote_por_op         NUMBER(1) DEFAULT 0,
    programado_op                NUMBER(1) DEFAULT 0,
    qtde_maxima_kg_lote          NUMBER(12,3),
    formatacao_lote              VARCHAR2(60),
    tempo_parada_lote            NUMBER(12,6),
    utiliza_coleta_lote          NUMBER(1) DEFAULT 0,
    coleta_primeira_caixa_lote   NUMBER(1) DEFAULT 0,
    coleta_ultima_caixa_lote     NUMBER(1) DEFAULT 0,
    coleta_aleatoria_caixa_lote  NUMBER(1) DEFAULT 0,
    qtde_caixa_coleta_lote       NUMBER(4) DEFAULT 0,
    CONSTRAINT pk_destino_abate PRIMARY KEY (id_destino_abate)
);

CREATE TABLE korva_pec.ordem_compra_gado (
    id_ordem_compra_gado  NUMBER(10) NOT NULL,
    codigo_empresa        NUMBER(5) NOT NULL,
    data_abate            DATE,
    CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado)
);

CREATE TABLE korva_pec.lote_abate (
    id_lote_abate         NUMBER(10) NOT NULL,
    id_ordem_compra_gado  NUMBER(10),
    CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate)
);

CREATE TABLE korva_pec.carcaca_pesagem (
    id_carcaca_pesagem  NUMBER(15) NOT NULL,
    peso                NUMBER(12,3),
    CONSTRAINT pk_carcaca_pesagem PRIMARY KEY (id_carcaca_pesagem)
);

-- Slaughter registry: one row per carcass, with its badge and classification.
CREATE TABLE korva_pec.registro_abate (
    id_registro_abate        NUMBER(15) NOT NULL,
    codigo_empresa           NUMBER(5) NOT NULL,
    data_abate               DATE,
    id_lote_abate            NUMBER(10),
    id_carcaca_pesagem       NUMBER(15),
    id_item_tabela_pcp       NUMBER(10),
    cracha                   VARCHAR2(30),
    resultado_classificacao  VARCHAR2(2),
    imprimiu                 NUMBER(1) DEFAULT 0,
    segunda_via              NUMBER(1) DEFAULT 0,
    usuario_segunda_via      VARCHAR2(30),
    CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate)
);
CREATE INDEX korva_pec.ix_registro_abate_data ON korva_pec.registro_abate (codigo_empresa, data_abate);

-- Raw material weighed into deboning.
CREATE TABLE korva_pec.pesagem_desossa (
    id_pesagem_desossa  NUMBER(15) NOT NULL,
    id_ordem_producao   NUMBER(10) NOT NULL,
    sequencial_produto  NUMBER(10),
    peso                NUMBER(12,3),
    CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa)
);
CREATE INDEX korva_pec.ix_pesagem_desossa_op ON korva_pec.pesagem_desossa (id_ordem_producao);

-- Weight returned to stock from deboning.
CREATE TABLE korva_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno  NUMBER(15) NOT NULL,
    id_ordem_producao           NUMBER(10) NOT NULL,
    peso_retorno                NUMBER(12,3),
    CONSTRAINT pk_entrada_desossa_retorno PRIMARY KEY (id_entrada_desossa_retorno)
);
CREATE INDEX korva_pec.ix_entrada_desossa_retorno_op ON korva_pec.entrada_desossa_retorno (id_ordem_producao);
