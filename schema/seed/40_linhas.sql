-- Demo plant: production lines (one per supplier kind), their users and processes, the shift,
-- and the workstations with their scales, reader and PLC tags.

-- 1 Torfresma: the supplier connects to our server socket on port 6001.
INSERT INTO korva_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, codigo_almoxarifado_producao,
     fornecedor_esteira_automat, utiliza_esteira_automatizada, tipo_processo, codigo_fabrica,
     desativar_controle_pc_produz, permite_selecionar_op, id_layout_pre_etq_erro,
     imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao)
VALUES (1, 1, 'LINHA 01 - TORFRESMA', 1, 101, 'Torfresma', 1, 'D', '1', 1, 0, 3, 1, 7000, NULL, 6001);
-- 2 Aplipack: we connect to the supplier's server at 127.0.0.1:6002.
INSERT INTO korva_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, codigo_almoxarifado_producao,
     fornecedor_esteira_automat, utiliza_esteira_automatizada, tipo_processo, codigo_fabrica,
     desativar_controle_pc_produz, permite_selecionar_op, id_layout_pre_etq_erro,
     imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao)
VALUES (2, 1, 'LINHA 02 - APLIPACK', 1, 101, 'Aplipack', 1, 'D', '2', 1, 0, 3, 0, 7000, '127.0.0.1', 6002);
-- 3 Asuan: PLC through the PLC client library, Modbus TCP (tags of the workstation below).
INSERT INTO korva_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, codigo_almoxarifado_producao,
     fornecedor_esteira_automat, utiliza_esteira_automatizada, tipo_processo, codigo_fabrica,
     desativar_controle_pc_produz, permite_selecionar_op, id_layout_pre_etq_erro,
     imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao)
VALUES (3, 1, 'LINHA 03 - ASUAN', 1, 101, 'Asuan', 1, 'D', '3', 1, 0, 3, 0, 7000, NULL, NULL);
-- 4 serial barcode reader and scale of the workstation.
INSERT INTO korva_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, codigo_almoxarifado_producao,
     fornecedor_esteira_automat, utiliza_esteira_automatizada, tipo_processo, codigo_fabrica,
     desativar_controle_pc_produz, permite_selecionar_op, id_layout_pre_etq_erro,
     imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao)
VALUES (4, 1, 'LINHA 04 - BALANÇA E LEITOR SERIAL', 1, 102, 'Serial', 1, 'D', '4', 1, 1, 3, 1, 3000, NULL, NULL);
-- 5 inactive line (readings of its pre-labels are refused).
INSERT INTO korva_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, codigo_almoxarifado_producao,
     fornecedor_esteira_automat, utiliza_esteira_automatizada, tipo_processo, codigo_fabrica,
     desativar_controle_pc_produz, permite_selecionar_op, id_layout_pre_etq_erro,
     imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao)
VALUES (5, 1, 'LINHA 05 - DESATIVADA', 0, 101, 'Serial', 1, 'D', '5', 1, 0, 3, 0, 7000, NULL, NULL);

-- Users allowed on the lines.
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (1, 1, 'KORVA');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (2, 2, 'KORVA');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (3, 3, 'KORVA');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (4, 4, 'KORVA');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (5, 5, 'KORVA');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (6, 1, 'OPERADOR');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (7, 2, 'OPERADOR');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (8, 3, 'OPERADOR');
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (9, 4, 'OPERADOR');
-- a second assignment of the same line: the line list still shows it once
INSERT INTO korva_pcp.usuario_linha_producao (id_usuario_linha_producao, id_linha_producao, usuario) VALUES (10, 1, 'KORVA');

-- The manual-exit process of every line (boxes of process 1 go to its store).
INSERT INTO korva_pcp.processo (id_processo, descricao) VALUES (1, 'EMBALAGEM AUTOMÁTICA');
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado) VALUES (11, 1, 1, 1, 'A', 'M', 'EMB', 1, 101);
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado) VALUES (12, 2, 1, 1, 'A', 'M', 'EMB', 1, 101);
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado) VALUES (13, 3, 1, 1, 'A', 'M', 'EMB', 1, 101);
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado) VALUES (14, 4, 1, 1, 'A', 'M', 'EMB', 1, 102);
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado) VALUES (15, 5, 1, 1, 'A', 'M', 'EMB', 1, 101);

-- Shift covering the whole day (orders bound to it are always offered).
INSERT INTO korva_pcp.turno (id_turno, descricao, hora_inicio, hora_fim)
VALUES (1, 'TURNO INTEGRAL', TRUNC(SYSDATE), TRUNC(SYSDATE) + 86399 / 86400);

-- Scale models.
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina) VALUES (1, 'INDICADOR SERIAL GENÉRICO', 'G');
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina) VALUES (2, 'INDICADOR DE REDE GENÉRICO', 'G');

-- Workstation DEMO-ESTACAO. Scale frames (serial and network) are
--   STX "E 0020340 kg" ETX        (20,340 kg; "I" instead of "E" while unstable)
-- The serial packet splitter cuts at STX/ETX (inicio_string 2, fim_string 3) and hands over
-- "E 0020340 kg"; the network item cuts 13 characters after STX ("E 0020340 kg" + ETX). In both
-- the stability character is at position 1 and the weight at positions 3-9, 3 implied decimals.
-- The barcode reader sends the 25-character pre-label code followed by CR.
-- PLC of the Asuan line (Modbus TCP, line-sim asuan plays it): DTR holding register 99, DSR 98,
-- data items HR0[0]..HR0[31] (registers 0-31).
-- Printer port: a file (the demo replaces ports and devices with its simulated ones).
INSERT INTO korva_pcp.parametro_balanca
    (id_parametro_balanca, codigo_empresa, estacao, balanca, resolucao_impressora_zebra,
     plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1,
     armazena_buffer, bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada,
     controle_fluxo, fim_string, inicio_string, numero_decimais, paridade, porta, posicoes_estab,
     posicoes_peso, quantidade_verificacao_peso, sleep, tamanho_string,
     utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao,
     porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
     bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
     usa_spool_impressao_etiqueta, terminal_sem_porta_serial, porta_impressora_1, porta_impressora_2)
VALUES (1, 1, 'DEMO-ESTACAO', 'INDICADOR SERIAL GENÉRICO', '1',
        'MODBUS-TCP', 'modbus-tcp://127.0.0.1:15020', 'HR99', 'HR0', 'HR98',
        0, 8, 1, 9600, 'E', 'Z', 'Nenhum', 3, 2, 3, 'Nenhum', 'COM1', 1,
        3, 3, 50, 7, 1, 1,
        'COM2', 'SERIAL', NULL, CHR(13), 9600,
        8, 1, 'Nenhum', 'Nenhum',
        0, 0, '/tmp/etiquetas_demo.zpl', NULL);
-- its default scale on a serial port, and a second scale on the network
INSERT INTO korva_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
     comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer)
VALUES (1, 1, 1, 'BALANÇA SERIAL DA ESTEIRA', 1, 'S', 'COM1', NULL, NULL, 0, 0);
INSERT INTO korva_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
     comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer)
VALUES (2, 1, 2, 'BALANÇA DE REDE AUXILIAR', 0, 'I', NULL, '127.0.0.1', 9101, 0, 13);

-- Workstation DEMO-ESTACAO-REDE: its default scale is a network scale.
INSERT INTO korva_pcp.parametro_balanca
    (id_parametro_balanca, codigo_empresa, estacao, balanca, resolucao_impressora_zebra,
     bits_dados, bits_parada, bits_segundos, caracter_estab, controle_fluxo, fim_string,
     inicio_string, numero_decimais, paridade, posicoes_estab, posicoes_peso,
     quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca,
     utiliza_estabilizacao_balancao, porta_leitor, tipo_leitor, string_fim_leitor,
     bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
     controle_fluxo_leitor, terminal_sem_porta_serial, porta_impressora_1)
VALUES (2, 1, 'DEMO-ESTACAO-REDE', 'INDICADOR DE REDE GENÉRICO', '2',
        8, 1, 9600, 'E', 'Nenhum', 3, 2, 3, 'Nenhum', 1, 3, 3, 50, 7, 1, 1,
        'COM2', 'SERIAL', CHR(13), 9600, 8, 1, 'Nenhum', 'Nenhum', 0,
        '/tmp/etiquetas_demo_rede.zpl');
INSERT INTO korva_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
     comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer)
VALUES (3, 2, 2, 'BALANÇA DE REDE DA ESTEIRA', 1, 'I', NULL, '127.0.0.1', 9102, 0, 13);
