-- Schema KORVA: host session parameters, configuration, temporary key lists, companies a user
-- may work with, and the wording of database errors shown to users.

-- Session parameters written by the host before it hands over its connection. Rows whose name
-- starts with "*BDE*" are consumed by the plug-in.
CREATE TABLE korva.korva_session (
    name     VARCHAR2(100) NOT NULL,
    c_value  VARCHAR2(2000),
    n_value  NUMBER
);
CREATE INDEX korva.ix_korva_session_name ON korva.korva_session (name);

-- Installation-wide configuration (one row).
CREATE TABLE korva.config_korva (
    id_config_korva     NUMBER(5) NOT NULL,
    utiliza_rendimento  NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_config_korva PRIMARY KEY (id_config_korva)
);

-- Lists of values under a numeric key, used in "IN" conditions of other statements.
CREATE TABLE korva.clausula_in (
    chave     NUMBER(10) NOT NULL,
    numero    NUMBER,
    data      DATE,
    caracter  VARCHAR2(4000)
);
CREATE INDEX korva.ix_clausula_in_chave ON korva.clausula_in (chave, numero);

-- Companies each database user may work with.
CREATE TABLE korva.usuario_empresa (
    usuario         VARCHAR2(30) NOT NULL,
    codigo_empresa  NUMBER(5) NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa)
);

-- The companies of the session's user.
CREATE VIEW korva.empresas_permitidas AS
    SELECT ue.codigo_empresa
      FROM korva.usuario_empresa ue
     WHERE ue.usuario = TRIM(USER);

-- Users' wording for errors of one constraint or column, keyed by the constraint name
-- (e.g. PK_LOTE_ENTRADA) or by TABLE.COLUMN (e.g. LOTE_ENTRADA.NUMERO_CAIXA), upper case.
CREATE TABLE korva.mensagem_erro (
    chave     VARCHAR2(100) NOT NULL,
    mensagem  VARCHAR2(1000) NOT NULL,
    CONSTRAINT pk_mensagem_erro PRIMARY KEY (chave)
);
