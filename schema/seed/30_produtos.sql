-- Demo plant: products, their packaging, materials and label layouts.

INSERT INTO korva_ven.linha (sequencial_linha, descricao, origem) VALUES (1, 'BOVINOS - PRODUÇÃO PRÓPRIA', 'P');

-- Packaging. The box tare is "peso"; a plastic box replaces the cardboard one.
INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso, peso_embalagem_individual, peso_embalagem_coletiva, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (1, 'CAIXA PAPELÃO 20 KG', 0.8, 0, 0, 0, 0);
INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso, peso_embalagem_individual, peso_embalagem_coletiva, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (2, 'CAIXA PLÁSTICA RETORNÁVEL', 1.2, 0.02, 0, 1, 0.3);

INSERT INTO korva_pcp.familia (id_familia, descricao) VALUES (1, 'DESOSSA BOVINA');
INSERT INTO korva_pcp.grupo (id_grupo, id_familia, descricao) VALUES (1, 1, 'CORTES DO TRASEIRO');
INSERT INTO korva_pcp.grupo (id_grupo, id_familia, descricao) VALUES (2, 1, 'CORTES DO DIANTEIRO');

-- Materials carry the product's own label layout.
INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (1001, 'CONTRA FILÉ BOVINO', 1, 101);
INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (1002, 'PICANHA BOVINA', 1, 101);
INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (1003, 'FRALDINHA BOVINA', 2, 102);
INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (1004, 'ACÉM BOVINO', 1, 101);

-- 1001 / 1234: weighed box, limits from its gross weight (14,56 to 35,36 kg net).
INSERT INTO korva_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_barra, sequencial_linha, codigo_material,
     id_grupo, id_embalagem, codigo_almoxarifado, codigo_unidade_medida, tipo_peca,
     permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,
     quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume,
     peso_liquido, peso_bruto, tara_producao, dias_validade, calcula_validade_sobre)
VALUES (1001, 1234, 'CONTRA FILÉ BOVINO RESFRIADO', '7890000012345', 1, 1001, 1, 1, 101, 'KG', 'CF',
        0, NULL, 0, 0, 1, 0, 0, 'CAIXA', 20, 20.8, 0, 90, 'E');
-- 1002 / 2001: standard weight 10 kg (accepted net 9,5 to 10,5 kg, registered as 10 kg).
INSERT INTO korva_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_barra, sequencial_linha, codigo_material,
     id_grupo, id_embalagem, codigo_almoxarifado, codigo_unidade_medida, tipo_peca,
     permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,
     quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume,
     peso_liquido, peso_bruto, tara_producao, dias_validade, calcula_validade_sobre)
VALUES (1002, 2001, 'PICANHA BOVINA RESFRIADA PESO PADRÃO', '7890000020012', 1, 1002, 1, 1, 101, 'KG', 'PC',
        1, 'V', 0.5, 0.5, 1, 0, 0, 'CAIXA', 10, 10.8, 0, 60, 'E');
-- 1003 / 3001: frozen, plastic box, pieces wrapped one by one; record-layout label.
INSERT INTO korva_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_barra, sequencial_linha, codigo_material,
     id_grupo, id_embalagem, codigo_almoxarifado, codigo_unidade_medida, tipo_peca,
     permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,
     quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume,
     peso_liquido, peso_bruto, tara_producao, dias_validade, calcula_validade_sobre)
VALUES (1003, 3001, 'FRALDINHA BOVINA CONGELADA', '7890000030011', 1, 1003, 2, 2, 102, 'KG', 'FR',
        0, NULL, 0, 0, 1, 1, 0, 'CAIXA', 15, 16.5, 0, 365, 'E');
-- 1004 / 4001: sold to destinations with separation lots.
INSERT INTO korva_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_barra, sequencial_linha, codigo_material,
     id_grupo, id_embalagem, codigo_almoxarifado, codigo_unidade_medida, tipo_peca,
     permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,
     quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume,
     peso_liquido, peso_bruto, tara_producao, dias_validade, calcula_validade_sobre)
VALUES (1004, 4001, 'ACÉM BOVINO RESFRIADO', '7890000040010', 1, 1004, 2, 1, 101, 'KG', 'AC',
        0, NULL, 0, 0, 1, 0, 0, 'CAIXA', 25, 25.8, 0, 90, 'E');

-- Label descriptions by language (1 Portuguese, 2 Spanish, 3 English).
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1001, 1, 'CONTRA FILÉ BOVINO RESFRIADO');
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1001, 2, 'BIFE ANCHO BOVINO ENFRIADO');
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1001, 3, 'CHILLED BEEF STRIPLOIN');
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1002, 1, 'PICANHA BOVINA RESFRIADA');
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1003, 1, 'FRALDINHA BOVINA CONGELADA');
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1004, 1, 'ACÉM BOVINO RESFRIADO');
