/*
 * Exercises the weight-reading routines: the generic frame parser, the serial and network reading
 * passes, and the shared receive buffers that connect port handlers to the reading loop. The
 * reading tests build a parametrisation with Generica, pass it to ConfiguraBalancaGenerica and
 * turn weighing on with SetPesagemAtiva before feeding frames, because a reading with weighing off
 * returns nothing. Data moves from a port or socket into BuffersRecepcao through the handlers. The
 * loop then takes the stored text and hands it to PassoBalancaSerial or PassoBalancaRede. Dialogs
 * are captured by a recording service that stays installed for the whole run, so tests can assert
 * on error messages.
 */
#include "peripheral_test_support.h"

#include "db/format.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_routines.h"
#include "peripherals/weight_reading.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <future>
#include <thread>

namespace {

// Parametrisation shared by every reading test. The stability character 'S' sits at position 1, a
// 6-character weight starts at position 5 and is read with 3 decimals, and STX (2) and ETX (3)
// delimit frames. For the frame "S   001234" this takes "001234" and gives 1.234, shown as
// "1,234".
TParametrizacaoPeriferico Generica() {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoRotinaBalanca = QStringLiteral("G");
    p.PosicoesInicioPeso = 5;
    p.TamanhoString = 6;
    p.NumeroDecimais = 3;
    p.PosicoesInicioEstab = 1;
    p.CaracterEstab = QStringLiteral("S");
    p.UtilizaEstabilizacaoBalanca = 1;
    p.CaracterInicio = 2;
    p.CaracterFim = 3;
    return p;
}

} // namespace

class TestWeightReading : public QObject {
    Q_OBJECT

private slots:
    // The recording dialog service stays installed for the whole run and is removed once the last
    // test has finished, before the test object that owns it goes away.
    void initTestCase() { DialogService::install(&dialogs); }
    void cleanupTestCase() { DialogService::install(nullptr); }
    // Cleared before each test, so every assertion on dialogs sees only that test's messages.
    void init() { dialogs.clear(); }

    void leituraGenerica_data();
    void leituraGenerica();
    void semPesagemAtiva();
    void erroMostraDialogo();
    void esperaTempoEInterrompe();
    void buffersBloqueiamAteAlteracao();
    void handlersArmazenamTexto();
    void balancaSerialNoPseudoTerminal();
    void balancaDeRedeNoLoopback();
    void passosDaBalancaDeRede_data();
    void passosDaBalancaDeRede();

private:
    RecordingDialogs dialogs;
};

void TestWeightReading::leituraGenerica_data() {
    QTest::addColumn<int>("tamanhoBuffer");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("resultados");
    // With TamanhoBuffer 0 the ten-character frames are read. "S   012000" gives 12.000, printed
    // as "12" with no trailing zeros, and a repeated frame gives the same weight again.
    QTest::newRow("peso com virgula decimal, repetido")
        << 0 << QStringList{"S   001234", "S   001234", "S   012000"}
        << QStringList{"1,234", "1,234", "12"};
    // With TamanhoBuffer 12, "S   001234kg" is exactly 12 characters and is read. "S   0050" has
    // only 8, so the previous 1,234 comes back.
    QTest::newRow("frame curto devolve o peso anterior")
        << 12 << QStringList{"S   001234kg", "S   0050"} << QStringList{"1,234", "1,234"};
    // The same short frame with no earlier accepted frame yields "0".
    QTest::newRow("antes de um frame aceito: zero")
        << 12 << QStringList{"S   0050"} << QStringList{"0"};
    // A minus sign in the weight field gets the frame rejected and the last weight repeats. A
    // frame with M in place of the stability character still gives its weight, 0,7.
    QTest::newRow("frame invalido devolve o anterior, instavel tambem")
        << 0 << QStringList{"S   000500", "S   -00600", "M   000700"}
        << QStringList{"0,5", "0,5", "0,7"};
}

void TestWeightReading::leituraGenerica() {
    QFETCH(int, tamanhoBuffer);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, resultados);
    LeituraPeso leitura;
    TParametrizacaoPeriferico p = Generica();
    p.TamanhoBuffer = tamanhoBuffer;
    // The 0 passed to LeituraGenerica below asks for no wait before returning.
    ConfiguraBalancaGenerica(leitura.objBalanca, p);
    leitura.SetPesagemAtiva(true);
    QStringList obtidos;
    for (const QString& frame : frames)
        obtidos << leitura.LeituraGenerica(frame, 0);
    QCOMPARE(obtidos, resultados);
    // Peso_Gravar keeps the last weight as a number. Formatted with db::floatToText it must equal
    // the last returned text, so the returned string and the stored value agree.
    QCOMPARE(db::floatToText(leitura.Peso_Gravar), resultados.constLast());
    // No row raises a dialog, not even the rejected frames.
    QVERIFY(dialogs.texts().isEmpty());
}

void TestWeightReading::semPesagemAtiva() {
    LeituraPeso leitura;
    ConfiguraBalancaGenerica(leitura.objBalanca, Generica());
    leitura.Peso_Gravar = 7.5;
    // Without SetPesagemAtiva(true) the reading returns an empty string, leaves Peso_Gravar at its
    // earlier 7.5 and sets no weight on the scale object.
    QCOMPARE(leitura.LeituraGenerica(QStringLiteral("S   001234"), 0), QString());
    QCOMPARE(leitura.Peso_Gravar, 7.5);
    QCOMPARE(double(leitura.objBalanca.Peso()), 0.0);
}

void TestWeightReading::erroMostraDialogo() {
    // A weight field of 400 digits does not fit a Real.
    LeituraPeso leitura;
    TParametrizacaoPeriferico p = Generica();
    p.PosicoesInicioPeso = 1;
    p.TamanhoString = 400;
    p.NumeroDecimais = 0;
    ConfiguraBalancaGenerica(leitura.objBalanca, p);
    leitura.SetPesagemAtiva(true);
    // The failed read returns an empty string, leaves Peso_Gravar at 0 and reports the error in
    // exactly one dialog, which has the critical icon.
    QCOMPARE(leitura.LeituraGenerica(QStringLiteral("9").repeated(400), 0), QString());
    QCOMPARE(leitura.Peso_Gravar, 0.0);
    QCOMPARE(dialogs.texts(),
             QStringList{"Erro na Rotina de Pesagem Genérica. Erro:Estouro de ponto flutuante"});
    QCOMPARE(dialogs.boxes.at(0).icon, DialogService::Critical);
}

void TestWeightReading::esperaTempoEInterrompe() {
    LeituraPeso leitura;
    ConfiguraBalancaGenerica(leitura.objBalanca, Generica());
    leitura.SetPesagemAtiva(true);
    QElapsedTimer relogio;
    relogio.start();
    // The second argument is a wait in milliseconds. The 60 ms wait is checked against 55 ms to
    // leave slack for timer resolution.
    QCOMPARE(leitura.LeituraGenerica(QStringLiteral("S   001234"), 60), QStringLiteral("1,234"));
    QVERIFY(relogio.elapsed() >= 55);

    // Stopping the weighing from another thread ends a long wait at once; the frame is still
    // parsed.
    auto resultado = std::async(std::launch::async, [&] {
        // A 600000 ms wait would far outlast the 20 s limit below, so finishing in time shows the
        // wait was cut short.
        return leitura.LeituraGenerica(QStringLiteral("S   002000"), 600000);
    });
    // The 50 ms sleep lets the reader enter its wait before weighing is switched off.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    leitura.SetPesagemAtiva(false);
    QCOMPARE(resultado.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // "S   002000" reads as 2.000, printed as "2".
    QCOMPARE(resultado.get(), QStringLiteral("2"));
}

void TestWeightReading::buffersBloqueiamAteAlteracao() {
    BuffersRecepcao buffers;
    // A single deadline 20 s away bounds every blocking wait, so a broken wake-up fails the test
    // instead of hanging it.
    const auto limite = BuffersRecepcao::Relogio::now() + std::chrono::seconds(20);
    const quint64 versao = buffers.Versao();
    auto esperado = std::async(std::launch::async, [&] {
        // Blocks until the version differs from the one read before, or until the deadline passes.
        buffers.AguardaAlteracao(versao, limite);
        return buffers.Texto(BuffersRecepcao::vRetornoComPortBalanca);
    });
    // Still pending after 50 ms: the waiter stays blocked while nothing has changed.
    QCOMPARE(esperado.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Storing a packet bumps the version and wakes the waiter, which then reads the new text.
    DataPacketBalancaPacket(buffers, QStringLiteral("S   001234"));
    QCOMPARE(esperado.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    QCOMPARE(esperado.get(), QStringLiteral("S   001234"));

    // Acorda wakes a waiter without a text; a deadline ends the wait too.
    const quint64 atual = buffers.Versao();
    auto acordado =
        std::async(std::launch::async, [&] { return buffers.AguardaAlteracao(atual, limite); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    buffers.Acorda();
    QCOMPARE(acordado.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // AguardaAlteracao returns the version it saw. After Acorda that version differs from the one
    // waited on.
    QVERIFY(acordado.get() != atual);
    const quint64 semMudanca = buffers.Versao();
    // With no change, the 10 ms deadline ends the wait and the unchanged version comes back.
    QCOMPARE(buffers.AguardaAlteracao(semMudanca, BuffersRecepcao::Relogio::now() +
                                                      std::chrono::milliseconds(10)),
             semMudanca);

    // Compare-and-set in one step under the lock.
    buffers.Define(BuffersRecepcao::vRetornossServerAutomatizacao, QStringLiteral("msg"));
    // The lambda returns false when the control text already equals the message. Here they differ,
    // so it copies the message and ComBloqueio passes the true result back.
    const bool novo = buffers.ComBloqueio([](auto& textos) {
        if (textos[BuffersRecepcao::vRetornossServerAutomatizacao] ==
            textos[BuffersRecepcao::vControleValor])
            return false;
        textos[BuffersRecepcao::vControleValor] =
            textos[BuffersRecepcao::vRetornossServerAutomatizacao];
        return true;
    });
    QVERIFY(novo);
    QCOMPARE(buffers.Texto(BuffersRecepcao::vControleValor), QStringLiteral("msg"));
}

void TestWeightReading::handlersArmazenamTexto() {
    BuffersRecepcao buffers;
    // The packet handler trims the surrounding STX, ETX, spaces, tab and line ends. Each packet
    // replaces the stored one instead of being appended, so only the second frame remains.
    DataPacketBalancaPacket(buffers, QStringLiteral("\x02 S   001234 \r\n"));
    DataPacketBalancaPacket(buffers, QStringLiteral(" \tS   001250\x03"));
    QCOMPARE(buffers.Texto(BuffersRecepcao::vRetornoComPortBalanca), QStringLiteral("S   001250"));

    // Acrescenta appends raw text, keeping spaces and the carriage return. Retira returns the
    // whole accumulation and empties it.
    buffers.Acrescenta(BuffersRecepcao::vRetornossClientBalanca, QStringLiteral(" a"));
    buffers.Acrescenta(BuffersRecepcao::vRetornossClientBalanca, QStringLiteral("b\r"));
    QCOMPARE(buffers.Retira(BuffersRecepcao::vRetornossClientBalanca), QStringLiteral(" ab\r"));
    QCOMPARE(buffers.Texto(BuffersRecepcao::vRetornossClientBalanca), QString());
    // Appending past TamanhoMaximoAcumulado keeps the newest characters: the size stays at the
    // limit and the text ends with the last 'x' followed by "fim".
    buffers.Acrescenta(BuffersRecepcao::vRetornossClientBalanca,
                       QStringLiteral("x").repeated(BuffersRecepcao::TamanhoMaximoAcumulado) +
                           QStringLiteral("fim"));
    const QString acumulado = buffers.Texto(BuffersRecepcao::vRetornossClientBalanca);
    QCOMPARE(acumulado.size(), BuffersRecepcao::TamanhoMaximoAcumulado);
    QVERIFY(acumulado.endsWith(QStringLiteral("xfim")));
}

void TestWeightReading::balancaSerialNoPseudoTerminal() {
    // The console's path: packet splitter bound with STX/ETX, packets stored by the handler,
    // each pass of the loop parsing the stored packet.
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    TParametrizacaoPeriferico p = Generica();
    // The port opens on the pseudo terminal's device at 9600 baud, 8 data bits and 1 stop bit.
    p.PortaComunicacao = pty.device;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    QSerialPort porta;
    PacketSplitter pacote;
    pacote.SetComPort(&porta);
    ConfiguraPacoteBalanca(pacote, p);
    BuffersRecepcao buffers;
    // Each packet the splitter emits is stored by the same handler the console uses.
    connect(&pacote, &PacketSplitter::Pacote, this,
            [&](const QString& texto) { DataPacketBalancaPacket(buffers, texto); });
    // The test requires the serial port to open with these settings.
    QVERIFY(ConfiguraPortaBalanca(&porta, p));

    LeituraPeso leitura;
    ConfiguraBalancaGenerica(leitura.objBalanca, p);
    leitura.SetPesagemAtiva(true);
    // The frame carries STX and ETX. Once the handler trims it, "S   001234 kg" holds the weight
    // at positions 5 to 10.
    pty.write("\x02 S   001234 kg\r\n\x03");
    // QTRY_VERIFY spins the event loop until the splitter has delivered the packet and the handler
    // has stored it.
    QTRY_VERIFY(!buffers.Texto(BuffersRecepcao::vRetornoComPortBalanca).isEmpty());
    QString peso;
    // The parsed weight is written into the out-parameter peso.
    leitura.PassoBalancaSerial(buffers.Texto(BuffersRecepcao::vRetornoComPortBalanca), 0, peso);
    QCOMPARE(peso, QStringLiteral("1,234"));
    FechaPorta(&porta);
}

void TestWeightReading::balancaDeRedeNoLoopback() {
    QTcpServer balanca;
    // The server plays the scale on a free local port.
    QVERIFY(balanca.listen(QHostAddress::LocalHost));
    TParametrizacaoPeriferico p = Generica();
    p.TamanhoBuffer = 12;
    // Frames here have a single space after S, so the weight starts at position 3. TamanhoBuffer
    // 12 is reached by "S 001234 kg \r", which has 13 characters.
    p.PosicoesInicioPeso = 3;
    p.balancaComunicacao = QStringLiteral("I");
    p.balancaIP = QStringLiteral("127.0.0.1");
    p.balancaIpPorta = qint16(balanca.serverPort());

    QTcpSocket ssClientBalanca;
    BuffersRecepcao buffers;
    connect(&ssClientBalanca, &QTcpSocket::readyRead, this,
            [&] { ssClientBalancaRead(buffers, ssClientBalanca); });
    // For a socket the test expects ConfiguraPortaBalanca to return false; VerificaConexaoSocket
    // then confirms the connection.
    QVERIFY(!ConfiguraPortaBalanca(&ssClientBalanca, p));
    QVERIFY(VerificaConexaoSocket(&ssClientBalanca));
    QTRY_VERIFY(balanca.hasPendingConnections());
    QTcpSocket* lado = balanca.nextPendingConnection();

    LeituraPeso leitura;
    ConfiguraBalancaGenerica(leitura.objBalanca, p);
    leitura.SetPesagemAtiva(true);
    QStringList pesos;
    QString peso;
    auto passo = [&] {
        // Retira empties the accumulated text on every pass, so PassoBalancaRede keeps any partial
        // frame itself between calls.
        leitura.PassoBalancaRede(buffers.Retira(BuffersRecepcao::vRetornossClientBalanca), 0, peso);
        pesos << peso;
    };
    // Garbage without the start character, then frames cut anywhere.
    for (const QByteArray& pedaco :
         {QByteArray("lixo sem inicio"), QByteArray("\x02S 001"), QByteArray("234 kg \r\x02S 0")}) {
        // Each chunk is awaited through the version, so the pass sees it stored.
        const quint64 versao = buffers.Versao();
        lado->write(pedaco);
        QTRY_VERIFY(buffers.Versao() != versao);
        passo();
    }
    // Two chunks pile up before the loop takes them: nothing is lost or taken twice.
    lado->write("01250 kg \r");
    lado->flush();
    QTRY_VERIFY(
        buffers.Texto(BuffersRecepcao::vRetornossClientBalanca).endsWith(QLatin1Char('\r')));
    lado->write("\x02S 002000 kg \r");
    QTRY_VERIFY(
        buffers.Texto(BuffersRecepcao::vRetornossClientBalanca).contains(QLatin1String("2000")));
    passo();
    passo();
    passo();
    // Trace: the garbage and the first half of a frame give "", and the rest completes 001234 as
    // 1,234. The piled chunks then give 001250 as 1,25 and 002000 as 2, one frame per pass. A pass
    // with nothing new keeps 2.
    QCOMPARE(pesos, (QStringList{"", "", "1,234", "1,25", "2", "2"}));
    // The successful reads leave a positive UltimaLeituraBalanca on the scale object.
    QVERIFY(leitura.objBalanca.UltimaLeituraBalanca() > 0);
    FechaPorta(&ssClientBalanca);
}

void TestWeightReading::passosDaBalancaDeRede_data() {
    QTest::addColumn<int>("tamanhoBuffer");
    QTest::addColumn<QStringList>("pedacos");
    QTest::addColumn<QStringList>("leituras");
    // A frame of 25 characters (TamanhoBuffer 0) after STX, the weight at positions 5 to 10.
    const QString quadro = QStringLiteral("S   001234 kg").leftJustified(25, QLatin1Char(' '));
    // One full frame followed by idle passes with empty text: the weight stays.
    QTest::newRow("passos ociosos mantem o peso")
        << 0 << QStringList{QChar(2) + quadro, "", "", ""}
        << QStringList{"1,234", "1,234", "1,234", "1,234"};
    // The frame is split after its seventh character, so there is no weight until the rest arrives
    // two passes later.
    QTest::newRow("passos ociosos no meio de um frame")
        << 0 << QStringList{QChar(2) + quadro.left(7), "", quadro.mid(7), "", ""}
        << QStringList{"", "", "1,234", "1,234", "1,234"};
    // 002500 reads as 2.5, shown as 2,5.
    QTest::newRow("frame seguinte troca o peso")
        << 0
        << QStringList{QChar(2) + quadro, "",
                       QChar(2) + QStringLiteral("S   002500").leftJustified(25, QLatin1Char(' ')),
                       ""}
        << QStringList{"1,234", "1,234", "2,5", "2,5"};
    // A buffer holding a frame's length without a start character ends the reading.
    QTest::newRow("lixo sem inicio esvazia a leitura")
        << 12 << QStringList{QChar(2) + quadro.left(12), "", "lixo sem inicio!"}
        << QStringList{"1,234", "1,234", ""};
}

void TestWeightReading::passosDaBalancaDeRede() {
    QFETCH(int, tamanhoBuffer);
    QFETCH(QStringList, pedacos);
    QFETCH(QStringList, leituras);
    LeituraPeso leitura;
    TParametrizacaoPeriferico p = Generica();
    p.TamanhoBuffer = tamanhoBuffer;
    ConfiguraBalancaGenerica(leitura.objBalanca, p);
    leitura.SetPesagemAtiva(true);
    // The reading loop keeps its text from pass to pass.
    QString peso;
    QStringList obtidas;
    for (const QString& pedaco : pedacos) {
        leitura.PassoBalancaRede(pedaco, 0, peso);
        obtidas << peso;
    }
    QCOMPARE(obtidas, leituras);
    // None of the split, idle or garbage passes raises a dialog.
    QVERIFY(dialogs.texts().isEmpty());
}

// A core application without GUI still provides the event loop that QTRY_VERIFY, the serial port
// and the sockets rely on.
QTEST_GUILESS_MAIN(TestWeightReading)
#include "test_weight_reading.moc"
