-- Schema KORVA_VEN: products, packaging, sales orders, receptions and label layouts.

-- Line of business of products (origem: P production, T third party, ...).
CREATE TABLE korva_ven.linha (
    sequencial_linha  NUMBER(10) NOT NULL,
    descricao         VARCHAR2(60),
    origem            VARCHAR2(2),
    CONSTRAINT pk_linha PRIMARY KEY (sequencial_linha)
);

-- Packaging: box tare (peso), per-piece and per-pack wrapping, plastic box.
CREATE TABLE korva_ven.embalagem (
    id_embalagem                NUMBER(10) NOT NULL,
    descricao                   VARCHAR2(60),
    peso                        NUMBER(12,3),
    peso_embalagem_individual   NUMBER(12,3) DEFAULT 0,
    peso_embalagem_coletiva     NUMBER(12,3) DEFAULT 0,
    utiliza_embalagem_plastica  NUMBER(1) DEFAULT 0,
    peso_embalagem_plastica     NUMBER(12,3) DEFAULT 0,
    CONSTRAINT pk_embalagem PRIMARY KEY (id_embalagem)
);

CREATE TABLE korva_ven.produto (
    sequencial_produto           NUMBER(10) NOT NULL,
    codigo_produto               NUMBER(9) NOT NULL,
    descricao                    VARCHAR2(100) NOT NULL,
    codigo_barra                 VARCHAR2(30),
    sequencial_linha             NUMBER(10),
    codigo_material              NUMBER(10),
    id_grupo                     NUMBER(10),
    id_embalagem                 NUMBER(10),
    codigo_almoxarifado          NUMBER(6),
    codigo_unidade_medida        VARCHAR2(6) DEFAULT 'KG',
    tipo_peca                    VARCHAR2(10),
    permite_peso_padrao          NUMBER(1) DEFAULT 0,
    tipo_peso_padrao             VARCHAR2(1),
    valida_producao_peso_padrao  NUMBER(1) DEFAULT 0,
    variacao_peso_padrao_minimo  NUMBER(12,3) DEFAULT 0,
    variacao_peso_padrao_maximo  NUMBER(12,3) DEFAULT 0,
    quantidade_embalagem         NUMBER(6) DEFAULT 0,
    embalagem_individual         NUMBER(1) DEFAULT 0,
    embalagem_coletiva           NUMBER(1) DEFAULT 0,
    especie_volume               VARCHAR2(20),
    peso_liquido                 NUMBER(12,3) DEFAULT 0,
    peso_bruto                   NUMBER(12,3) DEFAULT 0,
    tara_producao                NUMBER(12,3) DEFAULT 0,
    tipo_classificacao           VARCHAR2(3),
    utiliza_gancheira            NUMBER(1) DEFAULT 0,
    tara_gancheira               NUMBER(12,3) DEFAULT 0,
    tara_carretilha              NUMBER(12,3) DEFAULT 0,
    dias_validade                NUMBER(5),
    calcula_validade_sobre       VARCHAR2(1) DEFAULT 'E',
    exige_etiqueta_interna       NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto)
);
CREATE UNIQUE INDEX korva_ven.uk_produto_codigo ON korva_ven.produto (codigo_produto);

-- Product descriptions per label language.
CREATE TABLE korva_ven.produto_pcp (
    sequencial_produto  NUMBER(10) NOT NULL,
    id_idioma           NUMBER(5) NOT NULL,
    descricao           VARCHAR2(200),
    CONSTRAINT pk_produto_pcp PRIMARY KEY (sequencial_produto, id_idioma)
);

CREATE TABLE korva_ven.ordem_venda (
    id_ordem_venda    NUMBER(10) NOT NULL,
    codigo_cliente    NUMBER(10),
    id_destino_abate  NUMBER(10),
    data_emissao      DATE DEFAULT SYSDATE,
    CONSTRAINT pk_ordem_venda PRIMARY KEY (id_ordem_venda)
);

CREATE TABLE korva_ven.recepcao_produto (
    id_recepcao_produto    NUMBER(10) NOT NULL,
    data_recepcao          DATE,
    tipo_certificado       VARCHAR2(30),
    certificado_sanitario  VARCHAR2(60),
    CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto)
);

-- Label layouts. novo_layout 1: data query (sql) + ZPL templates per printer resolution
-- (203, 300, 600 dpi); otherwise a record layout (layout_exp_registro / layout_exp_campo).
CREATE TABLE korva_ven.layout_exp (
    id_layout_exp           NUMBER(10) NOT NULL,
    descricao               VARCHAR2(100) NOT NULL,
    prefixo                 VARCHAR2(20),
    extensao                VARCHAR2(10),
    tipo                    VARCHAR2(2),
    id_idioma               NUMBER(5),
    ativo                   NUMBER(1) DEFAULT 1,
    novo_layout             NUMBER(1) DEFAULT 0,
    sql                     CLOB,
    layout_etiqueta         CLOB,
    layout_etiqueta_300dpi  CLOB,
    layout_etiqueta_600dpi  CLOB,
    data_utilizacao         DATE,
    CONSTRAINT pk_layout_exp PRIMARY KEY (id_layout_exp)
);

-- Records of a record layout (fixo 1: fixed-width fields).
CREATE TABLE korva_ven.layout_exp_registro (
    id_layout_exp_registro  NUMBER(10) NOT NULL,
    id_layout_exp           NUMBER(10) NOT NULL,
    ordem                   NUMBER(4) NOT NULL,
    fixo                    NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_layout_exp_registro PRIMARY KEY (id_layout_exp_registro)
);
CREATE INDEX korva_ven.ix_layout_exp_registro ON korva_ven.layout_exp_registro (id_layout_exp, ordem);

-- Fields of a record (tipo V column, U unicode column, C constant).
CREATE TABLE korva_ven.layout_exp_campo (
    id_layout_exp_campo     NUMBER(10) NOT NULL,
    id_layout_exp_registro  NUMBER(10) NOT NULL,
    ordem                   NUMBER(4) NOT NULL,
    tipo                    VARCHAR2(1) NOT NULL,
    formato                 VARCHAR2(60),
    tamanho                 NUMBER(4),
    conteudo                VARCHAR2(400),
    nome                    VARCHAR2(60),
    elimina_espaco_vazio    NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_layout_exp_campo PRIMARY KEY (id_layout_exp_campo)
);
CREATE INDEX korva_ven.ix_layout_exp_campo ON korva_ven.layout_exp_campo (id_layout_exp_registro, ordem);
