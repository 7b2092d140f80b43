// The reading text and the suppliers' messages, taken apart and put together.

#include "acquisition/reading_text.h"

#include <QtTest>

using namespace TextoLeitura;

// Each case feeds a supplier message or a reading to the parser and checks the pieces or the
// rebuilt text; failures are expected as std::invalid_argument or as an error code.
class TestReadingText : public QObject {
    Q_OBJECT

private slots:
    void aplipack_data();
    void aplipack();
    void aplipackWeightThatIsNoNumber();
    void torfresmaFailures_data();
    void torfresmaFailures();
    void readingFields_data();
    void readingFields();
    void numbers_data();
    void numbers();
    void zeros();
};

void TestReadingText::aplipack_data() {
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("preEtiqueta");
    QTest::addColumn<QString>("idAlfa");
    QTest::addColumn<QString>("leitura");
    // Seven id characters follow the two leading ones, then product digits, a piece count and a
    // weight in kilograms: 001234 becomes 000001234, pre-label 55 is padded to ten digits, 012
    // follows R1, and 12.34 kg becomes 12340 g.
    QTest::newRow("whole example") << "xxA12B34Cx001234012x12.34"
                                   << "55"
                                   << "A12B34C"
                                   << "0000012340000000055R1012%12340g";
    // 1.2345 kg is 1234.5 g; the reading keeps 1234, so the fraction of a gram is dropped, not
    // rounded up.
    QTest::newRow("grams not whole") << "xxA12B34Cx001234012x1.2345"
                                     << "7"
                                     << "A12B34C"
                                     << "0000012340000000007R1012%1234g";
    // 0.5 kg gives 500 g, and a three-digit pre-label is still padded to ten digits.
    QTest::newRow("short weight") << "xxZZZZZZZx000042001x0.5"
                                  << "123"
                                  << "ZZZZZZZ"
                                  << "0000000420000000123R1001%500g";
}

void TestReadingText::aplipack() {
    QFETCH(QString, mensagem);
    QFETCH(QString, preEtiqueta);
    QFETCH(QString, idAlfa);
    QFETCH(QString, leitura);
    const MensagemAplipack m = DesmontaAplipack(mensagem);
    QVERIFY(!m.naoLido);
    QCOMPARE(m.idAlfa, idAlfa);
    QCOMPARE(MontaLeituraAplipack(m, preEtiqueta), leitura);
}

// "NO LEIDO" anywhere; a weight that is there but is no number fails the cycle; no weight at
// all leaves the grams empty (ERROR_0002 for the caller).
void TestReadingText::aplipackWeightThatIsNoNumber() {
    QVERIFY(DesmontaAplipack(QStringLiteral("xx NO LEIDO xx")).naoLido);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             DesmontaAplipack(QStringLiteral("xxA12B34Cx001234012x1e+05")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             DesmontaAplipack(QStringLiteral("xxA12B34Cx001234012xab.cd")));
    QVERIFY(DesmontaAplipack(QStringLiteral("xxA12B34Cx001234012")).gramas.isEmpty());
    // Parsing accepts product digits that are letters; only building the reading turns them into a
    // number and fails.
    const MensagemAplipack m = DesmontaAplipack(QStringLiteral("xxA12B34CxABCDEF012x12.34"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MontaLeituraAplipack(m, QStringLiteral("1")));
}

void TestReadingText::torfresmaFailures_data() {
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("codigo");
    // Each of ERRO1 to ERRO4 maps to its own code, and the marker may sit anywhere in the message.
    QTest::newRow("ERRO1") << "ERRO1" << int(ERROR_0024);
    QTest::newRow("ERRO2 inside") << "xxERRO2yy" << int(ERROR_0025);
    QTest::newRow("ERRO3") << "ERRO3" << int(ERROR_0026);
    QTest::newRow("ERRO4") << "0000012340000000055ERRO4" << int(ERROR_0027);
    // With two markers, the one checked first decides, not the one nearer the start: ERRO4 comes
    // first in the text but ERRO1 wins.
    QTest::newRow("first listed wins") << "ERRO4ERRO1" << int(ERROR_0024);
    // A normal reading and a marker in lower case both give 0, no failure.
    QTest::newRow("reading") << "0000012340000000055R1x12%5000g" << 0;
    QTest::newRow("lower case") << "erro1" << 0;
}

void TestReadingText::torfresmaFailures() {
    QFETCH(QString, mensagem);
    QFETCH(int, codigo);
    QCOMPARE(int(ErroTorfresma(mensagem)), codigo);
}

void TestReadingText::readingFields_data() {
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QStringList>("campos");
    // The reading splits into a nine-digit product code, a ten-digit box number, the pieces before
    // the % and the grams between % and g.
    QTest::newRow("whole") << "0000012340000000055R1x12%5000g"
                           << QStringList{"000001234", "0000000055", "12", "5000"};
    QTest::newRow("decimal grams") << "0000012340000000055R1x12%12340,5g"
                                   << QStringList{"000001234", "0000000055", "12", "12340,5"};
    // Only the first g is removed from the weight, so 1g2g leaves 12g.
    QTest::newRow("only the first g goes")
        << "0000012340000000055R1x12%1g2g" << QStringList{"000001234", "0000000055", "12", "12g"};
    // A reading too short for its fields yields what is there and empty strings for the rest, with
    // no exception.
    QTest::newRow("short") << "00000" << QStringList{"00000", "", "", ""};
}

void TestReadingText::readingFields() {
    QFETCH(QString, leitura);
    QFETCH(QStringList, campos);
    const Campos c = Desmonta(leitura);
    QCOMPARE((QStringList{c.codigoProduto, c.numeroCaixa, c.pecas, c.peso}), campos);
}

void TestReadingText::numbers_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<double>("valor");
    QTest::newRow("digits") << "000001234" << true << 1234.0;
    // Comma and point both serve as the decimal mark, and surrounding blanks are ignored.
    QTest::newRow("comma") << "12,34" << true << 12.34;
    QTest::newRow("point") << "12.34" << true << 12.34;
    QTest::newRow("blanks") << " 12 " << true << 12.0;
    QTest::newRow("empty") << "" << false << 0.0;
    // Forms a general floating-point parser would take, such as an exponent or infinity, are
    // refused with std::invalid_argument.
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
}

void TestReadingText::numbers() {
    QFETCH(QString, texto);
    QFETCH(bool, numero);
    QFETCH(double, valor);
    if (numero)
        QCOMPARE(Numero(texto), valor);
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Numero(texto));
}

void TestReadingText::zeros() {
    QCOMPARE(CompletaZeros(QStringLiteral("55"), 10), QStringLiteral("0000000055"));
    // A text already longer than the width comes back unchanged, not cut; a null string becomes
    // all zeros.
    QCOMPARE(CompletaZeros(QStringLiteral("12345678901"), 10), QStringLiteral("12345678901"));
    QCOMPARE(CompletaZeros(QString(), 3), QStringLiteral("000"));
    // NumeroCurto writes a comma as the decimal mark, with no trailing zeros here.
    QCOMPARE(NumeroCurto(12340.5), QStringLiteral("12340,5"));
}

QTEST_APPLESS_MAIN(TestReadingText)
#include "test_reading_text.moc"
