/*
 * Exercises the scale frame parser TBalanca and the text-to-number helpers with Qt Test. In the
 * table-driven test, each row pairs a Layout with a list of frames and the reading expected after
 * each frame. frames() applies the layout through Configura, feeds the frames in order to one
 * instance and compares the Leitura strings, so state kept between frames (last weight, repetition
 * count, sequence indicator) is part of what each row checks. The other slots check several
 * things: how geraStringLeitura cuts a serial stream into frames by start character and buffer
 * size, the zero state of a new instance, and TextoParaNumero and TextoParaReal, including their
 * dependence on the separators set through db::setFormatSettings.
 */
#include "db/format.h"
#include "peripherals/scale_frame_parser.h"
#include "peripherals/text_routines.h"

#include <QTest>

namespace {

// Defaults describe a fixed-field frame such as "S   001234KG": positions count from 1, so 'S' at
// position 1 is the stability character and the six characters from position 5, "001234", are the
// weight, read with 3 decimals as 1.234. Rows copy this and change a few fields.
struct Layout {
    qint16 inicioPeso = 5;
    qint16 tamanhoPeso = 6;
    qint16 decimais = 3;
    qint16 posicaoEstab = 1;
    QString caracterEstab = QStringLiteral("S");
    qint16 utilizaEstab = 1;
    qint16 verificacoes = 0;
    qint16 tamanhoBuffer = 0;
    bool prt1 = false;
    qint16 protocolo = 0;
    qint16 formaEnvio = 0;
    qint16 inicioIndicador = 0;
};

// Every Layout field goes to its setter, so a row's Layout alone decides the parser configuration
// on top of a new instance's zeroed state.
void Configura(TBalanca& b, const Layout& l) {
    b.SetPosicaoInicioPeso(l.inicioPeso);
    b.SetTamanhoPeso(l.tamanhoPeso);
    b.SetCasasDecimaisPeso(l.decimais);
    b.SetPosicaoCaracterEstabilizacao(l.posicaoEstab);
    b.SetCaracterPesoEstavel(l.caracterEstab);
    b.SetUtilizaEstabilizacaoBalanca(l.utilizaEstab);
    b.SetQuantidadeVerificacoesPeso(l.verificacoes);
    b.SetTamanhoBuffer(l.tamanhoBuffer);
    b.SetUtilizaProtocoloPrt1(l.prt1);
    b.SetProtocoloCapturaPeso(l.protocolo);
    b.SetFormaEnvioPeso(l.formaEnvio);
    b.SetPosicaoInicioIndicadorPesagem(l.inicioIndicador);
}

// One expected reading after a frame: "weight stable accepted", e.g. "1.234 1 1".
QString Leitura(const TBalanca& b) {
    // With 'g' and 15 digits, trailing zeros drop, so 2.000 prints "2" and 1.250 prints "1.25";
    // the two booleans print as 0 or 1.
    return QStringLiteral("%1 %2 %3")
        .arg(QString::number(double(b.Peso()), 'g', 15))
        .arg(int(b.PesoEstavel()))
        .arg(int(b.StringProcessada()));
}

} // namespace

// Needed so that QTest::addColumn<Layout> and QFETCH can carry the struct through QVariant.
Q_DECLARE_METATYPE(Layout)

class TestScaleFrameParser : public QObject {
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void novaInstanciaZerada();
    void geraStringLeitura();
    void geraStringLeituraSemInicioLimitaBuffer();
    void geraStringLeituraFramesPartidos();
    void textoParaNumero_data();
    void textoParaNumero();
    void textoParaReal();
};

void TestScaleFrameParser::frames_data() {
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("leituras");

    const Layout fixo;
    // The decimals come from the layout, not from the text: "01.234" and "01,234" both read 1.234
    // once the separator is skipped.
    QTest::newRow("campo fixo") << fixo << QStringList{"S   001234KG"} << QStringList{"1.234 1 1"};
    QTest::newRow("ponto e virgula ignorados")
        << fixo << QStringList{"S   01.234KG", "S   01,234KG", "S   00.500"}
        << QStringList{"1.234 1 1", "1.234 1 1", "0.5 1 1"};
    // In "S  1234" the field from position 5 is "234", so it reads 0.234 rather than 1.234.
    QTest::newRow("brancos em volta")
        << fixo << QStringList{"S    1234 KG", "S  1234"} << QStringList{"1.234 1 1", "0.234 1 1"};
    // A malformed weight field is not processed: the previous reading stays and the frame is
    // not accepted, whatever its stability character says.
    QTest::newRow("sinal, letra, branco no meio, duas virgulas, vazio")
        << fixo << QStringList{"S   001234", "S   -01234", "M   0A1234", "S   0012 4",
                               "S   0,1,23", "S   1.2.3.", "S",          "S   001250"}
        << QStringList{"1.234 1 1", "1.234 1 0", "1.234 1 0", "1.234 1 0",
                       "1.234 1 0", "1.234 1 0", "1.234 1 0", "1.25 1 1"};
    // The comparison is case-sensitive: 's' is not the stability character, yet the weight is
    // still read and accepted.
    QTest::newRow("caractere de estabilidade")
        << fixo << QStringList{"S   001234", "M   001234", "s   001234", "S   002000"}
        << QStringList{"1.234 1 1", "1.234 0 1", "1.234 0 1", "2 1 1"};
    // In "S\r\n001234" position 3 is the LF, so the reading is not stable, while the weight,
    // counted after removing CR LF from "S001234", starts at position 2.
    Layout crlf = fixo;
    crlf.inicioPeso = 2;
    crlf.posicaoEstab = 3;
    // The weight counts positions without CR and LF; the stability character counts them.
    QTest::newRow("CR LF") << crlf << QStringList{"\r\nS001234", "S\r\n001234"}
                           << QStringList{"1.234 1 1", "1.234 0 1"};

    // With TamanhoBuffer 18, the first frame has exactly 18 characters and is read. The second has
    // 16, so it is not processed and 1.234 stays.
    Layout buffer = fixo;
    buffer.tamanhoBuffer = 18;
    QTest::newRow("frame curto para TamanhoBuffer")
        << buffer << QStringList{"S   001234xxxxxxxx", "S   00200xxxxxxx"}
        << QStringList{"1.234 1 1", "1.234 1 0"};
    // The 11-character frame is cut to TamanhoBuffer 10, which drops the 'S' at position 11: the
    // weight is read but the reading is not stable.
    Layout corte = fixo;
    corte.tamanhoBuffer = 10;
    corte.posicaoEstab = 11;
    QTest::newRow("frame longo cortado")
        << corte << QStringList{"    001234S"} << QStringList{"1.234 0 1"};

    // Without the stability character, stability comes from repetition. 1.234 first appears in
    // frame 2, and frames 3 to 5 repeat it; with 3 verifications it becomes stable at frame 5. A
    // different weight, 1.5, is unstable again.
    Layout repeticoes = fixo;
    repeticoes.utilizaEstab = 0;
    repeticoes.verificacoes = 3;
    QTest::newRow("estavel na quarta leitura igual")
        << repeticoes << QStringList{"    001000", "    001234", "    001234", "    001234",
                                     "    001234", "    001234", "    001500"}
        << QStringList{"1 0 1",     "1.234 0 1", "1.234 0 1", "1.234 0 1",
                       "1.234 1 1", "1.234 1 1", "1.5 0 1"};
    // A malformed frame between two equal weights is no repetition of them.
    Layout lixoNaRepeticao = repeticoes;
    // Nor do the garbage frames reset the count: with 2 verifications, the third valid 1.234,
    // frame 5, is stable.
    lixoNaRepeticao.verificacoes = 2;
    QTest::newRow("lixo nao conta como repeticao")
        << lixoNaRepeticao
        << QStringList{"    001234", "    001234", "    0A1234", "    0012 4", "    001234"}
        << QStringList{"1.234 0 1", "1.234 0 1", "1.234 0 0", "1.234 0 0", "1.234 1 1"};
    // With neither the stability character nor any verification, no reading is ever stable.
    Layout nunca = repeticoes;
    nunca.verificacoes = 0;
    QTest::newRow("sem verificacoes nunca estavel")
        << nunca << QStringList{"    001234", "    001234", "    001234"}
        << QStringList{"1.234 0 1", "1.234 0 1", "1.234 0 1"};
    // With Prt1, even the 'M' frame reads as stable.
    Layout prt1 = nunca;
    prt1.prt1 = true;
    QTest::newRow("protocolo Prt1 sempre estavel")
        << prt1 << QStringList{"    001234", "M   000500"} << QStringList{"1.234 1 1", "0.5 1 1"};

    // Position 1 holds a sequence indicator. The first frame of each new digit, 7 and then 8,
    // reports weight 0, and repeats report the weight. The non-digit 'x' reports 0.1 at once.
    // Every reading here is stable although position 1 never holds 'S'.
    Layout sequencia = fixo;
    sequencia.formaEnvio = 1;
    sequencia.inicioIndicador = 1;
    QTest::newRow("indicador de sequencia")
        << sequencia
        << QStringList{"7 001234", "7 001234", "7 001250", "8 000900", "8 000900", "x 000100"}
        << QStringList{"0 1 1", "1.234 1 1", "1.25 1 1", "0 1 1", "0.9 1 1", "0.1 1 1"};

    // Protocol 2 reads a decimal number, optionally in brackets, instead of a fixed field. A
    // weight is accepted on its third equal frame, and a new value (13.0) keeps 12.5 shown, not
    // accepted, until its own third frame.
    Layout p2 = fixo;
    p2.protocolo = 2;
    QTest::newRow("protocolo 2 no terceiro frame igual")
        << p2 << QStringList{"[12.5]", "[12.5]", "[12.5]", "[12.5]", "[13.0]", "[13.0]", "[13.0]"}
        << QStringList{"0 1 0", "0 1 0", "12.5 1 1", "12.5 1 1", "12.5 1 0", "12.5 1 0", "13 1 1"};
    // A zero weight is accepted on the second frame rather than the third.
    QTest::newRow("protocolo 2 zero no inicio")
        << p2 << QStringList{"0.0", "0.0"} << QStringList{"0 1 0", "0 1 1"};
    // 'U' before the number marks the reading unstable, and negative weights are taken. "-1.5\r\n"
    // counts as equal to the two "-1.5" frames after it, so the third of them is accepted.
    QTest::newRow("protocolo 2 U instavel e negativo")
        << p2 << QStringList{"[U2.5]", "[U2.5]", "[U2.5]", "-1.5\r\n", "-1.5", "-1.5"}
        << QStringList{"0 0 0", "0 0 0", "2.5 0 1", "2.5 1 0", "2.5 1 0", "-1.5 1 1"};
    // A value that is no number, even inside well-formed brackets, is not processed either.
    QTest::newRow("protocolo 2 frames malformados")
        << p2 << QStringList{"[1.0]", "[1.0]", "[1.0]", "[1.0]", "[[2.0]", "[2.0]]",
                             "2.0.0", "2U.0",  "UU2",   "[abc]", "[1.0]"}
        << QStringList{"0 1 0", "0 1 0", "1 1 1", "1 1 1", "1 1 0", "1 1 0",
                       "1 1 0", "1 1 0", "1 1 0", "1 1 0", "1 1 1"};
    // Here the weight is first accepted at frame 3 and becomes stable only at frame 6.
    Layout p2repeticoes = p2;
    p2repeticoes.utilizaEstab = 0;
    p2repeticoes.verificacoes = 2;
    QTest::newRow("protocolo 2 estabilidade por repeticao")
        << p2repeticoes << QStringList{"4.0", "4.0", "4.0", "4.0", "4.0", "4.0"}
        << QStringList{"0 0 0", "0 0 0", "4 0 1", "4 0 1", "4 0 1", "4 1 1"};
}

// A single instance per row keeps state from frame to frame. The size check makes a row with
// mismatched lists fail plainly before the readings are compared.
void TestScaleFrameParser::frames() {
    QFETCH(Layout, layout);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, leituras);
    QCOMPARE(frames.size(), leituras.size());

    TBalanca balanca;
    Configura(balanca, layout);
    QStringList obtidas;
    for (const QString& frame : frames) {
        balanca.processarString(QVariant(frame));
        obtidas << Leitura(balanca);
    }
    QCOMPARE(obtidas, leituras);
}

// A new instance reads "0 0 0" with buffer size 0 and no stability character, which is the base
// that Configura and the direct setters build on.
void TestScaleFrameParser::novaInstanciaZerada() {
    TBalanca balanca;
    QCOMPARE(Leitura(balanca), QStringLiteral("0 0 0"));
    QCOMPARE(balanca.TamanhoBuffer(), qint16(0));
    QVERIFY(balanca.CaracterPesoEstavel().isEmpty());
    QCOMPARE(balanca.UltimaLeituraBalanca(), 0.0);
}

// Start character 2 marks where a frame begins. Input with no start character returns false and
// leaves resultado untouched. With TamanhoBuffer 0, 25 of the 30 characters after the start come
// out and the other 5 stay in StringSerial.
void TestScaleFrameParser::geraStringLeitura() {
    TBalanca balanca;
    balanca.SetCaracterInicioString(2);
    QString resultado = QStringLiteral("anterior");
    QVERIFY(!balanca.geraStringLeitura(QStringLiteral("ab"), resultado));
    QCOMPARE(resultado, QStringLiteral("anterior"));

    const QString trinta = QStringLiteral("0123456789ABCDEFGHIJabcdefghij");
    QVERIFY(balanca.geraStringLeitura(QChar(2) + trinta, resultado));
    QCOMPARE(resultado, trinta.left(25));
    QCOMPARE(balanca.StringSerial(), trinta.right(5));

    // A start character without a whole frame after it waits at the front of the buffer.
    balanca.SetTamanhoBuffer(5);
    // When the frame is incomplete, the call returns false and clears resultado, unlike the call
    // with no start character above.
    QVERIFY(!balanca.geraStringLeitura(QChar(2) + QStringLiteral("12"), resultado));
    QCOMPARE(resultado, QString());
    QCOMPARE(balanca.StringSerial(), QChar(2) + QStringLiteral("12"));
    // "345" completes the 5-character frame, and the "x" after it stays buffered for the next
    // call.
    QVERIFY(balanca.geraStringLeitura(QStringLiteral("345x"), resultado));
    QCOMPARE(resultado, QStringLiteral("12345"));
    QCOMPARE(balanca.StringSerial(), QStringLiteral("x"));
}

// Each chunk is 8 characters, such as "lixo000-", so 30 of them send 240 characters with no start
// character. After every call the buffer must hold at most TamanhoMaximoStringSerial characters,
// the newest ones.
void TestScaleFrameParser::geraStringLeituraSemInicioLimitaBuffer() {
    TBalanca balanca;
    balanca.SetCaracterInicioString(2);
    QString enviado;
    QString resultado = QStringLiteral("x");
    for (int i = 0; i < 30; ++i) {
        const QString pedaco = QStringLiteral("lixo%1-").arg(i, 3, 10, QLatin1Char('0'));
        enviado += pedaco;
        balanca.geraStringLeitura(pedaco, resultado);
        QVERIFY(balanca.StringSerial().size() <= TBalanca::TamanhoMaximoStringSerial);
    }
    // Calls that find no frame end with resultado empty, although it started as "x".
    QCOMPARE(resultado, QString());
    QCOMPARE(balanca.StringSerial(), enviado.right(TBalanca::TamanhoMaximoStringSerial));
}

void TestScaleFrameParser::geraStringLeituraFramesPartidos() {
    // A network scale streaming frames of 12 characters after STX, received in chunks of 7
    // characters that cut the frames anywhere; each frame is then parsed.
    TBalanca balanca;
    // Frames are 14 characters: STX, then 12 taken by TamanhoBuffer ("S 001000 kg "), then a CR.
    // The CR is left before the next STX and yields nothing. The weight at position 3, "001000"
    // with 3 decimals, prints "1".
    balanca.SetCaracterInicioString(2);
    balanca.SetTamanhoBuffer(12);
    balanca.SetPosicaoInicioPeso(3);
    balanca.SetTamanhoPeso(6);
    balanca.SetCasasDecimaisPeso(3);
    balanca.SetPosicaoCaracterEstabilizacao(1);
    balanca.SetCaracterPesoEstavel(QStringLiteral("S"));
    balanca.SetUtilizaEstabilizacaoBalanca(1);

    QString fluxo;
    for (const char* peso : {"001000", "001234", "012500"})
        fluxo += QChar(2) + QStringLiteral("S %1 kg \r").arg(QLatin1String(peso));
    QStringList pesos;
    QString quadro;
    // The 42-character stream goes in 6 chunks of 7, so frames are split across calls.
    for (qsizetype i = 0; i < fluxo.size(); i += 7) {
        // Cleared before each call so that an empty quadro, not a frame from an earlier call,
        // marks a call that completed no frame.
        quadro.clear();
        balanca.geraStringLeitura(fluxo.mid(i, 7), quadro);
        if (!quadro.isEmpty()) {
            balanca.processarString(QVariant(quadro));
            pesos << Leitura(balanca);
        }
    }
    QCOMPARE(pesos, (QStringList{"1 1 1", "1.234 1 1", "12.5 1 1"}));

    // Several frames in one chunk come out one per call.
    QStringList quadros;
    // The whole stream in one call returns only the first frame. Calls with empty input then
    // return the buffered frames one at a time, and the last CR stays in StringSerial because no
    // start character follows it.
    balanca.geraStringLeitura(fluxo, quadro);
    quadros << quadro;
    for (int i = 0; i < 2; ++i) {
        balanca.geraStringLeitura(QString(), quadro);
        quadros << quadro;
    }
    QCOMPARE(quadros, (QStringList{"S 001000 kg ", "S 001234 kg ", "S 012500 kg "}));
    QCOMPARE(balanca.StringSerial(), QStringLiteral("\r"));
}

void TestScaleFrameParser::textoParaNumero_data() {
    // ',' is the decimal separator here. Surrounding spaces, a sign and an exponent are accepted.
    // A point, a tab, an inner space, a bare or repeated comma, "inf" and an out-of-range exponent
    // are all rejected.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");
    QTest::newRow("inteiro") << "001234" << true << 1234.0;
    QTest::newRow("brancos e sinal") << "  -12,5  " << true << -12.5;
    QTest::newRow("mais") << "+7" << true << 7.0;
    QTest::newRow("expoente") << "1,5E3" << true << 1500.0;
    QTest::newRow("so virgula") << "," << false << 0.0;
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("duas virgulas") << "1,2,3" << false << 0.0;
    QTest::newRow("ponto") << "1.5" << false << 0.0;
    QTest::newRow("branco no meio") << "1 2" << false << 0.0;
    QTest::newRow("tabulacao") << "\t12" << false << 0.0;
    QTest::newRow("expoente sem digitos") << "1e" << false << 0.0;
    QTest::newRow("infinito") << "inf" << false << 0.0;
    QTest::newRow("estouro") << "1e99999" << false << 0.0;
}

void TestScaleFrameParser::textoParaNumero() {
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    // Preset to -99 so that each rejected text can be checked to leave the output untouched.
    long double lido = -99;
    QCOMPARE(TextoParaNumero(texto, QLatin1Char(','), lido), valido);
    QCOMPARE(double(lido), valido ? valor : -99.0);
}

void TestScaleFrameParser::textoParaReal() {
    // SomenteNumeros keeps digits only, dropping the sign and separators too.
    QCOMPARE(SomenteNumeros(QStringLiteral("a1b2-3,4 5")), QStringLiteral("12345"));
    QCOMPARE(TextoParaReal(QStringLiteral("0000123456"), -1), 123456.0);
    // Under the current settings '.' is skipped as a thousands mark and ',' is the decimal, so
    // "1.234,5" reads 1234.5. Text that is no number returns the default passed in, -1.
    QCOMPARE(TextoParaReal(QStringLiteral("1.234,5"), -1), 1234.5);
    QCOMPARE(TextoParaReal(QStringLiteral("12a"), -1), -1.0);

    // Settings are global, so they are swapped only around the one call and restored before
    // QCOMPARE. A failing comparison returns from the test, and the swapped settings must not
    // outlive it.
    const db::FormatSettings original = db::formatSettings();
    db::FormatSettings ponto = original;
    ponto.decimalSeparator = QLatin1Char('.');
    ponto.thousandSeparator = QLatin1Char(',');
    db::setFormatSettings(ponto);
    const double comPonto = TextoParaReal(QStringLiteral("0000123456"), -1);
    db::setFormatSettings(original);
    // With '.' as the decimal separator and ',' as thousands, even plain digits give back the
    // default -1.
    QCOMPARE(comPonto, -1.0);
}

// The tests create no QApplication; TBalanca and the helpers run without one.
QTEST_APPLESS_MAIN(TestScaleFrameParser)
#include "test_scale_frame_parser.moc"
