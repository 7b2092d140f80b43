-- Demo plant: slaughter destinations, sales orders and today's production orders.

-- 1: domestic market, no separation lots.
INSERT INTO korva_pec.destino_abate
    (id_destino_abate, sigla, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade,
     utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna, utiliza_separacao_lote,
     controle_lote_por_op, programado_op, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
     utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote,
     coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote)
VALUES (1, 'MI', 'MERCADO INTERNO', 1, 'D', 'N', 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0);
-- 2: separation lots of 500 kg (a new lot after one hour without boxes), the first box and two
--    drawn boxes of every lot are samples.
INSERT INTO korva_pec.destino_abate
    (id_destino_abate, sigla, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade,
     utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna, utiliza_separacao_lote,
     controle_lote_por_op, programado_op, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
     utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote,
     coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote)
VALUES (2, 'UE', 'EXPORTAÇÃO UNIÃO EUROPEIA', 0, 'E', 'S', 0, 0, 0, 1, 0, 0, 500, 'AAAAMMDD-PPPPPP-SSS', 0.041667, 1, 1, 0, 1, 2);
-- 3: separation lots that follow the production order (one order finished before the next),
--    no sampling.
INSERT INTO korva_pec.destino_abate
    (id_destino_abate, sigla, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade,
     utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna, utiliza_separacao_lote,
     controle_lote_por_op, programado_op, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
     utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote,
     coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote)
VALUES (3, 'CN', 'EXPORTAÇÃO CONTROLADA POR O.P', 0, 'E', 'B', 0, 0, 0, 1, 1, 1, 1000, 'DDMMAA/SSS', 1, 0, 0, 0, 0, 0);

INSERT INTO korva_ven.ordem_venda (id_ordem_venda, codigo_cliente, id_destino_abate) VALUES (7001, 501, 1);
INSERT INTO korva_ven.ordem_venda (id_ordem_venda, codigo_cliente, id_destino_abate) VALUES (7002, 502, 2);
INSERT INTO korva_ven.ordem_venda (id_ordem_venda, codigo_cliente, id_destino_abate) VALUES (7003, 503, 3);

-- Production orders programmed for today (5005 is generic: no programming date).
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5001, 1, 1, 'DESOSSA LINHA 01 - TORFRESMA', 'P', 'P', 1, 'A', TRUNC(SYSDATE), NULL, NULL, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5002, 1, 2, 'DESOSSA LINHA 02 - APLIPACK', 'P', 'P', 1, 'A', TRUNC(SYSDATE), NULL, NULL, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5003, 1, 3, 'DESOSSA LINHA 03 - ASUAN', 'P', 'P', 1, 'A', TRUNC(SYSDATE), NULL, NULL, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5004, 1, 4, 'DESOSSA LINHA 04 - SERIAL', 'P', 'P', 1, 'A', TRUNC(SYSDATE), NULL, 1, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5005, 1, 4, 'ORDEM GENÉRICA LINHA 04', 'P', 'P', 9, 'A', NULL, NULL, NULL, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia)
VALUES (5006, 1, 1, 'EXPORTAÇÃO UE LINHA 01', 'P', 'P', 2, 'A', TRUNC(SYSDATE), 7002, NULL, 0, 1);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, operacao, origem, prioridade, situacao, data_programacao, id_ordem_venda, id_turno, lote_abate_etiqueta, id_familia, qtde_maxima_kg_lote, peso_liquido)
VALUES (5007, 1, 2, 'EXPORTAÇÃO POR O.P LINHA 02', 'P', 'P', 2, 'A', TRUNC(SYSDATE), 7003, NULL, 0, 1, 1000, 0);

-- Order items: by weight (P, kg) unless said otherwise; weight limits from the product
-- (limite_* 0); 0 to 99 pieces; language 1; process 1 (the lines' manual-exit process).
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6001, 5001, 1001, 'A', 1, 5000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, 7001, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6002, 5001, 1002, 'A', 2, 2000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6003, 5002, 1001, 'A', 1, 5000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6004, 5002, 1002, 'A', 2, 2000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6005, 5003, 1001, 'A', 1, 5000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6006, 5003, 1002, 'A', 2, 2000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
-- 6007: counted in boxes (U), 50 boxes; explicit weight limits 12 to 18 kg.
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6007, 5004, 1003, 'A', 1, 50, 0, 0, 'U', 1, 40, 10, 12, 18, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6008, 5004, 1001, 'A', 2, 5000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6009, 5005, 1004, 'A', 1, 3000, 0, 5, 'P', 0, 99, 10, 0, 0, 1, NULL, 1, NULL, 1);
-- 6010: destination 2 (separation lots with sampling).
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6010, 5006, 1004, 'A', 1, 2000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, 7002, 1, NULL, 1);
-- 6011: destination 3 (lots follow the order, 1000 kg).
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso, id_idioma, id_ordem_venda, id_processo, id_layout_exp, fator_rastreabilidade_desossa)
VALUES (6011, 5007, 1004, 'A', 1, 1000, 0, 0, 'P', 0, 99, 10, 0, 0, 1, 7003, 1, NULL, 1);

-- Production control history: order 5001 producing since midnight.
INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio, data_fim, usuario)
VALUES (1, 5001, 'S', TRUNC(SYSDATE), NULL, 'KORVA');
