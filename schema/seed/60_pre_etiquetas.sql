-- Demo plant: pre-labels waiting to be weighed, one box already registered, and shelves.
--
-- Pre-labels per line (the box code the line reads is the product code on 9 digits followed by
-- the pre-label id on 10 digits, e.g. 000001234 0000100001):
--   line 1 Torfresma  100001-100006 product 1234, 100007-100010 product 4001 (order 5006, lots)
--   line 2 Aplipack   100011-100020 product 1234, id_alfa APK0011-APK0020
--   line 3 Asuan      100021-100030 product 1234
--   line 4 serial     100031-100035 product 3001, 100036-100040 product 1234
--   100090 line 1, chosen as a sample and not collected
--   100091 line 5 (inactive line)
--   100092 line 1, already registered as box 900

INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100001, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100002, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100003, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100004, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100005, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100006, NULL, 1, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100007, NULL, 1, 1004, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100008, NULL, 1, 1004, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100009, NULL, 1, 1004, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100010, NULL, 1, 1004, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100011, 'APK0011', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100012, 'APK0012', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100013, 'APK0013', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100014, 'APK0014', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100015, 'APK0015', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100016, 'APK0016', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100017, 'APK0017', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100018, 'APK0018', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100019, 'APK0019', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100020, 'APK0020', 2, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100021, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100022, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100023, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100024, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100025, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100026, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100027, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100028, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100029, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100030, NULL, 3, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100031, NULL, 4, 1003, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100032, NULL, 4, 1003, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100033, NULL, 4, 1003, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100034, NULL, 4, 1003, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100035, NULL, 4, 1003, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100036, NULL, 4, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100037, NULL, 4, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100038, NULL, 4, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100039, NULL, 4, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100040, NULL, 4, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100090, NULL, 1, 1001, SYSDATE, 'S', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100091, NULL, 5, 1001, SYSDATE, 'N', 0, 0);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (100092, NULL, 1, 1001, SYSDATE, 'N', 0, 0);

-- Box 900 registered from pre-label 100092 this morning, and its production log row.
INSERT INTO korva_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, quantidade,
     tipo_movimento, especie_movimento, data_validade, tipo_embalagem, tara_total, tara_embalagem,
     tara_caixa, estorno, segunda_via, reprocessamento, reimpressao, producao, liberado,
     codigo_almoxarifado, data_etiqueta, data_impressa, usuario_criacao, id_idioma, origem,
     nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, codigo_sif,
     id_ordem_venda, id_processo)
VALUES (900, '00000900001', TRUNC(SYSDATE), 1001, 19.54, 12,
        10, 'PRD', TRUNC(SYSDATE) + 90, 1, 0.8, 0, 0.8, 0, 0, 0, 0, 1, 0,
        101, TRUNC(SYSDATE) + 6 / 24, TRUNC(SYSDATE), 'KORVA', 1, 'P',
        'DEMO-ESTACAO', 5001, 6001, 1, '4321', 7001, 1);
INSERT INTO korva_pcp.producao_automatica
    (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,
     data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900, 1, 100092, 900, TRUNC(SYSDATE), TRUNC(SYSDATE) + 6 / 24, 'KORVA',
        '0000012340000100092R1012%20340g', 'Gerado Lote Entrada', 5001, 1);

-- Shelves: two product shelves of product 1001 (corridor 1) and one loose shelf, three
-- positions each; all free.
INSERT INTO korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES (1, 1, 1, 1001);
INSERT INTO korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES (2, 2, 1, 1001);
INSERT INTO korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES (3, 10, 2, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (101, 1, 1, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (102, 1, 2, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (103, 1, 3, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (104, 2, 1, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (105, 2, 2, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (106, 2, 3, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (107, 3, 1, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (108, 3, 2, NULL);
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (109, 3, 3, NULL);
