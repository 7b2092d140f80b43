// The output channels of a label text: a file or device, the text channel of the current
// printer, a network label printer, the preview folder and the spooler (a CUPS scheduler of the
// test with raw queues).

#include "common/app_error.h"
#include "cups_server.h"
#include "label_printer_listener.h"
#include "labels/printer_output.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// `dir` is shared by every slot. The CUPS scheduler is started once, and only where it is
// available.
class TestPrinterOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileReceivesUtf8WithLineEnd();
    void blankTextIsNotSent_data();
    void blankTextIsNotSent();
    void portThatCannotBeOpened_data();
    void portThatCannotBeOpened();
    void tsprnInLowerCaseIsAFile();
    void tsprnPrintsLinesOnTheCurrentPrinter();
    void networkPrinterReceivesTheLabel();
    void previewFolderNumbersEachLabel();
    void spoolerRawJob();

private:
    // Returns an empty array for a missing file, so comparing with an empty result also covers
    // "never created".
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A loopback port nobody listens on.
    static quint16 ClosedPort() {
        // Binds a free loopback port and returns its number. The server closes when it is
        // destroyed at return, so no one listens on that port.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }
    QTemporaryDir dir;
    // Spooler slots skip through PA_REQUIRE_CUPS when the scheduler did not start.
    TestCupsServer cups;
};

void TestPrinterOutput::initTestCase() {
    if (TestCupsServer::Available())
        QVERIFY2(cups.Start(), qPrintable(cups.Error()));
}

// The first text is longer, so a leftover tail would show if the file were appended to or not
// truncated.
void TestPrinterOutput::fileReceivesUtf8WithLineEnd() {
    const QString port = dir.filePath(QStringLiteral("lp0"));
    EnviaImpressora(QStringLiteral("^XA^FDLONGER FIRST^FS^XZ"), port);
    EnviaImpressora(QStringLiteral("^XA^FDPEÇAS^FS^XZ"), port);
    // Each label replaces the last: the port is created or truncated.
    QCOMPARE(ReadAll(port), QByteArray("^XA^FDPE\xc3\x87"
                                       "AS^FS^XZ\r\n"));
}

void TestPrinterOutput::blankTextIsNotSent_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks and line ends") << QStringLiteral("  \r\n\t ");
}

void TestPrinterOutput::blankTextIsNotSent() {
    QFETCH(QString, text);
    const QString port = dir.filePath(QStringLiteral("blank"));
    EnviaImpressora(text, port);
    // Blank text creates no file at all.
    QVERIFY(!QFile::exists(port));
    // Not even a port that cannot be opened is tried.
    EnviaImpressora(text, QStringLiteral("/no/such/folder/lp0"));
}

void TestPrinterOutput::portThatCannotBeOpened_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("missing folder") << QStringLiteral("/no/such/folder/lp0");
    // A directory path cannot be opened as a port.
    QTest::newRow("a folder") << QDir::tempPath();
    QTest::newRow("tcp without listener") << QStringLiteral("tcp://127.0.0.1:%1").arg(ClosedPort());
    // A tcp port with an empty host.
    QTest::newRow("tcp without host") << QStringLiteral("tcp://:9100");
}

void TestPrinterOutput::portThatCannotBeOpened() {
    QFETCH(QString, port);
    try {
        EnviaImpressora(QStringLiteral("^XA^XZ"), port);
        // Reached only if EnviaImpressora returns without throwing.
        QFAIL("no error");
    } catch (const AppError& e) {
        // The message repeats the port exactly as it was given.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Problemas ao abrir conexão com a porta ") + port +
                     QStringLiteral(" da impressora !"));
    }
}

void TestPrinterOutput::tsprnInLowerCaseIsAFile() {
    const QString before = QDir::currentPath();
    // The current directory is switched so the file named "tsprn" lands in the temporary folder.
    // It is restored before any check can fail.
    QDir::setCurrent(dir.path());
    bool called = false;
    InstalaCanalTextoImpressora([&](const QString&, const QStringList&) { called = true; });
    EnviaImpressora(QStringLiteral("LINHA"), QStringLiteral("tsprn"));
    // An empty function uninstalls the channel, so later slots see none.
    InstalaCanalTextoImpressora({});
    QDir::setCurrent(before);
    QVERIFY(!called);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("tsprn"))), QByteArray("LINHA\r\n"));
}

void TestPrinterOutput::tsprnPrintsLinesOnTheCurrentPrinter() {
    // Without a text channel the port cannot be opened.
    QVERIFY_THROWS_EXCEPTION(AppError,
                             EnviaImpressora(QStringLiteral("X"), QStringLiteral("TSPRN")));
    QStringList received;
    InstalaCanalTextoImpressora(
        [&](const QString&, const QStringList& linhas) { received = linhas; });
    // The channel receives the text split at CR LF, without the line ends.
    EnviaImpressora(QStringLiteral("PRIMEIRA\r\nSEGUNDA"), QStringLiteral("TSPRN"));
    InstalaCanalTextoImpressora({});
    QCOMPARE(received, QStringList({QStringLiteral("PRIMEIRA"), QStringLiteral("SEGUNDA")}));
}

void TestPrinterOutput::networkPrinterReceivesTheLabel() {
    LabelPrinterListener printer;
    EnviaImpressora(QStringLiteral("^XA^FDUM^FS^XZ"), printer.url());
    // The port URL in upper case still reaches the same listener.
    EnviaImpressora(QStringLiteral("^XA^FDDOIS^FS^XZ"), printer.url().toUpper());
    const QList<QByteArray> jobs = printer.WaitForJobs(2);
    QCOMPARE(jobs, QList<QByteArray>({"^XA^FDUM^FS^XZ\r\n", "^XA^FDDOIS^FS^XZ\r\n"}));
}

void TestPrinterOutput::previewFolderNumbersEachLabel() {
    // The nested folder does not exist yet, so the preview port must create it.
    const QString folder = dir.filePath(QStringLiteral("previa/nova"));
    const QString port = QStringLiteral("png:") + folder;
    EnviaImpressora(QStringLiteral("^XA^PW200^LL100^FO10,10^A0N,30,30^FDUM^FS^XZ"), port);
    EnviaImpressora(QStringLiteral("^XA^PW200^LL100^FO10,10^A0N,30,30^FDDOIS^FS^XZ"), port);
    const QDir d(folder);
    // Each label gets a six-digit number, with a .png picture and a .zpl copy.
    QCOMPARE(d.entryList(QDir::Files, QDir::Name),
             QStringList(
                 {QStringLiteral("etiqueta_000001.png"), QStringLiteral("etiqueta_000001.zpl"),
                  QStringLiteral("etiqueta_000002.png"), QStringLiteral("etiqueta_000002.zpl")}));
    QCOMPARE(ReadAll(d.filePath(QStringLiteral("etiqueta_000002.zpl"))),
             QByteArray("^XA^PW200^LL100^FO10,10^A0N,30,30^FDDOIS^FS^XZ\r\n"));
    const QImage png(d.filePath(QStringLiteral("etiqueta_000001.png")));
    // The picture takes its size from ^PW200 and ^LL100 in the label.
    QCOMPARE(png.size(), QSize(200, 100));
}

void TestPrinterOutput::spoolerRawJob() {
    PA_REQUIRE_CUPS(cups);
    const QString office = cups.AddRawQueue(QStringLiteral("Escritorio"));
    const QString zebra = cups.AddRawQueue(QStringLiteral("Zebra_GENERIC_Text"));
    // The default queue is what ImpressoraAtual reports before any job.
    cups.SetDefault(QStringLiteral("Escritorio"));
    QCOMPARE(ImpressoraAtual(), QStringLiteral("Escritorio"));

    // "generic" in any letter case goes to the first printer whose name holds "Generic", which
    // stays the current printer; the job carries no line end.
    EnviaImpressora(QStringLiteral("^XA^FDÇ^FS^XZ"), QStringLiteral("generic"));
    // The raw queue's file holds the UTF-8 text as sent, without CR LF.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(zebra), QByteArray("^XA^FD\xc3\x87^FS^XZ"), 15000);
    QCOMPARE(ImpressoraAtual(), QStringLiteral("Zebra_GENERIC_Text"));

    // No printer matches: the job goes to the current printer, and nothing is reported.
    ImprimeSpoolRaw(QStringLiteral("Inexistente"), QStringLiteral("SEGUNDO"));
    // The second job is appended to the same queue file, and the other queue stays empty.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(zebra), QByteArray("^XA^FD\xc3\x87^FS^XZSEGUNDO"), 15000);
    QCOMPARE(ReadAll(office), QByteArray());
}

QTEST_MAIN(TestPrinterOutput)
#include "test_printer_output.moc"
