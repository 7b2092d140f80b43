-- Schema KORVA_PCP: production lines, workstations and scales, production orders, pre-labels,
-- separation lots, boxes and the automated production log.

-- ---------------------------------------------------------------------------------------------
-- Lines and plant parameters
-- ---------------------------------------------------------------------------------------------

CREATE TABLE korva_pcp.linha_producao (
    id_linha_producao               NUMBER(10) NOT NULL,
    codigo_empresa                  NUMBER(5) NOT NULL,
    descricao                       VARCHAR2(60) NOT NULL,
    ativa                           NUMBER(1) DEFAULT 1,
    codigo_almoxarifado_producao    NUMBER(6),
    fornecedor_esteira_automat      VARCHAR2(30),
    utiliza_esteira_automatizada    NUMBER(1) DEFAULT 0,
    id_layout_pre_etq_produto       NUMBER(10),
    id_layout_pre_etq_quantidade    NUMBER(10),
    tipo_processo                   VARCHAR2(2),
    codigo_fabrica                  VARCHAR2(10),
    desativar_controle_pc_produz    NUMBER(1) DEFAULT 0,
    permite_selecionar_op           NUMBER(1) DEFAULT 0,
    lote_abate_etiqueta_op_destino  NUMBER(1) DEFAULT 0,
    informar_qtde_pecas             NUMBER(1) DEFAULT 0,
    possui_etapas_producao          NUMBER(1) DEFAULT 0,
    localiza_op_said_prod_codbarra  NUMBER(1) DEFAULT 0,
    identifica_produto_produzir     NUMBER(1) DEFAULT 0,
    permite_alt_dt_impres_sd_prd    NUMBER(1) DEFAULT 0,
    id_layout_etq_entrada_desossa   NUMBER(10),
    id_layout_pre_etq_erro          NUMBER(10),
    imprime_etiqueta_erro           NUMBER(1) DEFAULT 0,
    timeout_pesagem                 NUMBER(8) DEFAULT 7000,
    host_automatizacao              VARCHAR2(100),
    port_automatizacao              NUMBER(5),
    CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao)
);

-- Users allowed on a line (a user may be listed twice for a line).
CREATE TABLE korva_pcp.usuario_linha_producao (
    id_usuario_linha_producao  NUMBER(10) NOT NULL,
    id_linha_producao          NUMBER(10) NOT NULL,
    usuario                    VARCHAR2(30) NOT NULL,
    CONSTRAINT pk_usuario_linha_producao PRIMARY KEY (id_usuario_linha_producao)
);
CREATE INDEX korva_pcp.ix_usuario_linha_usuario ON korva_pcp.usuario_linha_producao (usuario, id_linha_producao);

-- Work shifts; a production order bound to a shift is offered only during it.
CREATE TABLE korva_pcp.turno (
    id_turno     NUMBER(10) NOT NULL,
    descricao    VARCHAR2(60),
    hora_inicio  DATE NOT NULL,
    hora_fim     DATE NOT NULL,
    CONSTRAINT pk_turno PRIMARY KEY (id_turno)
);

CREATE TABLE korva_pcp.parametros (
    codigo_empresa                 NUMBER(5) NOT NULL,
    producao                       NUMBER(6),
    reprocessamento                NUMBER(6),
    reclassificacao                NUMBER(6),
    miudos                         NUMBER(6),
    desossa                        NUMBER(6),
    hora_inicio_dia                DATE,
    atualiza_tara_embalagem        NUMBER(1) DEFAULT 0,
    informar_layout_reprocesso     NUMBER(1) DEFAULT 0,
    impressao_automatica_producao  NUMBER(1) DEFAULT 0,
    impressao_automatica_miudos    NUMBER(1) DEFAULT 0,
    impressao_automatica_tendal    NUMBER(1) DEFAULT 0,
    sql_carne_com_osso             VARCHAR2(4000),
    utiliza_estocagem_producao     NUMBER(1) DEFAULT 0,
    utiliza_estocagem_miudos       NUMBER(1) DEFAULT 0,
    tipo_mov_industrializado       NUMBER(6),
    tara_carretilha                NUMBER(12,3) DEFAULT 0,
    tara_gancheira                 NUMBER(12,3) DEFAULT 0,
    desmontar_pallet_ler_etq_exp   NUMBER(1) DEFAULT 0,
    imprime_lote_abate_testeira    NUMBER(1) DEFAULT 0,
    utiliza_controle_paradas       NUMBER(1) DEFAULT 0,
    id_motivo_estorno              NUMBER(10),
    utiliza_controle_producao      NUMBER(1) DEFAULT 0,
    id_tabela_pcp                  NUMBER(10),
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);

-- Box numbering of a company.
CREATE TABLE korva_pcp.parametro_numero_etiqueta (
    codigo_empresa        NUMBER(5) NOT NULL,
    formato_numero_caixa  VARCHAR2(30),
    imprime_empresa       NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_parametro_numero_etiqueta PRIMARY KEY (codigo_empresa)
);

-- Kinds of piece that can be returned to stock for a product.
CREATE TABLE korva_pcp.parametros_produto_retorno (
    id_parametros_produto_retorno  NUMBER(10) NOT NULL,
    codigo_empresa                 NUMBER(5) NOT NULL,
    sequencial_produto             NUMBER(10) NOT NULL,
    tipo_peca_retorno              VARCHAR2(10) NOT NULL,
    CONSTRAINT pk_parametros_produto_retorno PRIMARY KEY (id_parametros_produto_retorno)
);

-- ---------------------------------------------------------------------------------------------
-- Workstations, scales and PLC tags
-- ---------------------------------------------------------------------------------------------

-- Scale models.
CREATE TABLE korva_pcp.balanca (
    id_balanca                  NUMBER(10) NOT NULL,
    nome_modelo_balanca         VARCHAR2(60) NOT NULL,
    rotina                      VARCHAR2(2) DEFAULT 'G',
    forma_envio_peso            NUMBER(2),
    posicao_inicio_seq_pesagem  NUMBER(4),
    tamanho_seq_pesagem         NUMBER(4),
    CONSTRAINT pk_balanca PRIMARY KEY (id_balanca)
);

-- Peripheral parameters of one workstation of a company.
CREATE TABLE korva_pcp.parametro_balanca (
    id_parametro_balanca            NUMBER(10) NOT NULL,
    codigo_empresa                  NUMBER(5) NOT NULL,
    estacao                         VARCHAR2(60) NOT NULL,
    balanca                         VARCHAR2(60),
    resolucao_impressora_zebra      VARCHAR2(1) DEFAULT '1',
    -- PLC tags ("Asuan" lines)
    plc_comunicacao                 VARCHAR2(30),
    plc_tag_server                  VARCHAR2(100),
    plc_tag_identificador           VARCHAR2(100),
    plc_tag_read_item1              VARCHAR2(100),
    plc_tag_write_item1             VARCHAR2(100),
    -- scale defaults of the station (an item's own value wins)
    armazena_buffer                 NUMBER(1),
    bits_dados                      NUMBER(2),
    bits_parada                     NUMBER(3,1),
    bits_segundos                   NUMBER(7),
    caracter_estab                  VARCHAR2(5),
    caracter_zerada                 VARCHAR2(5),
    casas_decimais_arredonda_peso   NUMBER(2),
    controle_fluxo                  VARCHAR2(20),
    fim_string                      NUMBER(3),
    inicio_string                   NUMBER(3),
    intervalo_peso                  NUMBER(8),
    mascara_string_peso             VARCHAR2(60),
    numero_decimais                 NUMBER(2),
    paridade                        VARCHAR2(20),
    porta                           VARCHAR2(100),
    posicoes_estab                  NUMBER(4),
    posicoes_peso                   NUMBER(4),
    quantidade_verificacao_peso     NUMBER(4),
    sleep                           NUMBER(8),
    tamanho_string                  NUMBER(4),
    utiliza_estabilizacao_balanca   NUMBER(1) DEFAULT 1,
    variacao_verificacao_peso       NUMBER(10),
    utiliza_estabilizacao_balancao  NUMBER(1) DEFAULT 1,
    trocar_prod_balanca_zerada      NUMBER(1) DEFAULT 0,
    -- barcode reader
    porta_leitor                    VARCHAR2(100),
    tipo_leitor                     VARCHAR2(30),
    string_inicio_leitor            VARCHAR2(10),
    string_fim_leitor               VARCHAR2(10),
    bits_segundos_leitor            NUMBER(7),
    bits_dados_leitor               NUMBER(2),
    bits_parada_leitor              NUMBER(3,1),
    paridade_leitor                 VARCHAR2(20),
    controle_fluxo_leitor           VARCHAR2(20),
    enviar_feedback_leitor_serial   NUMBER(1) DEFAULT 0,
    -- second reader
    ativa_leitor_2                  NUMBER(1) DEFAULT 0,
    tipo_leitor_2                   VARCHAR2(30),
    porta_leitor_2                  VARCHAR2(100),
    bits_segundos_leitor_2          NUMBER(7),
    bits_dados_leitor_2             NUMBER(2),
    paridade_leitor_2               VARCHAR2(20),
    bits_parada_leitor_2            NUMBER(3,1),
    controle_fluxo_leitor_2         VARCHAR2(20),
    tamanho_string_leitor_2         NUMBER(4),
    string_inicio_leitor_2          VARCHAR2(10),
    string_fim_leitor_2             VARCHAR2(10),
    env_feedback_leitor_serial_2    NUMBER(1) DEFAULT 0,
    -- pH meter reader
    utiliza_leitor_ph               NUMBER(1) DEFAULT 0,
    porta_leitor_ph                 VARCHAR2(100),
    tipo_leitor_ph                  VARCHAR2(30),
    bits_segundos_leitor_ph         NUMBER(7),
    bits_dados_leitor_ph            NUMBER(2),
    bits_parada_leitor_ph           NUMBER(3,1),
    paridade_leitor_ph              VARCHAR2(20),
    controle_fluxo_leitor_ph        VARCHAR2(20),
    string_inicio_leitor_ph         VARCHAR2(10),
    string_fim_leitor_ph            VARCHAR2(10),
    tamanho_string_leitor_ph        NUMBER(4),
    tamanho_medicao_ph              NUMBER(4),
    posicao_inicio_medicao_ph       NUMBER(4),
    numero_decimais_medicao_ph      NUMBER(2),
    -- carcass classification device
    equip_clas_utiliza              NUMBER(1) DEFAULT 0,
    equip_clas_confirmacao_auto     NUMBER(1) DEFAULT 0,
    equip_clas_carc_ini_str         VARCHAR2(10),
    equip_clas_carc_fim_str         VARCHAR2(10),
    equip_clas_porta                VARCHAR2(100),
    equip_clas_bits_segundos        NUMBER(7),
    equip_clas_bits_dados           NUMBER(2),
    equip_clas_paridade             VARCHAR2(20),
    equip_clas_bits_parada          NUMBER(3,1),
    equip_clas_controle_fluxo       VARCHAR2(20),
    equip_clas_inicio_toucinho      NUMBER(4),
    equip_clas_tamanho_toucinho     NUMBER(4),
    equip_clas_inicio_lombo         NUMBER(4),
    equip_clas_tamanho_lombo        NUMBER(4),
    equip_clas_inicio_pcm           NUMBER(4),
    equip_clas_tamanho_pcm          NUMBER(4),
    -- station switches and printers
    usa_spool_impressao_etiqueta    NUMBER(1) DEFAULT 0,
    terminal_sem_porta_serial       NUMBER(1) DEFAULT 0,
    utiliza_rfid                    NUMBER(1) DEFAULT 0,
    terminal_dif                    NUMBER(1) DEFAULT 0,
    porta_impressora_1              VARCHAR2(200),
    porta_impressora_2              VARCHAR2(200),
    CONSTRAINT pk_parametro_balanca PRIMARY KEY (id_parametro_balanca)
);
CREATE UNIQUE INDEX korva_pcp.uk_parametro_balanca_estacao ON korva_pcp.parametro_balanca (codigo_empresa, estacao);

-- Scales connected to a workstation (serial port "S" or network "I").
CREATE TABLE korva_pcp.parametro_balanca_item (
    id_parametro_balanca_item      NUMBER(10) NOT NULL,
    id_parametro_balanca           NUMBER(10) NOT NULL,
    id_balanca                     NUMBER(10),
    descricao_balanca              VARCHAR2(60),
    padrao                         NUMBER(1) DEFAULT 0,
    comunicacao                    VARCHAR2(1) DEFAULT 'S',
    ip                             VARCHAR2(100),
    ip_porta                       NUMBER(5),
    detectar_porta_serial          NUMBER(1) DEFAULT 0,
    comando_leitura_balanca        NUMBER(4),
    protocolo_captura_peso         NUMBER(2),
    tamanho_buffer                 NUMBER(4),
    forma_envio_peso               NUMBER(2),
    posicao_inicio_seq_pesagem     NUMBER(4),
    tamanho_seq_pesagem            NUMBER(4),
    armazena_buffer                NUMBER(1),
    bits_dados                     NUMBER(2),
    bits_parada                    NUMBER(3,1),
    bits_segundos                  NUMBER(7),
    caracter_estab                 VARCHAR2(5),
    caracter_zerada                VARCHAR2(5),
    casas_decimais_arredonda_peso  NUMBER(2),
    controle_fluxo                 VARCHAR2(20),
    fim_string                     NUMBER(3),
    inicio_string                  NUMBER(3),
    intervalo_peso                 NUMBER(8),
    mascara_string_peso            VARCHAR2(60),
    numero_decimais                NUMBER(2),
    paridade                       VARCHAR2(20),
    porta                          VARCHAR2(100),
    posicoes_estab                 NUMBER(4),
    posicoes_peso                  NUMBER(4),
    quantidade_verificacao_peso    NUMBER(4),
    sleep                          NUMBER(8),
    tamanho_string                 NUMBER(4),
    utiliza_estabilizacao_balanca  NUMBER(1),
    variacao_verificacao_peso      NUMBER(10),
    CONSTRAINT pk_parametro_balanca_item PRIMARY KEY (id_parametro_balanca_item)
);
CREATE INDEX korva_pcp.ix_parametro_balanca_item_pb ON korva_pcp.parametro_balanca_item (id_parametro_balanca);

-- ---------------------------------------------------------------------------------------------
-- Processes of a line
-- ---------------------------------------------------------------------------------------------

CREATE TABLE korva_pcp.processo (
    id_processo  NUMBER(10) NOT NULL,
    descricao    VARCHAR2(60) NOT NULL,
    CONSTRAINT pk_processo PRIMARY KEY (id_processo)
);

CREATE TABLE korva_pcp.linha_producao_processo (
    id_linha_producao_processo  NUMBER(10) NOT NULL,
    id_linha_producao           NUMBER(10) NOT NULL,
    id_processo                 NUMBER(10) NOT NULL,
    sequencia                   NUMBER(4),
    pesagem_entrada             VARCHAR2(1),
    pesagem_saida               VARCHAR2(1),
    agrupar                     VARCHAR2(20),
    imprimir_etiqueta           NUMBER(1) DEFAULT 1,
    codigo_almoxarifado         NUMBER(6),
    CONSTRAINT pk_linha_producao_processo PRIMARY KEY (id_linha_producao_processo)
);
CREATE INDEX korva_pcp.ix_linha_producao_processo_lp ON korva_pcp.linha_producao_processo (id_linha_producao);

-- ---------------------------------------------------------------------------------------------
-- Product groups and families (deboning yield and traceability)
-- ---------------------------------------------------------------------------------------------

CREATE TABLE korva_pcp.familia (
    id_familia  NUMBER(10) NOT NULL,
    descricao   VARCHAR2(60),
    CONSTRAINT pk_familia PRIMARY KEY (id_familia)
);

CREATE TABLE korva_pcp.grupo (
    id_grupo    NUMBER(10) NOT NULL,
    id_familia  NUMBER(10),
    descricao   VARCHAR2(60),
    CONSTRAINT pk_grupo PRIMARY KEY (id_grupo)
);

-- Raw materials whose yield a family controls.
CREATE TABLE korva_pcp.familia_materia_prima (
    id_familia_materia_prima  NUMBER(10) NOT NULL,
    id_familia                NUMBER(10) NOT NULL,
    codigo_material           NUMBER(10) NOT NULL,
    CONSTRAINT pk_familia_materia_prima PRIMARY KEY (id_familia_materia_prima)
);

-- Groups whose pieces make up a product.
CREATE TABLE korva_pcp.familia_composicao_produto (
    id_familia_composicao_produto  NUMBER(10) NOT NULL,
    sequencial_produto             NUMBER(10) NOT NULL,
    id_grupo                       NUMBER(10) NOT NULL,
    CONSTRAINT pk_familia_composicao_produto PRIMARY KEY (id_familia_composicao_produto)
);

-- Products that are raw material of a group.
CREATE TABLE korva_pcp.grupo_materia_prima (
    id_grupo_materia_prima  NUMBER(10) NOT NULL,
    id_grupo                NUMBER(10) NOT NULL,
    sequencial_produto      NUMBER(10) NOT NULL,
    CONSTRAINT pk_grupo_materia_prima PRIMARY KEY (id_grupo_materia_prima)
);

-- ---------------------------------------------------------------------------------------------
-- Production orders
-- ---------------------------------------------------------------------------------------------

-- Lot parameters of order items.
CREATE TABLE korva_pcp.parametro_lote (
    id_parametro_lote  NUMBER(10) NOT NULL,
    numero_lote        NUMBER(10),
    operacao           VARCHAR2(2),
    descricao          VARCHAR2(60),
    CONSTRAINT pk_parametro_lote PRIMARY KEY (id_parametro_lote)
);

-- Production order (situacao: A open, C concluded, E closed).
CREATE TABLE korva_pcp.tabela_pcp (
    id_tabela_pcp        NUMBER(10) NOT NULL,
    codigo_empresa       NUMBER(5) NOT NULL,
    id_linha_producao    NUMBER(10),
    descricao            VARCHAR2(100),
    operacao             VARCHAR2(2),
    origem               VARCHAR2(2),
    prioridade           NUMBER(4),
    situacao             VARCHAR2(1) DEFAULT 'A',
    data_programacao     DATE,
    id_ordem_venda       NUMBER(10),
    id_turno             NUMBER(10),
    lote_abate_etiqueta  NUMBER(1),
    id_familia           NUMBER(10),
    qtde_maxima_kg_lote  NUMBER(12,3),
    peso_liquido         NUMBER(12,3),
    data_fechamento      DATE,
    usuario_fechamento   VARCHAR2(30),
    data_encerramento    DATE,
    data_criacao         DATE DEFAULT SYSDATE,
    CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp)
);
CREATE INDEX korva_pcp.ix_tabela_pcp_linha ON korva_pcp.tabela_pcp (id_linha_producao, data_programacao);

-- Order item (situacao: A open, P paused, C concluded); tipo_unidade_medida U = counted in
-- units, P = by weight. quantidade_produzida counts manual production entries only.
CREATE TABLE korva_pcp.item_tabela_pcp (
    id_item_tabela_pcp             NUMBER(10) NOT NULL,
    id_tabela_pcp                  NUMBER(10) NOT NULL,
    sequencial_produto             NUMBER(10) NOT NULL,
    situacao                       VARCHAR2(1) DEFAULT 'A',
    prioridade_producao            NUMBER(4),
    quantidade_produzir            NUMBER(14,3),
    quantidade_produzida           NUMBER(14,3) DEFAULT 0,
    tolerancia                     NUMBER(7,3),
    tipo_unidade_medida            VARCHAR2(2),
    data_producao                  DATE,
    data_etiqueta                  DATE,
    data_abate                     DATE,
    qtd_minima_pecas               NUMBER(6),
    qtd_maxima_pecas               NUMBER(6),
    dias_validade                  NUMBER(5),
    dias_congelamento              NUMBER(5),
    imprime_validade               NUMBER(1),
    percentual_variacao_embalagem  NUMBER(7,3),
    limite_minimo_peso             NUMBER(12,3),
    limite_maximo_peso             NUMBER(12,3),
    id_parametro_lote              NUMBER(10),
    tara_ordem_producao            NUMBER(12,3),
    tara_embalagem                 NUMBER(12,3),
    id_idioma                      NUMBER(5),
    sexo                           VARCHAR2(1),
    id_ordem_venda                 NUMBER(10),
    id_processo                    NUMBER(10),
    id_layout_exp                  NUMBER(10),
    id_layout_exp_reprocesso       NUMBER(10),
    imprime_etiqueta_pallet        NUMBER(1) DEFAULT 0,
    id_layout_etiqueta_pallet      NUMBER(10),
    quantidade_produzida_pallet    NUMBER(12,3),
    unidade_produzida_pallet       VARCHAR2(1),
    enderecar_automaticamente      NUMBER(1) DEFAULT 0,
    id_endereco_almoxarifado       NUMBER(10),
    pallet_distinto                NUMBER(1) DEFAULT 0,
    fator_rastreabilidade_desossa  NUMBER(10,4),
    CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_item_tabela_pcp)
);
CREATE INDEX korva_pcp.ix_item_tabela_pcp_tabela ON korva_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Production control of an order: one row per period (situacao S producing, A in adjustment,
-- P stopped, F finished); the latest row is the order's state.
CREATE TABLE korva_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp  NUMBER(15) NOT NULL,
    id_tabela_pcp                  NUMBER(10) NOT NULL,
    situacao                       VARCHAR2(1) NOT NULL,
    data_inicio                    DATE DEFAULT SYSDATE,
    data_fim                       DATE,
    usuario                        VARCHAR2(30) DEFAULT USER,
    CONSTRAINT pk_historico_horas_tabela_pcp PRIMARY KEY (id_historico_horas_tabela_pcp)
);
CREATE INDEX korva_pcp.ix_historico_horas_tabela ON korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp);

-- Deboning production orders of an order (raw material weighings refer to them).
CREATE TABLE korva_pcp.ordem_producao (
    id_ordem_producao  NUMBER(10) NOT NULL,
    id_tabela_pcp      NUMBER(10) NOT NULL,
    CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao)
);
CREATE INDEX korva_pcp.ix_ordem_producao_tabela ON korva_pcp.ordem_producao (id_tabela_pcp);

-- ---------------------------------------------------------------------------------------------
-- Pre-labels, separation lots, boxes
-- ---------------------------------------------------------------------------------------------

CREATE TABLE korva_pcp.pre_etiqueta (
    id_pre_etiqueta         NUMBER(10) NOT NULL,
    id_alfa                 VARCHAR2(20),
    id_linha_producao       NUMBER(10),
    sequencial_produto      NUMBER(10),
    id_tabela_pcp           NUMBER(10),
    peso_liquido            NUMBER(12,3),
    tara                    NUMBER(12,3),
    pecas                   NUMBER(6),
    id_lote_separacao       NUMBER(10),
    data_criacao            DATE DEFAULT SYSDATE,
    sequencia_etiqueta      NUMBER(6),
    amostra                 VARCHAR2(1) DEFAULT 'N',
    amostra_automatica      NUMBER(1) DEFAULT 0,
    user_separacao_amostra  VARCHAR2(30),
    data_separacao_amostra  DATE,
    data_coleta_amostra     DATE,
    ultima_etiqueta_lote    NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_pre_etiqueta PRIMARY KEY (id_pre_etiqueta)
);
CREATE UNIQUE INDEX korva_pcp.uk_pre_etiqueta_id_alfa ON korva_pcp.pre_etiqueta (id_alfa);
CREATE INDEX korva_pcp.ix_pre_etiqueta_lote ON korva_pcp.pre_etiqueta (id_lote_separacao);
CREATE INDEX korva_pcp.ix_pre_etiqueta_tabela ON korva_pcp.pre_etiqueta (id_tabela_pcp, sequencial_produto);
CREATE INDEX korva_pcp.ix_pre_etiqueta_data ON korva_pcp.pre_etiqueta (data_criacao);

-- Separation lot (situacao: A open, F closed).
CREATE TABLE korva_pcp.lote_separacao (
    id_lote_separacao   NUMBER(10) NOT NULL,
    codigo_empresa      NUMBER(5),
    data_lote           DATE NOT NULL,
    sequencial_produto  NUMBER(10) NOT NULL,
    sequencia_lote      NUMBER(6),
    peso_limite_lote    NUMBER(14,3),
    peso_produzido      NUMBER(14,3) DEFAULT 0,
    total_amostras      NUMBER(6) DEFAULT 0,
    situacao            VARCHAR2(1) DEFAULT 'A',
    CONSTRAINT pk_lote_separacao PRIMARY KEY (id_lote_separacao)
);
CREATE INDEX korva_pcp.ix_lote_separacao_data ON korva_pcp.lote_separacao (data_lote, sequencial_produto);

-- Box (entry into stock). numero_caixa is not unique: two boxes with the same number are
-- possible and make the shelf allocation fail.
CREATE TABLE korva_pcp.lote_entrada (
    id_lote_entrada            NUMBER(15) NOT NULL,
    numero_caixa               VARCHAR2(30),
    data_producao              DATE,
    sequencial_produto         NUMBER(10),
    peso                       NUMBER(12,3),
    quantidade                 NUMBER(8),
    tipo_movimento             NUMBER(6),
    especie_movimento          VARCHAR2(10),
    data_validade              DATE,
    tipo_embalagem             NUMBER(2),
    tara_total                 NUMBER(12,3),
    tara_embalagem             NUMBER(12,3),
    tara_caixa                 NUMBER(12,3),
    estorno                    NUMBER(1) DEFAULT 0,
    segunda_via                NUMBER(1) DEFAULT 0,
    reprocessamento            NUMBER(1) DEFAULT 0,
    reimpressao                NUMBER(1) DEFAULT 0,
    producao                   NUMBER(1) DEFAULT 0,
    liberado                   NUMBER(1) DEFAULT 0,
    cancelado                  NUMBER(1) DEFAULT 0,
    codigo_almoxarifado        NUMBER(6),
    data_etiqueta              DATE,
    data_impressa              DATE,
    data_abate                 DATE,
    data_congelamento          DATE,
    usuario_criacao            VARCHAR2(30) DEFAULT USER,
    data_criacao               DATE DEFAULT SYSDATE,
    id_idioma                  NUMBER(5),
    sexo                       VARCHAR2(1),
    origem                     VARCHAR2(2),
    nome_terminal              VARCHAR2(60),
    id_tabela_pcp              NUMBER(10),
    id_item_tabela_pcp         NUMBER(10),
    id_parametro_lote          NUMBER(10),
    id_linha_producao          NUMBER(10),
    codigo_sif                 VARCHAR2(10),
    id_ordem_venda             NUMBER(10),
    id_lote_anterior           NUMBER(15),
    id_local_producao          NUMBER(10),
    id_pallet                  NUMBER(10),
    peso_padrao_real           NUMBER(12,3),
    id_processo                NUMBER(10),
    agruparprocesso            VARCHAR2(20),
    utiliza_processo_producao  NUMBER(1) DEFAULT 0,
    qtde_vara                  NUMBER(6) DEFAULT 0,
    id_recipiente_industrial   NUMBER(10),
    tara_total_vara            NUMBER(12,3) DEFAULT 0,
    peso_recipiente            NUMBER(12,3) DEFAULT 0,
    id_recepcao_origem         NUMBER(10),
    id_rastreio_origem         NUMBER(10),
    id_item_recepcao_produto   NUMBER(10),
    id_item_lote_devolucao     NUMBER(10),
    CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada)
);
CREATE INDEX korva_pcp.ix_lote_entrada_numero_caixa ON korva_pcp.lote_entrada (numero_caixa);
CREATE INDEX korva_pcp.ix_lote_entrada_tabela ON korva_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX korva_pcp.ix_lote_entrada_item ON korva_pcp.lote_entrada (id_item_tabela_pcp);
CREATE INDEX korva_pcp.ix_lote_entrada_rastreio ON korva_pcp.lote_entrada (id_rastreio_origem);

-- Boxes removed, with the reason (written by a trigger of lote_entrada).
CREATE TABLE korva_pcp.lote_entrada_excluida (
    id_lote_entrada         NUMBER(15) NOT NULL,
    numero_caixa            VARCHAR2(30),
    sequencial_produto      NUMBER(10),
    peso                    NUMBER(12,3),
    id_tabela_pcp           NUMBER(10),
    id_linha_producao       NUMBER(10),
    data_producao           DATE,
    cancelamento_impressao  NUMBER(1) DEFAULT 0,
    motivo                  VARCHAR2(4000),
    data_exclusao           DATE DEFAULT SYSDATE,
    usuario_exclusao        VARCHAR2(30) DEFAULT USER
);
CREATE INDEX korva_pcp.ix_lote_entrada_excluida ON korva_pcp.lote_entrada_excluida (id_lote_entrada);

-- Pieces of each slaughter lot that went into a box.
CREATE TABLE korva_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate  NUMBER(15) NOT NULL,
    id_lote_entrada             NUMBER(15) NOT NULL,
    id_lote_abate               NUMBER(10) NOT NULL,
    quantidade_peca             NUMBER(8) DEFAULT 0,
    CONSTRAINT pk_lote_entrada_lote_abate PRIMARY KEY (id_lote_entrada_lote_abate)
);
CREATE INDEX korva_pcp.ix_lote_entrada_lote_abate ON korva_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

-- Production log of the automated lines: one row per reading, error or failure.
CREATE TABLE korva_pcp.producao_automatica (
    id_producao_automatica  NUMBER(15) NOT NULL,
    id_linha_producao       NUMBER(10),
    id_pre_etiqueta         NUMBER(10),
    id_lote_entrada         NUMBER(15),
    data_producao           DATE,
    data_criacao            DATE DEFAULT SYSDATE,
    usuario_criacao         VARCHAR2(30) DEFAULT USER,
    string_plc              VARCHAR2(200),
    mensagem_erro           VARCHAR2(4000),
    id_tabela_pcp           NUMBER(10),
    origem_automatica       NUMBER(1) DEFAULT 1,
    CONSTRAINT pk_producao_automatica PRIMARY KEY (id_producao_automatica)
);
CREATE INDEX korva_pcp.ix_producao_automatica_pre ON korva_pcp.producao_automatica (id_pre_etiqueta);
CREATE INDEX korva_pcp.ix_producao_automatica_data ON korva_pcp.producao_automatica (data_criacao);
-- The console's grid reads the day's readings with TRUNC(data_criacao) = :day, which the index
-- above cannot serve: without this one every refresh reads the whole log.
CREATE INDEX korva_pcp.ix_producao_automatica_dia ON korva_pcp.producao_automatica (TRUNC(data_criacao));

-- Second copies of box labels.
CREATE TABLE korva_pcp.segunda_via (
    id_segunda_via         NUMBER(15),
    id_lote_entrada        NUMBER(15),
    id_motivo_segunda_via  NUMBER(10),
    estacao                VARCHAR2(60),
    data_criacao           DATE DEFAULT SYSDATE,
    usuario                VARCHAR2(30) DEFAULT USER
);
CREATE INDEX korva_pcp.ix_segunda_via_lote ON korva_pcp.segunda_via (id_lote_entrada);

-- Internal labels linked to the box they went into.
CREATE TABLE korva_pcp.etiqueta_interna (
    id_etiqueta_interna  NUMBER(15) NOT NULL,
    id_lote_entrada      NUMBER(15),
    sequencial_produto   NUMBER(10),
    data_criacao         DATE DEFAULT SYSDATE,
    CONSTRAINT pk_etiqueta_interna PRIMARY KEY (id_etiqueta_interna)
);

-- Shelves (sequencial_produto null: loose shelf) and their positions.
CREATE TABLE korva_pcp.prateleira (
    id_prateleira       NUMBER(10) NOT NULL,
    numero_prateleira   NUMBER(6) NOT NULL,
    corredor            NUMBER(6),
    sequencial_produto  NUMBER(10),
    CONSTRAINT pk_prateleira PRIMARY KEY (id_prateleira)
);

CREATE TABLE korva_pcp.item_prateleira (
    id_item_prateleira  NUMBER(10) NOT NULL,
    id_prateleira       NUMBER(10) NOT NULL,
    ordem               NUMBER(6) NOT NULL,
    id_lote_entrada     NUMBER(15),
    CONSTRAINT pk_item_prateleira PRIMARY KEY (id_item_prateleira)
);
CREATE INDEX korva_pcp.ix_item_prateleira_prat ON korva_pcp.item_prateleira (id_prateleira, ordem);
CREATE INDEX korva_pcp.ix_item_prateleira_lote ON korva_pcp.item_prateleira (id_lote_entrada);

-- Lot ledger: movements of a box (entrada_saida E in, S out).
CREATE TABLE korva_pcp.conta_corrente_lote (
    id_conta_corrente_lote  NUMBER(15) NOT NULL,
    id_lote_entrada         NUMBER(15) NOT NULL,
    id_pallet               NUMBER(10),
    id_ordem_venda          NUMBER(10),
    id_nota_fiscal          NUMBER(15),
    id_movimentacao         NUMBER(15),
    codigo_cliente          NUMBER(10),
    sequencial_produto      NUMBER(10),
    codigo_almoxarifado     NUMBER(6),
    numero_caixa            VARCHAR2(30),
    data_producao           DATE,
    peso                    NUMBER(12,3),
    id_lote_origem          NUMBER(15),
    tipo_movimento          NUMBER(6),
    especie_movimento       VARCHAR2(10),
    observacao              VARCHAR2(400),
    entrada_saida           VARCHAR2(1) NOT NULL,
    estorno                 NUMBER(1) DEFAULT 0,
    data_criacao            DATE DEFAULT SYSDATE,
    usuario_criacao         VARCHAR2(30) DEFAULT USER,
    CONSTRAINT pk_conta_corrente_lote PRIMARY KEY (id_conta_corrente_lote)
);
CREATE INDEX korva_pcp.ix_conta_corrente_lote_lote ON korva_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

-- Received products traced into production.
CREATE TABLE korva_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado  NUMBER(10) NOT NULL,
    id_recepcao_produto         NUMBER(10) NOT NULL,
    sequencial_produto          NUMBER(10),
    sif                         VARCHAR2(10),
    tipo                        VARCHAR2(30),
    documento                   VARCHAR2(60),
    data_producao               DATE,
    data_validade               DATE,
    lote                        VARCHAR2(30),
    ignorar_recepcao            NUMBER(1) DEFAULT 0,
    CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado)
);
