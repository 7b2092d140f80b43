/*
 * Checks the console's data sets against a plant database built for each test, and checks the
 * printed table of error codes. Each test builds a PlantDatabase (false for schema only), opens
 * one ConsultasConsole query and compares whole columns gathered by Coluna with expected lists.
 * Some tests first insert rows of their own. The _data slots give row tables to the test slots of
 * the same name. The report test lays out the error table with MontaRelatorioTabelaErros, exports
 * it to a PDF and reads that file back with the external pdfinfo and pdftotext tools, which must
 * be on the PATH.
 */
#include "console/console_data_sets.h"
#include "console/error_table_report.h"
#include "plant_database.h"
#include "report/query_data_source.h"

#include <QProcess>
#include <QtTest>

// The console's own data sets on the demo plant, and the printed table of error codes.
class TestConsoleDataSets : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot feeds the rows to the slot of the same name that follows it, which QtTest
    // runs once per row.
    void linhasDoUsuario_data();
    void linhasDoUsuario();
    void linhaTodasEFornecedores();
    void parametros();
    void leiturasDoDia_data();
    void leiturasDoDia();
    void tabelaDeErros();
    void textosDaTabelaDeErros_data();
    void textosDaTabelaDeErros();
    void relatorioTabelaDeErros();

private:
    // Walks from the first record to Eof and leaves the cursor at Eof. A caller that reads fields
    // afterwards must reposition first, as the First and SetRecNo calls below do.
    static QStringList Coluna(db::Query& q, const QString& campo) {
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << q.FieldByName(campo).AsString();
        return l;
    }
};

void TestConsoleDataSets::linhasDoUsuario_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("linhas");
    // Active automated lines of the user, each once (KORVA has line 1 twice), ordered by
    // description, with the pseudo-line of all lines; the inactive line 5 is left out.
    QTest::newRow("KORVA") << "KORVA"
                           << QStringList{"LINHA 01 - TORFRESMA", "LINHA 02 - APLIPACK",
                                          "LINHA 03 - ASUAN", "LINHA 04 - BALANÇA E LEITOR SERIAL",
                                          "TODAS"};
    // A user with no assigned lines still gets the pseudo-line, which is the only row then.
    QTest::newRow("sem linhas") << "VISITANTE" << QStringList{"TODAS"};
}

void TestConsoleDataSets::linhasDoUsuario() {
    QFETCH(QString, usuario);
    QFETCH(QStringList, linhas);
    // The fixture is built for the row's user, because the list of lines depends on that user's
    // assignments.
    PlantDatabase plant(true, usuario);
    ConsultasConsole c;
    c.Q_Empresa.Open();
    QCOMPARE(Coluna(c.Q_Empresa, QStringLiteral("DESCRICAO")), linhas);
}

void TestConsoleDataSets::linhaTodasEFornecedores() {
    PlantDatabase plant;
    ConsultasConsole c;
    c.Q_Empresa.Open();
    QVERIFY(c.Q_Empresa.Locate(QStringLiteral("DESCRICAO"), QStringLiteral("TODAS")));
    // The pseudo-line has id 0, which the readings query below uses to mean every line.
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsInteger(), 0);
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("UTILIZA_ESTEIRA_AUTOMATIZADA")).AsInteger(),
             1);
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).AsInteger(), 1);
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("TIMEOUT_PESAGEM")).AsInteger(), 7000);
    QVERIFY(c.Q_Empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).IsNull());
    // The union takes its column names from the pseudo-line.
    QVERIFY(c.Q_Empresa.FindField(QStringLiteral("LAYOUT_PRE_ETQ_QUANTIDADE")));
    // 24 columns expected in the union, a count that changes if either branch gains or loses a
    // column.
    QCOMPARE(c.Q_Empresa.FieldCount(), 24);
    QVERIFY(c.Q_Empresa.Locate(QStringLiteral("ID_LINHA_PRODUCAO"), 2));
    QCOMPARE(c.Q_Empresa.FieldByName(QStringLiteral("HOST_AUTOMATIZACAO")).AsString(),
             QStringLiteral("127.0.0.1"));

    c.Q_ValidaTodasLinhasAplipack.Open();
    QCOMPARE(Coluna(c.Q_ValidaTodasLinhasAplipack, QStringLiteral("ID_LINHA_PRODUCAO")),
             QStringList{"2"});
    // Coluna left the cursor at Eof, so the record is positioned again before its port is read.
    c.Q_ValidaTodasLinhasAplipack.First();
    QCOMPARE(
        c.Q_ValidaTodasLinhasAplipack.FieldByName(QStringLiteral("PORT_AUTOMATIZACAO")).AsInteger(),
        6002);
    c.Q_ValidaTodasLinhasTorfresma.Open();
    // Line 1 once per assignment of the user.
    QCOMPARE(Coluna(c.Q_ValidaTodasLinhasTorfresma, QStringLiteral("PORT_AUTOMATIZACAO")),
             (QStringList{"6001", "6001"}));
}

void TestConsoleDataSets::parametros() {
    PlantDatabase plant;
    ConsultasConsole c;
    c.Q_Parametros.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
    c.Q_Parametros.Open();
    QCOMPARE(c.Q_Parametros.RecordCount(), 1);
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("SIF")).AsInteger(), 4321);
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("PRODUCAO")).AsInteger(), 10);
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("HORA_INICIO_DIA")).AsString(),
             QStringLiteral("00:00"));
    // Compared with the server clock read right after the query, so both times come from sysdate
    // at the minute.
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("HORA_TRANSACAO")).AsString(),
             PlantDatabase::Scalar(QStringLiteral("select to_char(sysdate, 'HH24:MI') from dual"))
                 .toString());
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("HABILITADO_UE")).AsInteger(), 0);
    QCOMPARE(c.Q_Parametros.FieldByName(QStringLiteral("TARA_CARRETILHA")).AsFloat(), 1.5);

    c.Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO"))
        .SetAsString(QStringLiteral("DEMO-ESTACAO"));
    c.Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(1);
    c.Q_ParametrosProducao.Open();
    QCOMPARE(c.Q_ParametrosProducao.RecordCount(), 1);
    // The default item's port wins over the station's.
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.parametro_balanca set porta = 'COM9'"));
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.parametro_balanca_item set porta = 'COM7' "
                                       "where id_parametro_balanca_item = 1"));
    // Reopened so the two updates above are read. The expected COM7 comes from the item row, not
    // COM9 from the station.
    c.Q_ParametrosProducao.Open();
    QCOMPARE(c.Q_ParametrosProducao.FieldByName(QStringLiteral("PORTA")).AsString(),
             QStringLiteral("COM7"));
    QCOMPARE(c.Q_ParametrosProducao.FieldByName(QStringLiteral("PORTA_IMPRESSORA_1")).AsString(),
             PlantDatabase::Scalar(QStringLiteral("select porta_impressora_1 from "
                                                  "korva_pcp.parametro_balanca where "
                                                  "id_parametro_balanca = 1"))
                 .toString());
    QCOMPARE(
        c.Q_ParametrosProducao.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsInteger(),
        1);
    // These columns must not be selected by this query at all, so each absence is checked by name
    // and the failure names the missing field.
    for (const char* ausente :
         {"FORMA_ENVIO_PESO", "POSICAO_INICIO_SEQ_PESAGEM", "TAMANHO_SEQ_PESAGEM"})
        QVERIFY2(!c.Q_ParametrosProducao.FindField(QLatin1String(ausente)), ausente);

    c.Q_ParametrosPLC.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
    c.Q_ParametrosPLC.ParamByName(QStringLiteral("estacao"))
        .SetAsString(QStringLiteral("DEMO-ESTACAO"));
    c.Q_ParametrosPLC.Open();
    QCOMPARE(c.Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).AsString(),
             QStringLiteral("HR98"));
    QCOMPARE(c.Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).AsString(),
             QStringLiteral("HR99"));

    // A second automatic-exit process of the same group, and an automatic one left out.
    PlantDatabase::Exec(QStringLiteral(
        "insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, "
        "id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar) "
        "values (16, 1, 1, 0, 'M', 'M', 'EMB')"));
    // Sequence 2 with automatic weighing on both sides. The expected list below shows this process
    // is not returned.
    PlantDatabase::Exec(QStringLiteral(
        "insert into korva_pcp.linha_producao_processo (id_linha_producao_processo, "
        "id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar) "
        "values (17, 1, 1, 2, 'A', 'A', 'EMB')"));
    c.Q_Processo.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetAsFloat(1);
    c.Q_Processo.Open();
    // Process 16, with sequence 0, is expected before the demo plant's process 11, and 17 is
    // absent.
    QCOMPARE(Coluna(c.Q_Processo, QStringLiteral("ID_LINHA_PRODUCAO_PROCESSO")),
             (QStringList{"16", "11"}));
    QCOMPARE(Coluna(c.Q_Processo, QStringLiteral("DESCRICAO_ENTRADA")),
             (QStringList{"Manual", "Automática"}));
    QCOMPARE(Coluna(c.Q_Processo, QStringLiteral("DESCRICAO_SAIDA")),
             (QStringList{"Manual", "Manual"}));
    QCOMPARE(Coluna(c.Q_Processo, QStringLiteral("POSSUI_PROCESSO_IRMAO")),
             (QStringList{"3", "3"}));
    QCOMPARE(Coluna(c.Q_Processo, QStringLiteral("DESCRICAO_PROCESSO")).first(),
             QStringLiteral("EMBALAGEM AUTOMÁTICA"));
}

void TestConsoleDataSets::leiturasDoDia_data() {
    QTest::addColumn<int>("linha");
    QTest::addColumn<QStringList>("leituras");
    // Newest first. 900: box 900 of line 1; 901: line 2, pre-label without box; 902: line 3,
    // no pre-label; 903: no pre-label, no line; 906: line 1, no pre-label, written by the label
    // thread. Left out: 904 (yesterday), 905 (label thread, with pre-label), 907 (pre-label
    // that does not exist).
    QTest::newRow("TODAS") << 0 << QStringList{"906", "903", "902", "901", "900"};
    QTest::newRow("linha 1") << 1 << QStringList{"906", "900"};
    QTest::newRow("linha 2") << 2 << QStringList{"901"};
    QTest::newRow("linha 4") << 4 << QStringList{};
}

void TestConsoleDataSets::leiturasDoDia() {
    QFETCH(int, linha);
    QFETCH(QStringList, leituras);
    PlantDatabase plant;
    // dias counts days back from today, and + 0.5 places each row at noon of that day. origem 0
    // marks the rows written by the label thread.
    const struct {
        int id;
        QVariant linha;
        QVariant preEtiqueta;
        int dias;
        int origem;
        const char* mensagem;
    } log[] = {
        {901, 2, 100011, 0, 1,
         "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"},
        {902, 3, QVariant(), 0, 1,
         "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"},
        {903, QVariant(), QVariant(), 0, 1, "ERROR_9996: Tag referente ao identificador"},
        {904, 1, 100001, 1, 1, "ERROR_0008: Peso abaixo do permitido"},
        {905, 1, 100002, 0, 0, "Etiqueta"},
        {906, 1, QVariant(), 0, 0, "Etiqueta"},
        {907, 1, 999999, 0, 1, "ERROR_0001"},
    };
    for (const auto& l : log)
        PlantDatabase::Exec(
            QStringLiteral("insert into korva_pcp.producao_automatica (id_producao_automatica, "
                           "id_linha_producao, id_pre_etiqueta, data_criacao, mensagem_erro, "
                           "id_tabela_pcp, origem_automatica) values (:id, :linha, :pre, "
                           "trunc(sysdate) - :dias + 0.5, :msg, 5002, :origem)"),
            {{"id", l.id},
             {"linha", l.linha.isNull() ? QVariant() : l.linha},
             {"pre", l.preEtiqueta.isNull() ? QVariant() : l.preEtiqueta},
             {"dias", l.dias},
             {"msg", QString::fromUtf8(l.mensagem)},
             {"origem", l.origem}});

    ConsultasConsole c;
    // Today's truncated server date, the same day the inserted rows use, so rows with dias 0
    // match.
    c.MainTable.ParamByName(QStringLiteral("data_criacao")).SetAsDate(PlantDatabase::Hoje());
    c.MainTable.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(linha);
    c.MainTable.Open();
    QCOMPARE(Coluna(c.MainTable, QStringLiteral("ID_PRODUCAO_AUTOMATICA")), leituras);

    if (c.MainTable.Locate(QStringLiteral("ID_PRODUCAO_AUTOMATICA"), 900)) {
        // Box 900: 19,54 kg net in a 0,8 kg box of order 5001.
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("PESO")).AsFloat(), 20.34);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("TARA")).AsFloat(), 0.8);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 19.54);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("QTD_PECAS")).AsInteger(), 12);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("OP")).AsInteger(), 5001);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString(),
                 QStringLiteral("00000900001"));
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("ID_PRE_ETIQUETA")).AsString(),
                 QStringLiteral("100092"));
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("DESCPRODUTO")).AsString(),
                 QStringLiteral("CONTRA FILÉ BOVINO RESFRIADO"));
    }
    if (c.MainTable.Locate(QStringLiteral("ID_PRODUCAO_AUTOMATICA"), 901)) {
        // No box yet: the order of the log row, the product of the pre-label.
        QVERIFY(c.MainTable.FieldByName(QStringLiteral("PESO")).IsNull());
        QVERIFY(c.MainTable.FieldByName(QStringLiteral("NUMERO_CAIXA")).IsNull());
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("OP")).AsInteger(), 5002);
        QCOMPARE(c.MainTable.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger(), 1234);
    }
    // Row 902 has no pre-label, so it has no order either. It is identified only by its error
    // message.
    if (c.MainTable.Locate(QStringLiteral("ID_PRODUCAO_AUTOMATICA"), 902)) {
        QVERIFY(c.MainTable.FieldByName(QStringLiteral("OP")).IsNull());
        QVERIFY(c.MainTable.FieldByName(QStringLiteral("ID_PRE_ETIQUETA")).IsNull());
        QVERIFY(c.MainTable.FieldByName(QStringLiteral("MENSAGEM"))
                    .AsString()
                    .startsWith(QLatin1String("ERROR_0004")));
    }
}

// The table of error codes: 30 rows in their order, empty samples stored as Null.
void TestConsoleDataSets::tabelaDeErros() {
    // Built without the demo plant, so the test shows the error table comes with the schema alone.
    PlantDatabase plant(false);
    ConsultasConsole c;
    c.Q_ListError.Open();
    QCOMPARE(c.Q_ListError.FieldNames(), (QStringList{"CODIGO", "DESCRICAO", "LABEL1", "LABEL2"}));
    QStringList codigos;
    // arg(i, 4, 10, '0') pads 1 to "0001". 22 codes here plus 9992 to 9999 gives the 30 rows
    // expected.
    for (int i = 1; i <= 22; ++i)
        codigos << QStringLiteral("ERROR_%1").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 9992; i <= 9999; ++i)
        codigos << QStringLiteral("ERROR_%1").arg(i);
    QCOMPARE(Coluna(c.Q_ListError, QStringLiteral("CODIGO")), codigos);

    const QStringList descricao = Coluna(c.Q_ListError, QStringLiteral("DESCRICAO"));
    QCOMPARE(descricao.at(0), QStringLiteral("Não leitura de pré-etiqueta na balança"));
    // Index 9 is ERROR_0010, whose description begins with its own code.
    QCOMPARE(descricao.at(9), QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"));
    // Index 23 is ERROR_9993: indices 0 to 21 hold codes 1 to 22, and 22 holds ERROR_9992.
    QCOMPARE(descricao.at(23),
             QStringLiteral("Erro ao montar estrutura de leitura: Quantidade de tag's divergente"));
    QCOMPARE(descricao.last(), QStringLiteral("Erro geral"));
    const QStringList label1 = Coluna(c.Q_ListError, QStringLiteral("LABEL1"));
    const QStringList label2 = Coluna(c.Q_ListError, QStringLiteral("LABEL2"));
    QCOMPARE(label1.at(0), QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"));
    QCOMPARE(label2.at(1), QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g"));
    QCOMPARE(label1.at(4), QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g"));
    QCOMPARE(label2.at(5), QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP"));
    QCOMPARE(label2.at(9), QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g"));
    // SetRecNo counts from 0 here, as textosDaTabelaDeErros also relies on, so record 10 is
    // ERROR_0011, the first code with no samples.
    c.Q_ListError.SetRecNo(10);
    QVERIFY(c.Q_ListError.FieldByName(QStringLiteral("LABEL1")).IsNull());
    QVERIFY(c.Q_ListError.FieldByName(QStringLiteral("LABEL2")).IsNull());
}

void TestConsoleDataSets::textosDaTabelaDeErros_data() {
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    // The samples of the string read from the line: a code with product, serial, type and
    // pieces, and a weight in grams. An empty sample is Null.
    const QString a = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
    const QString b = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");
    const QString vazio;
    // Counts from 0, matching SetRecNo, so each row's number is its place in the table.
    int n = 0;
    QTest::newRow("ERROR_0001") << n++ << "Não leitura de pré-etiqueta na balança"
                                << "CB1_Balanza = 0000000000000000000000 Peso = 12345g"
                                << "0000000000000000000000%12345g";
    QTest::newRow("ERROR_0002") << n++ << "Não leitura de peso na balança"
                                << "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g"
                                << "CCCCCCCCCSSSSSSSSSSTPP%00000g";
    QTest::newRow("ERROR_0003") << n++ << "Peso fora do range ou diferente com o primário" << a
                                << b;
    QTest::newRow("ERROR_0004") << n++ << "Código não gerado no encaixotamento (Caixa não existe)"
                                << a << b;
    QTest::newRow("ERROR_0005") << n++ << "Código com etiqueta de caixa gerada (Caixa já utilizada)"
                                << a << b;
    // ERROR_0006's second sample has no weight part, unlike b.
    QTest::newRow("ERROR_0006") << n++ << "Código sem ordem de produção" << a
                                << "CCCCCCCCCSSSSSSSSSSTPP";
    QTest::newRow("ERROR_0007") << n++ << "Peso médio não coincide com pesagem" << a << b;
    QTest::newRow("ERROR_0008") << n++ << "Peso abaixo do permitido" << a << b;
    QTest::newRow("ERROR_0009") << n++ << "Peso acima do permitido" << a << b;
    // The only description that begins with its own code.
    QTest::newRow("ERROR_0010") << n++ << "ERROR_0010: Não leitura de quantidade de peças" << a
                                << "CCCCCCCCCSSSSSSSSSST00%12345g";
    // From ERROR_0011 on, both samples are empty, and the test expects them to be Null.
    QTest::newRow("ERROR_0011") << n++ << "Quantidade de peças abaixo do permitido" << vazio
                                << vazio;
    QTest::newRow("ERROR_0012") << n++ << "Quantidade de peças acima do permitido" << vazio
                                << vazio;
    QTest::newRow("ERROR_0013") << n++ << "Quantidade de OP acima do permitido" << vazio << vazio;
    QTest::newRow("ERROR_0014")
        << n++ << "Linha de produção não está ativa ou não pertence a linha automática" << vazio
        << vazio;
    QTest::newRow("ERROR_0015")
        << n++ << "Utilização de peso padrão fora do limite mínimo e máximo permitidos" << vazio
        << vazio;
    QTest::newRow("ERROR_0016") << n++ << "Item já concluído!" << vazio << vazio;
    QTest::newRow("ERROR_0017") << n++
                                << "Quantidade de peça informada ultrapassou a quantidade restante "
                                   "possível em relação a matéria prima que entrou na produção!"
                                << vazio << vazio;
    QTest::newRow("ERROR_0018") << n++ << "Coleta de amostra não realizada!" << vazio << vazio;
    QTest::newRow("ERROR_0019")
        << n++ << "Layout de etiqueta com diferença no tamanho de caracteres permitidos." << vazio
        << vazio;
    QTest::newRow("ERROR_0020") << n++ << "Caixa selecionada para Coleta de Amostra." << vazio
                                << vazio;
    QTest::newRow("ERROR_0021")
        << n++ << "O.P já atingiu a quantidade de peso programada para este produto." << vazio
        << vazio;
    QTest::newRow("ERROR_0022") << n++ << "Falta pesar o restante da O.P" << vazio << vazio;
    QTest::newRow("ERROR_9992") << n++ << "Erro na impressão da etiqueta testeira" << vazio
                                << vazio;
    QTest::newRow("ERROR_9993")
        << n++ << "Erro ao montar estrutura de leitura: Quantidade de tag's divergente" << vazio
        << vazio;
    QTest::newRow("ERROR_9994") << n++ << "Erro ao buscar nomes da tag's na tabela de parâmetros"
                                << vazio << vazio;
    QTest::newRow("ERROR_9995") << n++
                                << "Tag referente ao servidor divergente ou não parametrizada"
                                << vazio << vazio;
    QTest::newRow("ERROR_9996")
        << n++ << "Tag referente ao identificador de leitura divergente ou não parametrizada"
        << vazio << vazio;
    QTest::newRow("ERROR_9997")
        << n++ << "Tag referente aos dados da balança divergente ou não parametrizada" << vazio
        << vazio;
    QTest::newRow("ERROR_9998")
        << n++ << "Tag referente a confirmação de leitura divergente ou não parametrizada" << vazio
        << vazio;
    QTest::newRow("ERROR_9999") << n++ << "Erro geral" << vazio << vazio;
}

// Every row of the table of error codes, at its place, with its texts as printed.
void TestConsoleDataSets::textosDaTabelaDeErros() {
    QFETCH(int, linha);
    QFETCH(QString, descricao);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    PlantDatabase plant(false);
    ConsultasConsole c;
    c.Q_ListError.Open();
    QCOMPARE(c.Q_ListError.RecordCount(), 30);
    c.Q_ListError.SetRecNo(linha);
    QCOMPARE(c.Q_ListError.FieldByName(QStringLiteral("CODIGO")).AsString(),
             QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(c.Q_ListError.FieldByName(QStringLiteral("DESCRICAO")).AsString(), descricao);
    for (const auto& [campo, esperado] : {std::pair{QStringLiteral("LABEL1"), label1},
                                          std::pair{QStringLiteral("LABEL2"), label2}}) {
        const db::Field& f = c.Q_ListError.FieldByName(campo);
        // An empty expected text requires a Null field, not an empty string, and a non-empty one
        // requires a non-Null field.
        QCOMPARE(f.IsNull(), esperado.isEmpty());
        QCOMPARE(f.AsString(), esperado);
    }
}

// The table printed to a PDF file: Letter paper, title, headings, every code, the footer.
void TestConsoleDataSets::relatorioTabelaDeErros() {
    PlantDatabase plant(false);
    ConsultasConsole c;
    c.Q_ListError.Open();
    report::Report r;
    // Builds the report layout into r. The data source is attached afterwards, and the query was
    // already opened at its first row.
    MontaRelatorioTabelaErros(r);
    r.setDataSource(std::make_shared<report::QueryDataSource>(c.Q_ListError));
    QVERIFY(r.findElement(QStringLiteral("ppImage2")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tabela.pdf"));
    QVERIFY(r.exportPdf(pdf));
    // The 30 rows take exactly two pages.
    QCOMPARE(r.pageCount(), 2);

    QProcess info;
    // pdfinfo is run as an external program. waitForFinished returns false if it cannot be
    // started, which fails the test.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    // 612 x 792 points is Letter paper.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QLatin1String("612 x 792 pts (letter)")));

    // -layout keeps each row's columns on one line, and "-" writes the text to stdout. The later
    // count uses a lookahead that skips a code followed by a colon, so the ERROR_0010
    // description's prefix is not counted and 30 means each code once.
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(texto.waitForFinished());
    const QString t = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* esperado :
         {"Tabela de Erros do PLC / ERP", "Descrição do Erro", "Código DataMatrix", "ERROR_0001",
          "Não leitura de pré-etiqueta na balança",
          "CB1_Balanza = 0000000000000000000000 Peso = 12345g", "CCCCCCCCCSSSSSSSSSST00%12345g",
          "ERROR_9999", "Erro geral", "Vordanix - Sistemas Coperativos", "Página 1 de 2",
          "Página 2 de 2"})
        QVERIFY2(t.contains(QString::fromUtf8(esperado)), esperado);
    // Every code once, on the page where its row is.
    QCOMPARE(t.count(QRegularExpression(QStringLiteral("ERROR_\\d{4}(?!:)"))), 30);
    // The footer prints the local date as dd/MM/yyyy, and it is compared with the date at the end
    // of the test.
    QVERIFY(t.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

// Creates the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TestConsoleDataSets)
#include "test_console_data_sets.moc"
