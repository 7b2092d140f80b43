// The error codes of the acquisition: every text exactly as the line, the log and the labels
// carry it, and the two texts that carry values.

#include "acquisition/error_codes.h"

#include <QtTest>

// Checks the code-to-text mapping that the acquisition writes to the line, the log and the labels.
// Texts are compared character for character, accents, spaces and final punctuation included.
class TestErrorCodes : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void textsWithValues();
};

// One row per code, 35 in all, which is the count textsWithValues demands of the table, so a code
// added to the table without a row here fails that check.
void TestErrorCodes::texts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("ERROR_0001") << int(ERROR_0001)
                                << QStringLiteral(
                                       "ERROR_0001: Não leitura de pré-etiqueta na balança");
    QTest::newRow("ERROR_0002") << int(ERROR_0002)
                                << QStringLiteral("ERROR_0002: Não leitura de peso na balança");
    QTest::newRow("ERROR_0003")
        << int(ERROR_0003)
        << QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário");
    QTest::newRow("ERROR_0004")
        << int(ERROR_0004)
        << QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
    QTest::newRow("ERROR_0005")
        << int(ERROR_0005)
        << QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
    QTest::newRow("ERROR_0006") << int(ERROR_0006)
                                << QStringLiteral("ERROR_0006: Código sem ordem de produção");
    QTest::newRow("ERROR_0007") << int(ERROR_0007)
                                << QStringLiteral(
                                       "ERROR_0007: Peso médio não coincide com pesagem");
    QTest::newRow("ERROR_0008") << int(ERROR_0008)
                                << QStringLiteral("ERROR_0008: Peso abaixo do permitido");
    QTest::newRow("ERROR_0009") << int(ERROR_0009)
                                << QStringLiteral("ERROR_0009: Peso acima do permitido");
    QTest::newRow("ERROR_0010") << int(ERROR_0010)
                                << QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
    QTest::newRow("ERROR_0011") << int(ERROR_0011)
                                << QStringLiteral(
                                       "ERROR_0011: Quantidade de peças abaixo do permitido");
    QTest::newRow("ERROR_0012") << int(ERROR_0012)
                                << QStringLiteral(
                                       "ERROR_0012: Quantidade de peças acima do permitido");
    QTest::newRow("ERROR_0013") << int(ERROR_0013)
                                << QStringLiteral(
                                       "ERROR_0013: Quantidade de OP acima do permitido");
    QTest::newRow("ERROR_0014")
        << int(ERROR_0014)
        << QStringLiteral(
               "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
    QTest::newRow("ERROR_0015")
        << int(ERROR_0015)
        << QStringLiteral(
               "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos");
    QTest::newRow("ERROR_0016") << int(ERROR_0016)
                                << QStringLiteral("ERROR_0016: Item já concluído!");
    QTest::newRow("ERROR_0017")
        << int(ERROR_0017)
        << QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade "
                          "restante possível em relação a matéria prima que entrou na produção!");
    QTest::newRow("ERROR_0018") << int(ERROR_0018)
                                << QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");
    // The same text opens MensagemErroCodigoBarras, which appends the unreadable barcode.
    QTest::newRow("ERROR_0019")
        << int(ERROR_0019)
        << QStringLiteral(
               "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.");
    QTest::newRow("ERROR_0020") << int(ERROR_0020)
                                << QStringLiteral("ERROR_0020: Caixa selecionada para amostra.");
    QTest::newRow("ERROR_0021") << int(ERROR_0021)
                                << QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de "
                                                  "peso programada para este produto!");
    // Only the opening of the text. MensagemErroOrdemPendente appends the order and the weight
    // still missing, as textsWithValues shows.
    QTest::newRow("ERROR_0022") << int(ERROR_0022)
                                << QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ");
    QTest::newRow("ERROR_0023") << int(ERROR_0023)
                                << QStringLiteral(
                                       "ERROR_0023: Não leitura de pré-etiqueta na Aplipack");
    // Codes 0024 to 0027 name the reader and scale faults of the Torfresma line in the text
    // itself.
    QTest::newRow("ERROR_0024") << int(ERROR_0024)
                                << QStringLiteral(
                                       "ERROR_0024: Timeout do leitor (ERRO1) Torfresma");
    QTest::newRow("ERROR_0025") << int(ERROR_0025)
                                << QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma");
    QTest::newRow("ERROR_0026") << int(ERROR_0026)
                                << QStringLiteral(
                                       "ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma");
    QTest::newRow("ERROR_0027") << int(ERROR_0027)
                                << QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma");
    // Codes from 9992 up stand apart from the 0001 to 0027 run; 9992 is the one a failed label
    // request logs in the label tests.
    QTest::newRow("ERROR_9992") << int(ERROR_9992)
                                << QStringLiteral(
                                       "ERROR_9992: Erro na impressão da etiqueta testeira");
    QTest::newRow("ERROR_9993")
        << int(ERROR_9993)
        << QStringLiteral(
               "ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente");
    QTest::newRow("ERROR_9994")
        << int(ERROR_9994)
        << QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
    QTest::newRow("ERROR_9995")
        << int(ERROR_9995)
        << QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
    QTest::newRow("ERROR_9996") << int(ERROR_9996)
                                << QStringLiteral("ERROR_9996: Tag referente ao identificador de "
                                                  "leitura divergente ou não parametrizada");
    QTest::newRow("ERROR_9997")
        << int(ERROR_9997)
        << QStringLiteral(
               "ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada");
    QTest::newRow("ERROR_9998") << int(ERROR_9998)
                                << QStringLiteral("ERROR_9998: Tag referente a confirmação de "
                                                  "leitura divergente ou não parametrizada");
    QTest::newRow("ERROR_9999") << int(ERROR_9999) << QStringLiteral("ERROR_9999: Erro geral");
}

void TestErrorCodes::texts() {
    QFETCH(int, code);
    QFETCH(QString, text);
    // The int column is cast back to CodigoErro, so the data table can carry the codes as plain
    // ints.
    QCOMPARE(MensagemErro(CodigoErro(code)), text);
}

void TestErrorCodes::textsWithValues() {
    // The table holds the 35 codes listed above and nothing more.
    QCOMPARE(TabelaCodigosErro().size(), 35);
    // 1234.5 is written with a dot for thousands, a comma for decimals and two decimals, giving
    // 1.234,50. The order number goes between the "( " that ends the 0022 text and " )".
    QCOMPARE(MensagemErroOrdemPendente(QStringLiteral("1234"), 1234.5),
             QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 1234 ), falta pesar "
                            "1.234,50 Kg, é necessário concluir a mesma!"));
    // The barcode is appended after the 0019 text and ": " exactly as given, percent sign
    // included.
    QCOMPARE(MensagemErroCodigoBarras(QStringLiteral("000001234000000005512%50")),
             QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres "
                            "permitidos.: 000001234000000005512%50"));
}

// No application object is created; these tests only call text functions.
QTEST_APPLESS_MAIN(TestErrorCodes)
#include "test_error_codes.moc"
