// label-preview as installers use it: a layout of a plant filled with the parameters given, or a
// ZPL file, drawn as PNG pictures; the plant is left as it was.

#include "plant_fixture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Holds the result of one label-preview run. A run that does not finish within 60 s gets code -1
// and the text "timed out" in place of its error output.
struct Run {
    int code;
    QString err;
};

// Runs label-preview with the offscreen Qt platform, so it can draw its pictures with no display
// attached. It waits up to 60 s for the program to end, then keeps the exit code and the standard
// error decoded as UTF-8.
Run labelPreview(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LABEL_PREVIEW), args);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Gives the SHA-256 of the file's contents. A file that cannot be opened gives an empty array, so
// two unreadable files compare equal.
QByteArray digest(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Something was drawn: a picture with dark and light pixels.
bool drawn(const QString& png) {
    // A missing or unreadable PNG gives a null image and counts as not drawn.
    const QImage image(png);
    if (image.isNull())
        return false;
    // Samples every fourth pixel in each direction. A gray level below 128 counts as dark and
    // anything else as light, so an all-white or all-black picture fails.
    bool dark = false, light = false;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            (qGray(image.pixel(x, y)) < 128 ? dark : light) = true;
    return dark && light;
}

} // namespace

class TestLabelPreview : public QObject {
    Q_OBJECT

private slots:
    void layoutsOfThePlant_data();
    void layoutsOfThePlant();
    void zplFile();
    void errors_data();
    void errors();
};

void TestLabelPreview::layoutsOfThePlant_data() {
    QTest::addColumn<QStringList>("args");
    // The box label takes numbers, texts and dates (DD/MM/YYYY); the error label's query reads
    // the production log's row.
    QStringList caixa{"--layout", "1"};
    // Each NAME=VALUE pair goes in as its own --param argument.
    for (const char* p :
         {"PESO_LIQUIDO=19.54", "PESO_BRUTO=20.34", "TARA_CAIXA=0.8", "QUANTIDADE=12",
          "NUMERO_CAIXA=00000900001", "EMPRESA=1", "ID_IDIOMA=1", "CODIGO_PRODUTO=1234",
          "DATA_PRODUCAO=15/12/2026", "DATA_VALIDADE=15/03/2027"})
        caixa << QStringLiteral("--param") << QString::fromLatin1(p);
    QTest::newRow("box label") << caixa;
    // Uses the same parameters as the row above, drawn at 300 dpi instead.
    QTest::newRow("box label, 300 dpi") << caixa + QStringList{"--dpi", "300"};
    QTest::newRow("error label") << QStringList{"--layout", "3", "--param", "NUMERO_CAIXA=900"};
}

void TestLabelPreview::layoutsOfThePlant() {
    QFETCH(QStringList, args);
    PlantFixture plant(true);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("label.png"));
    // Hashes the plant before the run; the comparison at the end requires the database to be
    // byte-for-byte unchanged afterwards.
    const QByteArray before = digest(plant.path());
    const Run run = labelPreview(
        QStringList{QStringLiteral("--db"), plant.path(), QStringLiteral("--out"), png} + args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY(drawn(png));
    QCOMPARE(digest(plant.path()), before);
}

void TestLabelPreview::zplFile() {
    QTemporaryDir dir;
    QFile zpl(dir.filePath(QStringLiteral("two.zpl")));
    QVERIFY(zpl.open(QIODevice::WriteOnly));
    // Writes two ^XA…^XZ labels, each ending in CR LF. The first goes to the --out name and the
    // second to the same name with a "_2" suffix.
    zpl.write("^XA^FO50,50^A0N,60,60^FDCAIXA 1^FS^XZ\r\n^XA^FO50,50^GB200,100,8^FS^XZ\r\n");
    zpl.close();
    const QString png = dir.filePath(QStringLiteral("label.png"));
    const Run run = labelPreview({zpl.fileName(), QStringLiteral("--out"), png});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY(drawn(png));
    QVERIFY(drawn(dir.filePath(QStringLiteral("label_2.png"))));
}

void TestLabelPreview::errors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // A missing --out gives exit 2 with the usage text. The other rows fail later, with exit 1.
    QTest::newRow("no output") << QStringList{"--layout", "1"} << 2 << "Usage:";
    QTest::newRow("unknown layout")
        << QStringList{"--layout", "77", "--out", "x.png"} << 1 << "label-preview: ";
    QTest::newRow("parameter without value")
        << QStringList{"--layout", "3", "--param", "NUMERO_CAIXA", "--out", "x.png"} << 1
        << "--param expects NAME=VALUE";
}

void TestLabelPreview::errors() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    PlantFixture plant(true);
    QTemporaryDir dir;
    // Runs from the temporary directory, so the relative x.png would land there. The last check
    // then shows that a failed run writes no picture.
    QDir::setCurrent(dir.path());
    const Run run = labelPreview(QStringList{QStringLiteral("--db"), plant.path()} + args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.png"))));
}

QTEST_GUILESS_MAIN(TestLabelPreview)
#include "test_label_preview.moc"
