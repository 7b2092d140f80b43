-- Schema KORVA_MAT: materials, stores and stock movement types.

CREATE TABLE korva_mat.material (
    codigo_material      NUMBER(10) NOT NULL,
    descricao            VARCHAR2(100),
    id_layout_exp        NUMBER(10),
    codigo_almoxarifado  NUMBER(6),
    CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

CREATE TABLE korva_mat.almoxarifado (
    codigo_almoxarifado  NUMBER(6) NOT NULL,
    codigo_empresa       NUMBER(5) NOT NULL,
    descricao            VARCHAR2(60),
    CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado)
);

CREATE TABLE korva_mat.parametro_materiais (
    codigo_empresa        NUMBER(5) NOT NULL,
    dias_futuros_estoque  NUMBER(4) DEFAULT 0,
    CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa)
);

CREATE TABLE korva_mat.tipo_movimentacao (
    codigo_tipo_movimentacao  NUMBER(6) NOT NULL,
    descricao                 VARCHAR2(60),
    codigo_especie            VARCHAR2(10),
    CONSTRAINT pk_tipo_movimentacao PRIMARY KEY (codigo_tipo_movimentacao)
);
