-- Label layouts of the demo plant.
--   1  box label, ZPL templates for 203, 300 and 600 dpi printers
--   2  box label, record layout (records and fields below)
--   3  error label of refused readings, ZPL (its NUMERO_CAIXA is the production log key)
--   4  box label, ZPL, inactive

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES (1,
        'ETIQUETA CAIXA PADRAO (ZPL)',
        'ETQ',
        'ZPL',
        'E',
        1,
        1,
        1,
        'SELECT p.codigo_produto CODIGO_PRODUTO,
       NVL(pp.descricao, p.descricao) DESCRICAO,
       e.razao_social EMPRESA,
       ''SIF '' || e.sif SIF,
       TO_CHAR(:PESO_LIQUIDO, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') PESO_LIQUIDO,
       TO_CHAR(:PESO_BRUTO, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') PESO_BRUTO,
       TO_CHAR(:TARA_CAIXA, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') TARA,
       TO_CHAR(:DATA_PRODUCAO, ''DD/MM/YYYY'') DATA_PRODUCAO,
       TO_CHAR(:DATA_VALIDADE, ''DD/MM/YYYY'') DATA_VALIDADE,
       :QUANTIDADE PECAS,
       :NUMERO_CAIXA NUMERO_CAIXA,
       LPAD(p.codigo_produto, 6, ''0'') || LPAD(ROUND(:PESO_LIQUIDO * 1000), 6, ''0'') || :NUMERO_CAIXA CODIGO_BARRAS
  FROM korva_ven.produto p
  JOIN korva_fis.empresa e ON e.codigo_empresa = :EMPRESA
  LEFT JOIN korva_ven.produto_pcp pp
    ON pp.sequencial_produto = p.sequencial_produto AND pp.id_idioma = :ID_IDIOMA
 WHERE p.codigo_produto = :CODIGO_PRODUTO',
        '^XA
^CI28
^PW800
^LL600
^LH0,0
^FO20,20^A0N,28,28^FD<<EMPRESA>>^FS
^FO560,20^A0N,28,28^FD<<SIF>>^FS
^FO20,60^GB760,3,3^FS
^FO20,80^A0N,40,40^FB760,2,0,L^FD<<DESCRICAO>>^FS
^FO20,180^A0N,26,26^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO400,180^A0N,26,26^FDPEÇAS: <<PECAS>>^FS
^FO20,220^A0N,26,26^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO400,220^A0N,26,26^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO20,270^A0N,50,50^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO20,330^A0N,26,26^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO60,380^BY2^BCN,120,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO20,560^A0N,24,24^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW1200
^LL900
^LH0,0
^FO30,30^A0N,42,42^FD<<EMPRESA>>^FS
^FO840,30^A0N,42,42^FD<<SIF>>^FS
^FO30,90^GB1140,4,4^FS
^FO30,120^A0N,60,60^FB1140,2,0,L^FD<<DESCRICAO>>^FS
^FO30,270^A0N,39,39^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO600,270^A0N,39,39^FDPEÇAS: <<PECAS>>^FS
^FO30,330^A0N,39,39^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO600,330^A0N,39,39^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO30,405^A0N,75,75^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO30,495^A0N,39,39^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO90,570^BY3^BCN,180,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO30,840^A0N,36,36^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW2400
^LL1800
^LH0,0
^FO60,60^A0N,84,84^FD<<EMPRESA>>^FS
^FO1680,60^A0N,84,84^FD<<SIF>>^FS
^FO60,180^GB2280,9,9^FS
^FO60,240^A0N,120,120^FB2280,2,0,L^FD<<DESCRICAO>>^FS
^FO60,540^A0N,78,78^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO1200,540^A0N,78,78^FDPEÇAS: <<PECAS>>^FS
^FO60,660^A0N,78,78^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO1200,660^A0N,78,78^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO60,810^A0N,150,150^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO60,990^A0N,78,78^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO180,1140^BY6^BCN,360,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO60,1680^A0N,72,72^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ');

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES (2,
        'ETIQUETA CAIXA REGISTROS',
        'ETQ',
        'TXT',
        'E',
        1,
        1,
        0,
        'SELECT p.codigo_produto CODIGO_PRODUTO,
       p.descricao DESCRICAO,
       e.razao_social EMPRESA,
       le.peso PESO_LIQUIDO,
       le.peso + NVL(le.tara_total, 0) PESO_BRUTO,
       le.quantidade PECAS,
       le.data_producao DATA_PRODUCAO,
       le.data_validade DATA_VALIDADE,
       le.numero_caixa NUMERO_CAIXA
  FROM korva_pcp.lote_entrada le, korva_ven.produto p, korva_fis.empresa e
 WHERE p.sequencial_produto = le.sequencial_produto
   AND e.codigo_empresa = :EMPRESA
   AND le.numero_caixa = :NUMERO_CAIXA',
        NULL,
        NULL,
        NULL);

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES (3,
        'ETIQUETA ERRO LINHA AUTOMATICA (ZPL)',
        'ETQ',
        'ZPL',
        'E',
        1,
        1,
        1,
        'SELECT pa.id_producao_automatica REGISTRO,
       pa.mensagem_erro MENSAGEM,
       pa.string_plc LEITURA,
       TO_CHAR(pa.data_criacao, ''DD/MM/YYYY HH24:MI:SS'') DATA_HORA,
       l.descricao LINHA
  FROM korva_pcp.producao_automatica pa
  LEFT JOIN korva_pcp.linha_producao l ON l.id_linha_producao = pa.id_linha_producao
 WHERE pa.id_producao_automatica = :NUMERO_CAIXA',
        '^XA
^CI28
^PW800
^LL600
^LH0,0
^FO20,20^A0N,60,60^FDCAIXA REJEITADA^FS
^FO20,90^GB760,3,3^FS
^FO20,110^A0N,26,26^FDREGISTRO: <<REGISTRO>>   <<DATA_HORA>>^FS
^FO20,150^A0N,26,26^FDLINHA: <<LINHA>>^FS
^FO20,200^A0N,32,32^FB760,5,0,L^FD<<MENSAGEM>>^FS
^FO20,400^A0N,24,24^FDLEITURA: <<LEITURA>>^FS
^FO60,440^BY2^BCN,100,Y,N,N^FD<<REGISTRO>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW1200
^LL900
^LH0,0
^FO30,30^A0N,90,90^FDCAIXA REJEITADA^FS
^FO30,135^GB1140,4,4^FS
^FO30,165^A0N,39,39^FDREGISTRO: <<REGISTRO>>   <<DATA_HORA>>^FS
^FO30,225^A0N,39,39^FDLINHA: <<LINHA>>^FS
^FO30,300^A0N,48,48^FB1140,5,0,L^FD<<MENSAGEM>>^FS
^FO30,600^A0N,36,36^FDLEITURA: <<LEITURA>>^FS
^FO90,660^BY3^BCN,150,Y,N,N^FD<<REGISTRO>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW2400
^LL1800
^LH0,0
^FO60,60^A0N,180,180^FDCAIXA REJEITADA^FS
^FO60,270^GB2280,9,9^FS
^FO60,330^A0N,78,78^FDREGISTRO: <<REGISTRO>>   <<DATA_HORA>>^FS
^FO60,450^A0N,78,78^FDLINHA: <<LINHA>>^FS
^FO60,600^A0N,96,96^FB2280,5,0,L^FD<<MENSAGEM>>^FS
^FO60,1200^A0N,72,72^FDLEITURA: <<LEITURA>>^FS
^FO180,1320^BY6^BCN,300,Y,N,N^FD<<REGISTRO>>^FS
^PQ1
^XZ');

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES (4,
        'ETIQUETA CAIXA ANTIGA (ZPL, INATIVA)',
        'ETQ',
        'ZPL',
        'E',
        1,
        0,
        1,
        'SELECT p.codigo_produto CODIGO_PRODUTO,
       NVL(pp.descricao, p.descricao) DESCRICAO,
       e.razao_social EMPRESA,
       ''SIF '' || e.sif SIF,
       TO_CHAR(:PESO_LIQUIDO, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') PESO_LIQUIDO,
       TO_CHAR(:PESO_BRUTO, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') PESO_BRUTO,
       TO_CHAR(:TARA_CAIXA, ''990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') TARA,
       TO_CHAR(:DATA_PRODUCAO, ''DD/MM/YYYY'') DATA_PRODUCAO,
       TO_CHAR(:DATA_VALIDADE, ''DD/MM/YYYY'') DATA_VALIDADE,
       :QUANTIDADE PECAS,
       :NUMERO_CAIXA NUMERO_CAIXA,
       LPAD(p.codigo_produto, 6, ''0'') || LPAD(ROUND(:PESO_LIQUIDO * 1000), 6, ''0'') || :NUMERO_CAIXA CODIGO_BARRAS
  FROM korva_ven.produto p
  JOIN korva_fis.empresa e ON e.codigo_empresa = :EMPRESA
  LEFT JOIN korva_ven.produto_pcp pp
    ON pp.sequencial_produto = p.sequencial_produto AND pp.id_idioma = :ID_IDIOMA
 WHERE p.codigo_produto = :CODIGO_PRODUTO',
        '^XA
^CI28
^PW800
^LL600
^LH0,0
^FO20,20^A0N,28,28^FD<<EMPRESA>>^FS
^FO560,20^A0N,28,28^FD<<SIF>>^FS
^FO20,60^GB760,3,3^FS
^FO20,80^A0N,40,40^FB760,2,0,L^FD<<DESCRICAO>>^FS
^FO20,180^A0N,26,26^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO400,180^A0N,26,26^FDPEÇAS: <<PECAS>>^FS
^FO20,220^A0N,26,26^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO400,220^A0N,26,26^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO20,270^A0N,50,50^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO20,330^A0N,26,26^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO60,380^BY2^BCN,120,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO20,560^A0N,24,24^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW1200
^LL900
^LH0,0
^FO30,30^A0N,42,42^FD<<EMPRESA>>^FS
^FO840,30^A0N,42,42^FD<<SIF>>^FS
^FO30,90^GB1140,4,4^FS
^FO30,120^A0N,60,60^FB1140,2,0,L^FD<<DESCRICAO>>^FS
^FO30,270^A0N,39,39^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO600,270^A0N,39,39^FDPEÇAS: <<PECAS>>^FS
^FO30,330^A0N,39,39^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO600,330^A0N,39,39^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO30,405^A0N,75,75^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO30,495^A0N,39,39^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO90,570^BY3^BCN,180,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO30,840^A0N,36,36^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ',
        '^XA
^CI28
^PW2400
^LL1800
^LH0,0
^FO60,60^A0N,84,84^FD<<EMPRESA>>^FS
^FO1680,60^A0N,84,84^FD<<SIF>>^FS
^FO60,180^GB2280,9,9^FS
^FO60,240^A0N,120,120^FB2280,2,0,L^FD<<DESCRICAO>>^FS
^FO60,540^A0N,78,78^FDPRODUTO: <<CODIGO_PRODUTO>>^FS
^FO1200,540^A0N,78,78^FDPEÇAS: <<PECAS>>^FS
^FO60,660^A0N,78,78^FDPRODUÇÃO: <<DATA_PRODUCAO>>^FS
^FO1200,660^A0N,78,78^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO60,810^A0N,150,150^FDPESO LÍQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO60,990^A0N,78,78^FDPESO BRUTO: <<PESO_BRUTO>> KG   TARA: <<TARA>> KG^FS
^FO180,1140^BY6^BCN,360,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO60,1680^A0N,72,72^FDCAIXA: <<NUMERO_CAIXA>>^FS
^PQ1
^XZ');

-- Records and fields of the record layout 2.
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (21, 2, 1, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (201, 21, 1, 'C', NULL, NULL, '^XA^CI27^PW800^LL600', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (22, 2, 2, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (202, 22, 1, 'C', NULL, NULL, '^FO20,20^A0N,28,28^FD', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (203, 22, 2, 'V', NULL, NULL, 'EMPRESA', 'EMPRESA', 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (204, 22, 3, 'C', NULL, NULL, '^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (23, 2, 3, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (205, 23, 1, 'C', NULL, NULL, '^FO20,70^A0N,40,40^FB760,2,0,L^FD', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (206, 23, 2, 'V', NULL, NULL, 'DESCRICAO', 'DESCRICAO', 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (207, 23, 3, 'C', NULL, NULL, '^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (24, 2, 4, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (208, 24, 1, 'C', NULL, NULL, '^FO20,170^A0N,28,28^FDPRODUTO: ', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (209, 24, 2, 'V', '999999990', NULL, 'CODIGO_PRODUTO', 'CODIGO_PRODUTO', 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (210, 24, 3, 'C', NULL, NULL, '   PEÇAS: ', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (211, 24, 4, 'V', '990', NULL, 'PECAS', 'PECAS', 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (212, 24, 5, 'C', NULL, NULL, '^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (25, 2, 5, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (213, 25, 1, 'C', NULL, NULL, '^FO20,220^A0N,28,28^FDPRODUÇÃO: ', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (214, 25, 2, 'V', 'DD/MM/YYYY', NULL, 'DATA_PRODUCAO', 'DATA_PRODUCAO', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (215, 25, 3, 'C', NULL, NULL, '   VALIDADE: ', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (216, 25, 4, 'V', 'DD/MM/YYYY', NULL, 'DATA_VALIDADE', 'DATA_VALIDADE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (217, 25, 5, 'C', NULL, NULL, '^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (26, 2, 6, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (218, 26, 1, 'C', NULL, NULL, '^FO20,280^A0N,50,50^FDPESO LÍQUIDO: ', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (219, 26, 2, 'V', '9990D000', NULL, 'PESO_LIQUIDO', 'PESO_LIQUIDO', 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (220, 26, 3, 'C', NULL, NULL, ' KG^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (27, 2, 7, 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (221, 27, 1, 'C', NULL, 4, '^FX', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (222, 27, 2, 'V', NULL, 12, 'NUMERO_CAIXA', 'NUMERO_CAIXA', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (223, 27, 3, 'V', '9990D000', 10, 'PESO_BRUTO', 'PESO_BRUTO', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (28, 2, 8, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (224, 28, 1, 'C', NULL, NULL, '^FO60,360^BY2^BCN,120,Y,N,N^FD', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (225, 28, 2, 'V', NULL, NULL, 'NUMERO_CAIXA', 'NUMERO_CAIXA', 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (226, 28, 3, 'C', NULL, NULL, '^FS', 'CONSTANTE', 0);
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (29, 2, 9, 0);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (227, 29, 1, 'C', NULL, NULL, '^XZ', 'CONSTANTE', 0);
