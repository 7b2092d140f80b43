// The ZPL preview: label size and resolution, text and boxes drawn where the commands put them,
// and barcodes that a decoder reads back.

#include "labels/zpl_preview.h"
#include "required_tool.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Tests RenderizaEtiquetasZpl, which turns a ZPL byte stream into one QImage per ^XA…^XZ label,
// sized from ^PW and ^LL. The cases cover the label count and sizes, a ^GB box placed at label
// home plus field origin, barcodes read back by the external zbarimg tool, and malformed or
// extreme commands. Those last commands only need to produce non-null images. The resolution
// argument is optional; the box, barcode and robustness cases leave it out, and only the size
// cases pass 203 or 300.
class TestZplPreview : public QObject {
    Q_OBJECT

private slots:
    void oneImagePerLabelAtItsSize_data();
    void oneImagePerLabelAtItsSize();
    void boxDrawnAtItsOrigin();
    void barcodesScan_data();
    void barcodesScan();
    void anyTextIsDrawnWithoutFailing_data();
    void anyTextIsDrawnWithoutFailing();
};

void TestZplPreview::oneImagePerLabelAtItsSize_data() {
    QTest::addColumn<QByteArray>("zpl");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QList<QSize>>("tamanhos");
    // Commands outside ^XA…^XZ produce no image.
    QTest::newRow("no label") << QByteArray("^FO10,10^FDX^FS") << 203 << QList<QSize>{};
    // Widths and heights in dots become the image size directly. Each ^XA…^XZ pair gives one
    // image, in order.
    QTest::newRow("two labels") << QByteArray("^XA^PW400^LL200^XZ\r\n^XA^PW300^LL100^XZ") << 203
                                << QList<QSize>{{400, 200}, {300, 100}};
    // Command letters are accepted in lower case too.
    QTest::newRow("lower-case commands")
        << QByteArray("^xa^pw120^ll80^xz") << 300 << QList<QSize>{{120, 80}};
}

void TestZplPreview::oneImagePerLabelAtItsSize() {
    QFETCH(QByteArray, zpl);
    QFETCH(int, dpi);
    QFETCH(QList<QSize>, tamanhos);
    const QList<QImage> imagens = RenderizaEtiquetasZpl(zpl, dpi);
    QList<QSize> obtidos;
    for (const QImage& i : imagens)
        obtidos << i.size();
    QCOMPARE(obtidos, tamanhos);
}

void TestZplPreview::boxDrawnAtItsOrigin() {
    // A thickness of 40, equal to the box height, makes the box solid black.
    const QList<QImage> imagens =
        RenderizaEtiquetasZpl("^XA^PW200^LL200^LH10,10^FO20,30^GB50,40,40^FS^XZ");
    QCOMPARE(imagens.size(), 1);
    const QImage& i = imagens[0];
    // Label home plus field origin: the box fills (30,40)-(80,80).
    QCOMPARE(qGray(i.pixel(35, 45)), 0);
    QCOMPARE(qGray(i.pixel(78, 78)), 0);
    // Points just left of, right of and above the box stay white.
    QCOMPARE(qGray(i.pixel(25, 45)), 255);
    QCOMPARE(qGray(i.pixel(85, 45)), 255);
    QCOMPARE(qGray(i.pixel(35, 35)), 255);
}

void TestZplPreview::barcodesScan_data() {
    QTest::addColumn<QByteArray>("zpl");
    QTest::addColumn<QString>("lido");
    QTest::newRow("code 128") << QByteArray("^XA^PW800^LL300^FO40,40^BY3^BCN,150,Y,N,N"
                                            "^FD001234019540000123^FS^XZ")
                              << QStringLiteral("CODE-128:001234019540000123");
    // The EAN-13 data has twelve digits. The reading carries a thirteenth, the check digit, which
    // the renderer adds.
    QTest::newRow("ean-13") << QByteArray("^XA^PW600^LL300^FO60,40^BY3^BEN,150,Y,N"
                                          "^FD789123456789^FS^XZ")
                            << QStringLiteral("EAN-13:7891234567895");
}

void TestZplPreview::barcodesScan() {
    QFETCH(QByteArray, zpl);
    QFETCH(QString, lido);
    // The decoding step needs the zbarimg program from zbar-tools.
    PA_REQUIRE_PROGRAM("zbarimg", "zbar-tools");
    const QList<QImage> imagens = RenderizaEtiquetasZpl(zpl);
    QCOMPARE(imagens.size(), 1);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("etiqueta.png"));
    QVERIFY(imagens[0].save(arquivo, "PNG"));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), arquivo});
    // Waits up to 30 seconds for the decoder to finish.
    QVERIFY(zbar.waitForFinished(30000));
    // With --quiet, the output is only the TYPE:data line that is compared.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), lido);
}

void TestZplPreview::anyTextIsDrawnWithoutFailing_data() {
    QTest::addColumn<QByteArray>("zpl");
    QTest::newRow("unknown commands") << QByteArray("^XA^ZZ9^QQ^FO^FS^XZ");
    // Extreme sizes and offsets must not stop rendering.
    QTest::newRow("huge sizes") << QByteArray("^XA^PW999999^LL999999^FO99999,99999^A0N,99999,"
                                              "99999^FDX^FS^GB99999,99999,99999^FS^XZ");
    // The field and the label are never closed, by ^FS or ^XZ.
    QTest::newRow("unterminated") << QByteArray("^XA^FO10,10^A0N,30,30^FDPEÇAS");
    // Negative sizes, origins and box dimensions.
    QTest::newRow("negative") << QByteArray("^XA^PW-5^LL-5^FO-10,-10^GB-5,-5,-5^FS^XZ");
}

void TestZplPreview::anyTextIsDrawnWithoutFailing() {
    QFETCH(QByteArray, zpl);
    const QList<QImage> imagens = RenderizaEtiquetasZpl(zpl);
    // Only non-null images are required; the number of images may be zero.
    for (const QImage& i : imagens)
        QVERIFY(!i.isNull());
}

QTEST_MAIN(TestZplPreview)
#include "test_zpl_preview.moc"
