// Every kind of line end to end, as a plant runs it: erp-host loads the plug-in on a demo plant,
// starts automation on the line (--start) and line-sim plays the line's equipment on loopback or
// pseudo-terminals. Checked: the boxes registered, the production log's rows, the answers on the
// wire, the labels printed (to a preview folder, a file, a network label printer and a raw queue
// of a CUPS scheduler of the test; ZPL layouts and the record layout of product 3001), and a
// clean end on SIGTERM.

#include "cups_server.h"
#include "label_printer_listener.h"
#include "line_plant.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString& Ok = RespostaOk;

// A box label of the demo layout, filled: no placeholder left, and the box's number.
bool EtiquetaDaCaixa(const QString& etiqueta, const QString& numeroCaixa) {
    return etiqueta.startsWith(QLatin1String("^XA")) && !etiqueta.contains(QLatin1String("<<")) &&
           etiqueta.contains(QStringLiteral("^FDCAIXA: ") + numeroCaixa + QStringLiteral("^FS")) &&
           etiqueta.contains(QStringLiteral("PESO LÍQUIDO: "));
}

} // namespace

class TestLinesE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void torfresma();
    void aplipack();
    void asuan();
    void serial();
    void recordLayoutLabel();
    void stopAndRestartMidStream();
    void twoLinesOneDatabase();

private:
    TestCupsServer cups;
};

void TestLinesE2E::initTestCase() {
    // The hosts reach it through CUPS_SERVER, which they inherit.
    if (TestCupsServer::Available())
        QVERIFY2(cups.Start(), qPrintable(cups.Error()));
}

// The supplier connects to the console and is answered for every reading; the same box twice
// is taken once; failures of its equipment and refused boxes are answered "400: ".
void TestLinesE2E::torfresma() {
    Planta planta;
    const quint16 porta = planta.PortaTorfresma();
    planta.PortaImpressora(QStringLiteral("png:") + planta.Pasta() + QStringLiteral("/etiquetas"));
    auto host = planta.Host(1);
    const QString leituras = planta.Leituras("0000012340000100001R1x10%20800g\n"
                                             "0000012340000100001R1x10%20800g\n"
                                             "ERRO3\n"
                                             "0000012340000999999R1x10%20800g\n"
                                             "0000012340000100092R1x10%20800g\n"
                                             "0000012340000100002R1x10%14000g\n");
    Programa sim(QStringLiteral(LINE_SIM),
                 {"torfresma", "--port", QString::number(porta), "--readings", leituras,
                  "--interval", "50", "--answer-timeout", "3000", "--connect-timeout", "20000"});
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));

    const QStringList respostas = sim.Linhas(QStringLiteral("answer: "));
    QCOMPARE(respostas,
             (QStringList{Ok + "\t0000012340000100001R1x10%20800g",
                          "400: ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma\tERRO3",
                          "400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"
                          "\t0000012340000999999R1x10%20800g",
                          "400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já "
                          "utilizada)\t0000012340000100092R1x10%20800g",
                          "400: ERROR_0008: Peso abaixo do permitido"
                          "\t0000012340000100002R1x10%14000g"}));
    QCOMPARE(sim.Linhas(QStringLiteral("no answer: ")),
             QStringList{"0000012340000100001R1x10%20800g"});
    QCOMPARE(planta.Log(1),
             (QStringList{"100001|Gerado Lote Entrada|0000012340000100001R1x10%20800g",
                          "-|ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma|ERRO3",
                          "-|ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)|"
                          "0000012340000999999R1x10%20800g",
                          "100092|ERROR_0005: Código com etiqueta de caixa gerada (Caixa já "
                          "utilizada)|0000012340000100092R1x10%20800g",
                          "100002|ERROR_0008: Peso abaixo do permitido|"
                          "0000012340000100002R1x10%14000g"}));
    QCOMPARE(planta
                 .Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(peso) FROM "
                                       "korva_pcp.lote_entrada WHERE id_linha_producao = 1 AND "
                                       "id_lote_entrada <> 900"))
                 .toString(),
             QStringLiteral("1/20"));
    // The box's label, then an error label for each refused reading, numbered with its log key;
    // each as a picture with its ZPL beside it.
    const QStringList caixas = planta.Caixas(1);
    const QStringList chaves = planta.ChavesDeErro(1);
    QCOMPARE(chaves.size(), 4);
    const QDir etiquetas(planta.Pasta() + QStringLiteral("/etiquetas"));
    QCOMPARE(etiquetas.entryList({QStringLiteral("*.png")}).size(), 5);
    const auto zpl = [&](int n) {
        return QString::fromUtf8(planta.Arquivo(
            QStringLiteral("etiquetas/etiqueta_%1.zpl").arg(n, 6, 10, QLatin1Char('0'))));
    };
    QVERIFY2(EtiquetaDaCaixa(zpl(1), caixas.value(0)), qPrintable(zpl(1)));
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(
            zpl(i + 2).contains(QStringLiteral("^FDREGISTRO: ") + chaves[i] + QLatin1Char(' ')),
            qPrintable(zpl(i + 2)));
        QVERIFY2(zpl(i + 2).contains(QStringLiteral("CAIXA REJEITADA")), qPrintable(zpl(i + 2)));
    }
}

// We connect to the supplier's server; its messages name the pre-label by its alphanumeric
// identifier; "NO LEIDO" is refused once and not processed again while it stays.
void TestLinesE2E::aplipack() {
    Planta planta;
    const quint16 porta = planta.PortaAplipack();
    LabelPrinterListener impressora;
    planta.PortaImpressora(impressora.url());
    const QString leituras = planta.Leituras("APK0011 1234 10 20800\n"
                                             "APK0012 1234 10 14000\n");
    // The supplier's server is up before the console connects to it.
    Programa sim(QStringLiteral(LINE_SIM), {"aplipack", "--port", QString::number(porta),
                                            "--readings", leituras, "--interval", "1500", "--count",
                                            "3", "--fault-every", "3", "--faults", "no-read"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.Saida().contains(QLatin1String("listening")), 10000);
    auto host = planta.Host(2);
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    // The last message is processed once the host has read it.
    QTRY_COMPARE_WITH_TIMEOUT(planta.Log(2).size(), 3, 15000);
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));
    QCOMPARE(planta.Log(2),
             (QStringList{"100011|Gerado Lote Entrada|0000012340000100011R1010%20800g",
                          "100012|ERROR_0008: Peso abaixo do permitido|"
                          "0000012340000100012R1010%14000g",
                          "-|ERROR_0023: Não leitura de pré-etiqueta na Aplipack|"}));
    // The box's label on the network label printer; this line prints no error labels.
    const QList<QByteArray> jobs = impressora.WaitForJobs(1);
    QCOMPARE(jobs.size(), 1);
    QVERIFY2(EtiquetaDaCaixa(QString::fromUtf8(jobs[0]), planta.Caixas(2).value(0)),
             jobs[0].constData());
}

// The PLC places the reading in its data registers and raises DTR; the system takes it, writes
// DTR and DSR back and registers the box.
void TestLinesE2E::asuan() {
    Planta planta;
    const quint16 porta = PortaLivre();
    planta.Exec(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = "
                               "'modbus-tcp://127.0.0.1:%1' WHERE estacao = 'DEMO-ESTACAO'")
                    .arg(porta));
    PA_REQUIRE_CUPS(cups);
    const QString fila = cups.AddRawQueue(QStringLiteral("Zebra_Generic_Asuan"));
    planta.PortaImpressora(QStringLiteral("GENERIC"));
    const QString leituras = planta.Leituras("100021 1234 10 20800\n"
                                             "100022 1234 10 20800\n");
    Programa sim(QStringLiteral(LINE_SIM), {"asuan", "--port", QString::number(porta), "--readings",
                                            leituras, "--interval", "100"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.Saida().contains(QLatin1String("listening")), 10000);
    auto host = planta.Host(3);
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    // The PLC is gone once the simulator ends: the line logs that outage once.
    QTRY_COMPARE_WITH_TIMEOUT(planta.Log(3).size(), 3, 15000);
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));
    QCOMPARE(sim.Linhas(QStringLiteral("taken: ")).size(), 2);
    const QStringList log = planta.Log(3);
    QCOMPARE(log.mid(0, 2),
             (QStringList{"100021|Gerado Lote Entrada|0000012340000100021R1010%20800g",
                          "100022|Gerado Lote Entrada|0000012340000100022R1010%20800g"}));
    QVERIFY2(log.at(2).startsWith(QStringLiteral("-|ERROR_9996: ")), qPrintable(log.at(2)));
    QCOMPARE(log.size(), 3);
    // Both labels as raw jobs of the queue, one after the other.
    const QStringList caixas = planta.Caixas(3);
    QCOMPARE(caixas.size(), 2);
    const auto lidos = [&fila] {
        QFile f(fila);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(lidos().count(QLatin1String("^XZ")) == 2, qPrintable(cups.Log()),
                              15000);
    const QStringList jobs = lidos().split(QStringLiteral("^XZ"), Qt::SkipEmptyParts);
    QVERIFY2(EtiquetaDaCaixa(jobs.value(0) + QStringLiteral("^XZ"), caixas[0]),
             qPrintable(jobs.value(0)));
    QVERIFY2(EtiquetaDaCaixa(jobs.value(1).trimmed() + QStringLiteral("^XZ"), caixas[1]),
             qPrintable(jobs.value(1)));
}

// The reader sends the barcode, the scale streams the box's weight until the line's weighing
// time-out; a barcode of the wrong length is refused with the barcode in the message. The first
// box comes some seconds after the console starts, and the box stays on the scale well past the
// weighing time-out, so that a slow start (sanitizer builds) loses nothing.
void TestLinesE2E::serial() {
    Planta planta;
    planta.Exec(QStringLiteral(
        "UPDATE korva_pcp.linha_producao SET timeout_pesagem = 1500 WHERE id_linha_producao = 4"));
    planta.PortaImpressora(planta.Pasta() + QStringLiteral("/lp0"));
    const QString leituras = planta.Leituras("100036 1234 10 20800\n"
                                             "100037 1234 10 20800\n"
                                             "100038 1234 10 20800\n");
    Programa sim(QStringLiteral(LINE_SIM),
                 {"serial", "--link-prefix", planta.Pasta() + QStringLiteral("/ttyS"), "--readings",
                  leituras, "--interval", "5000", "--weigh-ms", "4000", "--count", "3",
                  "--fault-every", "2", "--faults", "malformed"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.Saida().contains(QLatin1String("reader: ")), 10000);
    auto host = planta.Host(4);
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    QTRY_COMPARE_WITH_TIMEOUT(planta.Log(4).size(), 3, 15000);
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));
    const QStringList log = planta.Log(4);
    QCOMPARE(log.at(0),
             QStringLiteral("100036|Gerado Lote Entrada|0000012340000100036R1010%20800g"));
    QVERIFY2(log.at(1).startsWith(QStringLiteral(
                 "-|ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres "
                 "permitidos.: ")),
             qPrintable(log.at(1)));
    QVERIFY(log.at(1).endsWith(QStringLiteral("|00000000000000000000000000000g")));
    QCOMPARE(log.at(2),
             QStringLiteral("100038|Gerado Lote Entrada|0000012340000100038R1010%20800g"));
    // The port is a file: it holds the last label, the second box's.
    const QString ultima = QString::fromUtf8(planta.Arquivo(QStringLiteral("lp0")));
    QVERIFY2(EtiquetaDaCaixa(ultima, planta.Caixas(4).value(1)), qPrintable(ultima));
    QVERIFY(ultima.endsWith(QLatin1String("^XZ\r\n")));
}

// A box of product 3001, whose label is a record layout, on the serial line: the layout's lines
// reach the preview folder as one ZPL text in Windows-1252, drawn as a picture.
void TestLinesE2E::recordLayoutLabel() {
    Planta planta;
    planta.Exec(QStringLiteral(
        "UPDATE korva_pcp.linha_producao SET timeout_pesagem = 1500 WHERE id_linha_producao = 4"));
    planta.PortaImpressora(QStringLiteral("png:") + planta.Pasta() + QStringLiteral("/etiquetas"));
    const QString leituras = planta.Leituras("100031 3001 10 15000\n");
    Programa sim(QStringLiteral(LINE_SIM),
                 {"serial", "--link-prefix", planta.Pasta() + QStringLiteral("/ttyS"), "--readings",
                  leituras, "--interval", "5000", "--weigh-ms", "4000"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.Saida().contains(QLatin1String("reader: ")), 10000);
    auto host = planta.Host(4);
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    QTRY_COMPARE_WITH_TIMEOUT(planta.Log(4).size(), 1, 15000);
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));
    QVERIFY2(planta.Log(4).at(0).startsWith(QStringLiteral("100031|Gerado Lote Entrada|")),
             qPrintable(planta.Log(4).at(0)));
    const QStringList caixas = planta.Caixas(4);
    QCOMPARE(caixas.size(), 1);
    const QString zpl =
        QString::fromLatin1(planta.Arquivo(QStringLiteral("etiquetas/etiqueta_000001.zpl")));
    QVERIFY2(zpl.startsWith(QStringLiteral("^XA^CI27")) && zpl.endsWith(QStringLiteral("^XZ\r\n")),
             qPrintable(zpl));
    for (const QString& parte :
         {QStringLiteral("^FDFRALDINHA BOVINA CONGELADA^FS"), QStringLiteral("PRODUTO: 3001"),
          QStringLiteral("PEÇAS: 10^FS"),
          QStringLiteral("^BCN,120,Y,N,N^FD") + caixas[0] + QStringLiteral("^FS")})
        QVERIFY2(zpl.contains(parte), qPrintable(parte + QStringLiteral(" in ") + zpl));
    QVERIFY(QFile::exists(planta.Pasta() + QStringLiteral("/etiquetas/etiqueta_000001.png")));
    // The label was printed: the box stays.
    QCOMPARE(planta.Valor(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.lote_entrada_excluida"))
                 .toInt(),
             0);
}

// The console ends in the middle of a stream and starts again; the supplier reconnects and goes
// on with its readings. Every answer has its log row; a reading the console took as it ended is
// logged once; the second pass of the pre-labels registers what the first did not and refuses
// the rest as used.
void TestLinesE2E::stopAndRestartMidStream() {
    Planta planta;
    const quint16 porta = planta.PortaTorfresma();
    planta.PortaImpressora(planta.Pasta() + QStringLiteral("/lp0"));
    auto host = planta.Host(1);
    // The line's twelve pre-labels twice over.
    Programa sim(QStringLiteral(LINE_SIM),
                 {"torfresma", "--db", planta.Arquivo(), "--line", "1", "--port",
                  QString::number(porta), "--count", "24", "--interval", "100", "--answer-timeout",
                  "3000", "--connect-timeout", "60000"});
    QTRY_VERIFY_WITH_TIMEOUT(sim.Linhas(QStringLiteral("answer: ")).size() >= 5, 60000);
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));
    const int antes = int(sim.Linhas(QStringLiteral("answer: ")).size());
    QVERIFY(antes < 24);
    host = planta.Host(1);
    QVERIFY2(sim.Termina(), qPrintable(sim.Saida() + sim.Erros()));
    QVERIFY2(host->Encerra(), qPrintable(host->Erros()));

    const QStringList respostas = sim.Linhas(QStringLiteral("answer: "));
    QVERIFY2(respostas.size() > antes, qPrintable(sim.Saida()));
    const QString falta = RespostasNoLog(respostas, planta.Log(1),
                                         int(sim.Linhas(QStringLiteral("no answer: ")).size()));
    QVERIFY2(falta.isEmpty(), qPrintable(falta + QLatin1Char('\n') + sim.Saida()));
    QCOMPARE(planta.Duplicidades(), QStringList());
    const QString boxes = ConfereLinha1(planta);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes + QLatin1Char('\n') + sim.Saida()));
}

// Two workstations run two lines on one database file at once, each fed by its simulator: every
// reading is logged once, every pre-label registered once, box numbers and keys never collide.
void TestLinesE2E::twoLinesOneDatabase() {
    Planta planta;
    const quint16 portaTorfresma = planta.PortaTorfresma(), portaAplipack = planta.PortaAplipack();
    planta.ImpressorasDasDuasEstacoes();
    // The Aplipack server does not wait for the console: a message that arrives while the
    // console is still on the previous box replaces it (the console keeps the latest text), so
    // the line leaves a box the time a turn may take here with the other station writing to the
    // same file (a sanitizer build, a busy machine), as a real line's pace does.
    Programa aplipack(QStringLiteral(LINE_SIM),
                      {"aplipack", "--db", planta.Arquivo(), "--line", "2", "--port",
                       QString::number(portaAplipack), "--interval", "800"});
    QTRY_VERIFY_WITH_TIMEOUT(aplipack.Saida().contains(QLatin1String("listening")), 10000);
    auto linha1 = planta.Host(1);
    auto linha2 = planta.Host(2, QStringLiteral("DEMO-ESTACAO-REDE"));
    Programa torfresma(QStringLiteral(LINE_SIM),
                       {"torfresma", "--db", planta.Arquivo(), "--line", "1", "--port",
                        QString::number(portaTorfresma), "--count", "24", "--interval", "50",
                        "--answer-timeout", "10000", "--connect-timeout", "30000"});
    QVERIFY2(torfresma.Termina(), qPrintable(torfresma.Saida() + torfresma.Erros()));
    QVERIFY2(aplipack.Termina(), qPrintable(aplipack.Saida() + aplipack.Erros()));
    QTRY_COMPARE_WITH_TIMEOUT(planta.Log(2).size(), 10, 20000);
    QVERIFY2(linha1->Encerra(), qPrintable(linha1->Erros()));
    QVERIFY2(linha2->Encerra(), qPrintable(linha2->Erros()));

    QCOMPARE(torfresma.Linhas(QStringLiteral("answer: ")).size(), 24);
    const QString falta =
        RespostasNoLog(torfresma.Linhas(QStringLiteral("answer: ")), planta.Log(1), 0);
    QVERIFY2(falta.isEmpty(), qPrintable(falta));
    QCOMPARE(planta.Duplicidades(), QStringList());
    QCOMPARE(planta.PreEtiquetasRegistradas(2),
             (QStringList{"100011", "100012", "100013", "100014", "100015", "100016", "100017",
                          "100018", "100019", "100020"}));
    const QString boxes = ConfereLinha1(planta);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes));
    // Both workstations printed.
    QVERIFY(!planta.Arquivo(QStringLiteral("lp1")).isEmpty());
    QVERIFY(!planta.Arquivo(QStringLiteral("lp2")).isEmpty());
}

QTEST_GUILESS_MAIN(TestLinesE2E)
#include "test_lines_e2e.moc"
