/*
 * Runs the scale probe executable as a child process and checks three things: its output of one
 * tab-separated line per reading (weight, stable flag, accepted flag), its exit codes and its
 * error messages. Frames reach it in several ways: standard input, a pseudo-terminal passed as
 * --device, a local QTcpServer passed as --host, or parameters read from a plant database for a
 * workstation. The exit codes the tests expect are 0 when input or the frame limit ends the run, 1
 * when the device goes away or no parametrisation exists, and 2 for rejected options; out-of-range
 * values are also named on standard error.
 */
#include "peripheral_test_support.h"

#include "db/engine/plant.h"
#include "db/engine/session.h"
#include "schema/plant_schema.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Command-line form of the fixed layout: the weight has 6 characters from position 5 with 3
// decimals, and 'S' at position 1 marks stability. Tests append it to their own options.
const QStringList Layout = {"--PosicoesInicioPeso", "5", "--TamanhoString",       "6",
                            "--NumeroDecimais",     "3", "--PosicoesInicioEstab", "1",
                            "--CaracterEstab",      "S"};

// Expands the SCALE_PROBE_PATH macro into the path of the executable under test.
QString Sonda() {
    return QStringLiteral(SCALE_PROBE_PATH);
}

} // namespace

class TestScaleProbe : public QObject {
    Q_OBJECT

private slots:
    void entradaPadrao_data();
    void entradaPadrao();
    void dispositivoSerial();
    void balancaDeRede();
    void balancaDesaparece_data();
    void balancaDesaparece();
    void parametrizacaoDoBanco();
    void opcoesInvalidas();
    void opcoesForaDaFaixa_data();
    void opcoesForaDaFaixa();
};

void TestScaleProbe::entradaPadrao_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("saida");
    // Four input lines give three readings: the empty line yields none, and CR LF as well as the
    // STX/ETX wrapped line are read.
    QTest::newRow("linhas") << (QStringList{"--stdin"} + Layout)
                            << QByteArray("S   001234kg\r\nM   001300\n\n\x02 S   000500\x03\n")
                            << "1.234\t1\t1\n1.3\t0\t1\n0.5\t1\t1\n";
    // With one verification and no stability character, the second equal reading is the stable
    // one.
    QTest::newRow("repeticoes") << (QStringList{"--stdin", "--UtilizaEstabilizacaoBalanca", "0",
                                                "--QuantidadeVerificacaoPeso", "1"} +
                                    Layout)
                                << QByteArray("X   001000\nX   001000\n") << "1\t0\t1\n1\t1\t1\n";
    // The stream arrives in chunks of 5. The junk before the first STX yields nothing, and each
    // frame is the 12 characters after STX, weight at position 3.
    QTest::newRow("fluxo em pedacos")
        << (QStringList{"--stream", "--chunk", "5", "--TamanhoBuffer", "12", "--CaracterInicio",
                        "2", "--PosicoesInicioPeso", "3", "--TamanhoString", "6",
                        "--NumeroDecimais", "3", "--PosicoesInicioEstab", "1", "--CaracterEstab",
                        "S"})
        << QByteArray("lixo\x02S 001234 kg \r\x02M 012345 kg \r\x02S 012345 kg \r")
        << "1.234\t1\t1\n12.345\t0\t1\n12.345\t1\t1\n";
    // A frame whose weight field is garbage shows the weight kept, not accepted.
    QTest::newRow("lixo no campo de peso")
        << (QStringList{"--stdin"} + Layout) << QByteArray("S   001234\nS   0A1234\nS   001250\n")
        << "1.234\t1\t1\n1.234\t1\t0\n1.25\t1\t1\n";
    // --frames 1 ends the run after one reading, even though a second line is waiting.
    QTest::newRow("limite de frames") << (QStringList{"--stdin", "--frames", "1"} + Layout)
                                      << QByteArray("S   001234\nS   002000\n") << "1.234\t1\t1\n";
}

void TestScaleProbe::entradaPadrao() {
    QFETCH(QStringList, argumentos);
    QFETCH(QByteArray, entrada);
    QFETCH(QString, saida);
    QProcess sonda;
    sonda.start(Sonda(), argumentos);
    QVERIFY(sonda.waitForStarted());
    // Closing the write channel gives the probe end of input, which must end the run with exit
    // code 0.
    sonda.write(entrada);
    sonda.closeWriteChannel();
    QVERIFY(sonda.waitForFinished(30000));
    QCOMPARE(sonda.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(sonda.readAllStandardOutput()), saida);
}

// --frames 2 makes the probe exit after two readings of the streamed frame, so waitForFinished can
// return while the terminal is still streaming.
void TestScaleProbe::dispositivoSerial() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QProcess sonda;
    sonda.start(Sonda(), QStringList{"--device", pty.device, "--CaracterInicio", "2",
                                     "--CaracterFim", "3", "--frames", "2"} +
                             Layout);
    QVERIFY(sonda.waitForStarted());
    pty.startStreaming("\x02S   001234 kg\x03");
    QVERIFY(sonda.waitForFinished(30000));
    pty.stopStreaming();
    QCOMPARE(sonda.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(sonda.readAllStandardOutput()),
             QStringLiteral("1.234\t1\t1\n1.234\t1\t1\n"));
}

// The garbage before STX is dropped. The first frame is split over two writes 50 ms apart and
// completes as "S   007500" once TamanhoBuffer 10 is reached. The second frame fills its 10
// characters exactly, and disconnecting ends the run.
void TestScaleProbe::balancaDeRede() {
    QTcpServer balanca;
    QVERIFY(balanca.listen(QHostAddress::LocalHost));
    QProcess sonda;
    sonda.start(Sonda(),
                QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(balanca.serverPort()),
                            "--TamanhoBuffer", "10", "--CaracterInicio", "2"} +
                    Layout);
    QVERIFY(sonda.waitForStarted());
    QVERIFY(balanca.waitForNewConnection(30000));
    QTcpSocket* lado = balanca.nextPendingConnection();
    lado->write("garbage\x02S   00");
    QVERIFY(lado->waitForBytesWritten(5000));
    QTest::qWait(50);
    lado->write("7500\x02S   007600");
    QVERIFY(lado->waitForBytesWritten(5000));
    QTest::qWait(200);
    lado->disconnectFromHost();
    QVERIFY(sonda.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(sonda.readAllStandardOutput()),
             QStringLiteral("7.5\t1\t1\n7.6\t1\t1\n"));
}

void TestScaleProbe::balancaDesaparece_data() {
    QTest::addColumn<bool>("rede");
    QTest::newRow("porta serial") << false;
    QTest::newRow("balanca de rede") << true;
}

// For both transports, a reading must arrive first: waitForReadyRead makes sure of it. Then the
// source is dropped, and the probe must exit normally with code 1, keep the earlier reading on
// standard output, and name the port in its error.
void TestScaleProbe::balancaDesaparece() {
    QFETCH(bool, rede);
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    const QString porta =
        rede ? QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort()) : pty.device;
    QProcess sonda;
    // --seconds only bounds a run that would otherwise never end.
    sonda.start(Sonda(),
                QStringList{rede ? "--host" : "--device", porta, "--CaracterInicio", "2",
                            "--CaracterFim", "3", "--TamanhoBuffer", "10", "--seconds", "60"} +
                    Layout);
    QVERIFY(sonda.waitForStarted());
    std::unique_ptr<QTcpSocket> lado;
    if (rede) {
        QVERIFY(servidor.waitForNewConnection(30000));
        lado.reset(servidor.nextPendingConnection());
        lado->write("\x02S   001234");
        QVERIFY(lado->waitForBytesWritten(5000));
    } else {
        pty.startStreaming("\x02S   001234\x03");
    }
    QVERIFY(sonda.waitForReadyRead(30000));

    // The scale goes away: unplugged (its pseudo-terminal hangs up) or its connection dropped.
    if (rede)
        lado->close();
    else
        pty.hangUp();
    QVERIFY(sonda.waitForFinished(30000));
    QCOMPARE(sonda.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sonda.exitCode(), 1);
    QVERIFY(sonda.readAllStandardOutput().startsWith("1.234\t1\t1\n"));
    const QString erro = QString::fromUtf8(sonda.readAllStandardError());
    QVERIFY2(erro.contains(QStringLiteral("A comunicação com o dispositivo da porta \"%1\" foi "
                                          "interrompida")
                               .arg(porta)),
             qPrintable(erro));
}

// The parameter row sets the weight at position 3, 7 characters long with 3 decimals, and 'E' at
// position 1 as the stability character. So "I 0020400 kg" reads 20.4, not stable, but accepted.
void TestScaleProbe::parametrizacaoDoBanco() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    const QString arquivo = tmp.filePath(QStringLiteral("plant.db"));
    {
        // The plant file is closed at the end of this block, before the probe opens it.
        sqlite3* handle = db::engine::openPlantFile(arquivo, QStringLiteral("KORVA"), true);
        db::engine::Session& s = *db::engine::Session::of(handle);
        db::engine::createPlantSchema(s);
        s.exec(QStringLiteral(
                   "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, "
                   "codigo_empresa, estacao, bits_dados, bits_parada, bits_segundos, "
                   "caracter_estab, inicio_string, fim_string, numero_decimais, posicoes_estab, "
                   "posicoes_peso, tamanho_string, sleep) VALUES (1, 1, 'BALANCA-TESTE', 8, 1, "
                   "9600, 'E', 2, 3, 3, 1, 3, 7, 500)"),
               {});
        s.exec(QStringLiteral("INSERT INTO korva_pcp.parametro_balanca_item "
                              "(id_parametro_balanca_item, id_parametro_balanca, padrao, "
                              "comunicacao, porta) VALUES (1, 1, 1, 'S', 'com5')"));
        db::engine::closePlantFile(handle);
    }
    // The database names the port COM5, which the installation maps to the pseudo-terminal.
    const QString prefixo =
        tmp.filePath(QStringLiteral("pa%1_ttyS").arg(QCoreApplication::applicationPid()));
    QVERIFY(pty.linkAs(prefixo + QLatin1String("4")));
    QProcess sonda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PA_SERIAL_DEVICE_PREFIX"), prefixo);
    ambiente.insert(QStringLiteral("TMPDIR"), tmp.path());
    sonda.setProcessEnvironment(ambiente);
    // The station is passed in lower case, while the row stores it in upper case, and the lookup
    // is still expected to find it.
    sonda.start(Sonda(), QStringList{"--db", arquivo, "--empresa", "1", "--estacao",
                                     "balanca-teste", "--frames", "1"});
    QVERIFY(sonda.waitForStarted());
    pty.startStreaming("\x02I 0020400 kg\x03");
    QVERIFY(sonda.waitForFinished(30000));
    pty.stopStreaming();
    QCOMPARE(sonda.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(sonda.readAllStandardOutput()), QStringLiteral("20.4\t0\t1\n"));

    // A workstation without parametrisation is reported.
    sonda.start(Sonda(), QStringList{"--db", arquivo, "--estacao", "OUTRA"});
    QVERIFY(sonda.waitForFinished(30000));
    QCOMPARE(sonda.exitCode(), 1);
    QVERIFY(sonda.readAllStandardError().contains("no scale parametrisation"));
}

void TestScaleProbe::opcoesInvalidas() {
    // Each set must be refused with exit code 2: --stdin and --stream together, a non-numeric
    // TamanhoString, a host without a port, and no arguments at all.
    for (const QStringList& argumentos :
         {QStringList{"--stdin", "--stream"}, QStringList{"--stdin", "--TamanhoString", "x"},
          QStringList{"--host", "semporta"}, QStringList{}}) {
        QProcess sonda;
        sonda.start(Sonda(), argumentos);
        QVERIFY(sonda.waitForFinished(30000));
        QCOMPARE(sonda.exitCode(), 2);
    }
}

void TestScaleProbe::opcoesForaDaFaixa_data() {
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("valor");
    // A timer of 3,000,000 seconds does not fit its interval in milliseconds.
    QTest::newRow("segundos demais") << "seconds"
                                     << "3000000";
    QTest::newRow("segundos negativos") << "seconds"
                                        << "-1";
    QTest::newRow("frames negativos") << "frames"
                                      << "-5";
    QTest::newRow("pedaco zero") << "chunk"
                                 << "0";
    QTest::newRow("pedaco alem de um inteiro") << "chunk"
                                               << "99999999999";
    QTest::newRow("campo maior que SmallInt") << "TamanhoString"
                                              << "40000";
    QTest::newRow("posicao negativa") << "PosicoesInicioPeso"
                                      << "-3";
    QTest::newRow("caractere de inicio fora de um byte") << "CaracterInicio"
                                                         << "300";
    QTest::newRow("estabilizacao nem 0 nem 1") << "UtilizaEstabilizacaoBalanca"
                                               << "2";
    QTest::newRow("bits de dados") << "BitsDados"
                                   << "9";
    QTest::newRow("bits de parada") << "BitsParada"
                                    << "3";
}

void TestScaleProbe::opcoesForaDaFaixa() {
    QFETCH(QString, opcao);
    QFETCH(QString, valor);
    // Standard input is closed at once: an option taken as it is would end the run with 0. The
    // option comes last, so that it is the value read.
    QProcess sonda;
    // Layout comes first and the tested option last, so the tested value overrides any earlier
    // one.
    sonda.start(Sonda(), QStringList{"--stdin"} + Layout + QStringList{"--" + opcao, valor});
    QVERIFY(sonda.waitForStarted());
    sonda.closeWriteChannel();
    QVERIFY(sonda.waitForFinished(30000));
    QCOMPARE(sonda.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sonda.exitCode(), 2);
    const QString erro = QString::fromLocal8Bit(sonda.readAllStandardError());
    // The error must name the option in the form "--opcao needs" and quote the rejected value.
    QVERIFY2(erro.contains(QStringLiteral("--%1 needs").arg(opcao)), qPrintable(erro));
    QVERIFY2(erro.contains(QLatin1Char('"') + valor + QLatin1Char('"')), qPrintable(erro));
    // A rejected option must stop the run before any reading is printed.
    QCOMPARE(sonda.readAllStandardOutput(), QByteArray());
}

// QCoreApplication is created, giving QProcess, QTcpServer and QTest::qWait the event loop they
// need.
QTEST_GUILESS_MAIN(TestScaleProbe)
#include "test_scale_probe.moc"
