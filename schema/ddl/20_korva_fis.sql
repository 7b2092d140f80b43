-- Schema KORVA_FIS: companies and the accounting integration's inconsistencies.

CREATE TABLE korva_fis.empresa (
    codigo_empresa  NUMBER(5) NOT NULL,
    razao_social    VARCHAR2(120) NOT NULL,
    nome_fantasia   VARCHAR2(60),
    cnpj            VARCHAR2(18),
    sif             NUMBER(6),
    logotipo        BLOB,
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

-- Inconsistencies found by the accounting integration during the session's transaction, kept
-- until grava_inconsistencia publishes them (they survive the rollback of the failed work).
CREATE TABLE korva_fis.inconsistencia_pendente (
    id_inconsistencia_pendente  NUMBER(15) NOT NULL,
    usuario                     VARCHAR2(30) NOT NULL,
    codigo_empresa              NUMBER(5),
    data                        DATE,
    chave                       NUMBER(15),
    especie                     VARCHAR2(30),
    documento                   VARCHAR2(60),
    descricao_erro              VARCHAR2(4000),
    CONSTRAINT pk_inconsistencia_pendente PRIMARY KEY (id_inconsistencia_pendente)
);
CREATE INDEX korva_fis.ix_inconsistencia_pend_usuario ON korva_fis.inconsistencia_pendente (usuario);

-- Inconsistencies shown to the user after a failure of the accounting integration.
CREATE TABLE korva_fis.inconsistencia_contabilizacao (
    id_inconsistencia  NUMBER(15) NOT NULL,
    codigo_empresa     NUMBER(5),
    data               DATE,
    chave              NUMBER(15),
    especie            VARCHAR2(30),
    documento          VARCHAR2(60),
    descricao_erro     VARCHAR2(4000),
    usuario            VARCHAR2(30) DEFAULT USER,
    CONSTRAINT pk_inconsistencia_contabiliz PRIMARY KEY (id_inconsistencia)
);
