// line-sim as the tests and the demo use it: each mode on loopback or pseudo-terminals, with the
// test playing the system's side and checking the bytes on the wire.

#include "acquisition/biblioteca_opc.h"
#include "db/engine/plant.h"
#include "db/engine/session.h"
#include "schema/plant_schema.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// line-sim running, with everything it printed so far.
class Simulador {
public:
    // Starts line-sim without waiting for it. The destructor terminates a simulator that is still
    // running and waits up to 10 s, so a test that fails midway does not leave the process behind.
    explicit Simulador(const QStringList& argumentos) {
        processo.start(QStringLiteral(LINE_SIM), argumentos);
    }
    ~Simulador() {
        if (processo.state() != QProcess::NotRunning) {
            processo.terminate();
            processo.waitForFinished(10000);
        }
    }
    // Appends whatever is new on standard output to saida. Every call therefore returns the whole
    // output so far, not only the latest chunk.
    QString Saida() {
        saida += QString::fromUtf8(processo.readAllStandardOutput());
        return saida;
    }
    // The first line of the output that starts with `inicio` (empty while there is none).
    QString Linha(const QString& inicio) {
        // Splits the whole output again on each call and scans from the start, so the same line is
        // found every time it is asked for.
        for (const QString& l : Saida().split(QLatin1Char('\n')))
            if (l.startsWith(inicio))
                return l;
        return QString();
    }
    // Waits up to 60 s for the simulator to end by itself, then collects the rest of its output.
    // It returns true only for a normal exit with code 0, and an already finished process is not
    // waited on.
    bool Termina() {
        if (processo.state() != QProcess::NotRunning && !processo.waitForFinished(60000))
            return false;
        Saida();
        return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    }
    QProcess processo;
    QString saida;
};

// Writes the readings to leituras.txt in dir and returns that path. The path is returned whether
// or not the write succeeded.
QString ArquivoDeLeituras(const QTemporaryDir& dir, const QByteArray& conteudo) {
    const QString caminho = dir.filePath(QStringLiteral("leituras.txt"));
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}

// Mixes a comment line, a blank line, fields separated by spaces or by commas, and a fractional
// gram weight. The columns are pre-label, product, pieces and grams, and the third row uses a
// non-numeric pre-label.
const QByteArray Leituras = "# pre-label product pieces grams\n"
                            "100001 1234 10 20800\n"
                            "100002, 1234, 12, 20340.5\n"
                            "\n"
                            "APK0013 1234 9 9870\n";

// Reads a device until `fim` arrives or the time passes.
QByteArray LeAte(int fd, char fim, int ms = 10000) {
    // Reads one byte at a time so it stops exactly after `fim`, leaving later bytes (the next
    // barcode) on the device. The 100 ms poll lets the deadline be checked while nothing arrives.
    // Without `fim` it returns what came in before the deadline.
    QByteArray lido;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms && !lido.endsWith(fim)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c;
        while (!lido.endsWith(fim) && ::read(fd, &c, 1) == 1)
            lido.append(c);
    }
    return lido;
}

// Reads a device until what it sent contains `trecho` or the time passes.
bool Recebe(int fd, const QByteArray& trecho, int ms = 10000) {
    // Reads in chunks and discards everything received so far once `trecho` is in it. This suits
    // the scale, which keeps repeating its frame.
    QByteArray lido;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms && !lido.contains(trecho)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            lido.append(buffer, qsizetype(n));
    }
    return lido.contains(trecho);
}

// toLatin1 writes each character of these answers as a single byte, for example ç and ã in
// "Transação".
QByteArray Windows1252(const QString& texto) {
    return texto.toLatin1(); // the answers' characters are all within Latin-1
}

} // namespace

class TestLineSim : public QObject {
    Q_OBJECT

private slots:
    void torfresma_data();
    void torfresma();
    void torfresmaReconecta();
    void aplipackDoBancoDaPlanta();
    void aplipackFalhas();
    void asuanHandshake();
    void serial();
    void opcoesInvalidas_data();
    void opcoesInvalidas();
};

// Lists, in order, the exact bytes expected on the wire for each of the three readings, along with
// the extra options that produce them.
void TestLineSim::torfresma_data() {
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QList<QByteArray>>("noFio");
    // A plain reading such as "100001 1234 10 20800" goes out as
    // "0000012340000100001R1010%20800g". The product is padded to 9 digits and the pre-label to 10
    // characters, the pieces come after "R10" as two digits, and the grams use a decimal comma.
    QTest::newRow("leituras") << QStringList()
                              << QList<QByteArray>{"0000012340000100001R1010%20800g",
                                                   "0000012340000100002R1012%20340,5g",
                                                   "000001234000APK0013R1009%9870g"};
    // With --fault-every 1, each of the three readings is a fault. They take the kinds from
    // --faults in the order listed and put the error frames on the wire in that order.
    QTest::newRow("falhas do fornecedor")
        << QStringList{"--fault-every", "1", "--faults", "no-read,dead-scale,no-read"}
        << QList<QByteArray>{"ERRO1", "ERRO3", "ERRO2"};
    // With --fault-every 2, only the second reading is affected. Its malformed frame stops right
    // after the "R".
    QTest::newRow("malformada") << QStringList{"--fault-every", "2", "--faults", "malformed"}
                                << QList<QByteArray>{"0000012340000100001R1010%20800g",
                                                     "0000012340000100002R",
                                                     "000001234000APK0013R1009%9870g"};
}

// The test plays the console as a TCP server that the simulator connects to. After each frame
// arrives, it sends back the answer with the same index.
void TestLineSim::torfresma() {
    QFETCH(QStringList, extras);
    QFETCH(QList<QByteArray>, noFio);
    QTemporaryDir dir;
    QTcpServer console;
    QVERIFY(console.listen(QHostAddress::LocalHost));
    Simulador sim(QStringList{"torfresma", "--port", QString::number(console.serverPort()),
                              "--readings", ArquivoDeLeituras(dir, Leituras), "--interval", "10"} +
                  extras);
    QVERIFY(console.waitForNewConnection(30000));
    QTcpSocket* linha = console.nextPendingConnection();
    const QStringList respostas{QStringLiteral("200: Transação OK"),
                                QStringLiteral("400: ERROR_0008: Peso abaixo do permitido"),
                                QStringLiteral("400: ERROR_0026: Falha comunicaçõa balança "
                                               "(ERRO3) Torfresma")};
    for (int i = 0; i < noFio.size(); ++i) {
        QByteArray recebido;
        // QTRY re-evaluates the whole expression on each retry, so `+=` gathers bytes across
        // partial reads. The final value must equal the frame exactly, with no extra bytes.
        QTRY_COMPARE_WITH_TIMEOUT(recebido += linha->readAll(), noFio[i], 10000);
        linha->write(Windows1252(respostas[i]));
        QVERIFY(linha->waitForBytesWritten(5000));
    }
    QVERIFY(sim.Termina());
    // The simulator logs each answer as "answer: <answer>\t<frame>", with the answer decoded back
    // to the same text.
    for (int i = 0; i < noFio.size(); ++i)
        QVERIFY2(sim.Saida().contains(QStringLiteral("answer: ") + respostas[i] +
                                      QLatin1Char('\t') + QString::fromLatin1(noFio[i]) +
                                      QLatin1Char('\n')),
                 qPrintable(sim.Saida()));
    // The fault count follows the options. With no extras it is 0. With --fault-every 1 it is 3,
    // since all three readings fault. With --fault-every 2 it is 1, since only the second of the
    // three faults.
    QVERIFY2(sim.Saida().endsWith(QStringLiteral("readings sent: 3, faults: %1, answers "
                                                 "received: 3\n")
                                      .arg(extras.isEmpty()   ? 0
                                           : extras[1] == "1" ? 3
                                                              : 1)),
             qPrintable(sim.Saida()));
}

void TestLineSim::torfresmaReconecta() {
    // Two answers to one reading (label failure), garbage from the console, a disconnection
    // fault and a console that does not answer: the line goes on.
    QTemporaryDir dir;
    QTcpServer console;
    QVERIFY(console.listen(QHostAddress::LocalHost));
    // With --fault-every 2 and disconnect, the second reading is the fault, which makes it arrive
    // on a new connection. The 300 ms answer time-out keeps the wait for the unanswered third
    // reading short.
    Simulador sim({"torfresma", "--port", QString::number(console.serverPort()), "--readings",
                   ArquivoDeLeituras(dir, Leituras), "--interval", "10", "--fault-every", "2",
                   "--faults", "disconnect", "--answer-timeout", "300"});
    QVERIFY(console.waitForNewConnection(30000));
    QTcpSocket* primeira = console.nextPendingConnection();
    QByteArray recebido;
    QTRY_COMPARE_WITH_TIMEOUT(recebido += primeira->readAll(),
                              QByteArray("0000012340000100001R1010%20800g"), 10000);
    // Sends two answers in one write with no separator. The output checks below show both logged
    // against the first reading.
    primeira->write(Windows1252(QStringLiteral("200: Transação OK400: ERROR_9992: Erro na "
                                               "impressão da etiqueta testeira")));
    QVERIFY(primeira->waitForBytesWritten(5000));
    // The second reading comes on a new connection; the console answers it with garbage.
    QVERIFY(console.waitForNewConnection(30000));
    QTcpSocket* segunda = console.nextPendingConnection();
    recebido.clear();
    QTRY_COMPARE_WITH_TIMEOUT(recebido += segunda->readAll(),
                              QByteArray("0000012340000100002R1012%20340,5g"), 10000);
    // These bytes are not a valid answer. The log at the end shows each byte as one character, and
    // the test still counts this as one of the three answers received.
    segunda->write("\xff\x81garbage");
    QVERIFY(segunda->waitForBytesWritten(5000));
    // No answer to the third: it waits its time-out.
    QVERIFY(sim.Termina());
    const QString saida = sim.Saida();
    QVERIFY2(saida.contains(QStringLiteral("answer: 200: Transação OK\t0000012340000100001")),
             qPrintable(saida));
    QVERIFY(saida.contains(QStringLiteral(
        "answer: 400: ERROR_9992: Erro na impressão da etiqueta testeira\t0000012340000100001")));
    QVERIFY(saida.contains(QStringLiteral("disconnecting\n")));
    QVERIFY(saida.contains(QStringLiteral("no answer: 000001234000APK0013R1009%9870g\n")));
    QVERIFY(saida.contains(QStringLiteral("answer: ÿ\u0081garbage\t0000012340000100002")));
    QVERIFY2(saida.endsWith(QStringLiteral("readings sent: 3, faults: 1, answers received: 3\n")),
             qPrintable(saida));
}

// Builds a plant database with the schema and the demo data, then closes it before the simulator
// opens it through --db.
void TestLineSim::aplipackDoBancoDaPlanta() {
    QTemporaryDir dir;
    const QString planta = dir.filePath(QStringLiteral("plant.db"));
    {
        sqlite3* handle = db::engine::openPlantFile(planta, QStringLiteral("KORVA"), true);
        db::engine::createPlantSchema(*db::engine::Session::of(handle));
        db::engine::loadDemoPlant(*db::engine::Session::of(handle));
        db::engine::closePlantFile(handle);
    }
    // Port 0 lets the system choose. The port actually used is read back from the "listening on"
    // line, as its last colon-separated field.
    Simulador sim({"aplipack", "--port", "0", "--db", planta, "--count", "12", "--interval", "5"});
    QTRY_VERIFY_WITH_TIMEOUT(!sim.Linha(QStringLiteral("listening on ")).isEmpty(), 30000);
    const int porta =
        sim.Linha(QStringLiteral("listening on ")).section(QLatin1Char(':'), -1).toInt();
    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, quint16(porta));
    QVERIFY(console.waitForConnected(10000));
    QByteArray recebido;
    // Each message ends in CR LF, so 12 of them means all 12 readings arrived.
    QTRY_VERIFY_WITH_TIMEOUT((recebido += console.readAll()).count("\r\n") == 12, 30000);
    QVERIFY(sim.Termina());
    // The demo plant's Aplipack line: pre-labels APK0011 to APK0020, product 1234, 20,8 kg
    // gross, 10 pieces; the 11th reading starts the list again.
    const QList<QByteArray> mensagens = recebido.split('\n');
    QCOMPARE(mensagens[0], QByteArray("APAPK0011-001234010 20.80\r"));
    QCOMPARE(mensagens[9], QByteArray("APAPK0020-001234010 20.80\r"));
    // The demo list has ten pre-labels, so the eleventh reading repeats the first.
    QCOMPARE(mensagens[10], mensagens[0]);
    QVERIFY(sim.Saida().endsWith(
        QStringLiteral("readings sent: 12, faults: 0, answers received: 0\n")));
}

void TestLineSim::aplipackFalhas() {
    QTemporaryDir dir;
    Simulador sim({"aplipack", "--port", "0", "--readings", ArquivoDeLeituras(dir, Leituras),
                   "--count", "5", "--interval", "5", "--fault-every", "1", "--faults",
                   "no-read,malformed,disconnect,random-bytes"});
    QTRY_VERIFY_WITH_TIMEOUT(!sim.Linha(QStringLiteral("listening on ")).isEmpty(), 30000);
    const int porta =
        sim.Linha(QStringLiteral("listening on ")).section(QLatin1Char(':'), -1).toInt();
    // The pre-label is padded to 7 characters: reading 100002 shows as "0100002" in the second
    // message below.
    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, quint16(porta));
    QVERIFY(console.waitForConnected(10000));
    QByteArray recebido;
    QTRY_VERIFY_WITH_TIMEOUT((recebido += console.readAll()).count("\r\n") == 2, 30000);
    // "NO LEIDO", then a message cut before its weight.
    QCOMPARE(recebido, QByteArray("AP0000001 NO LEIDO\r\nAP0100002-001234012 \r\n"));
    // The third reading drops the console, which connects again and gets that reading.
    QTRY_COMPARE_WITH_TIMEOUT(console.state(), QAbstractSocket::UnconnectedState, 10000);
    console.connectToHost(QHostAddress::LocalHost, quint16(porta));
    QVERIFY(console.waitForConnected(10000));
    recebido.clear();
    QTRY_VERIFY_WITH_TIMEOUT((recebido += console.readAll()).count("\r\n") >= 1, 30000);
    // Only the start is checked, since the fourth fault's bytes may follow in the same read.
    QVERIFY2(recebido.startsWith("APAPK0013-001234009 9.870\r\n"), recebido.constData());
    QVERIFY(sim.Termina());
    QVERIFY(
        sim.Saida().endsWith(QStringLiteral("readings sent: 5, faults: 5, answers received: 0\n")));
}

// The test plays the system against the simulated PLC through the Modbus client library. DSR
// (HR98) is written by the system, DTR (HR99) is raised by the PLC, and the reading lies in
// HR0[0..31].
void TestLineSim::asuanHandshake() {
    QTemporaryDir dir;
    Simulador sim({"asuan", "--port", "0", "--readings", ArquivoDeLeituras(dir, Leituras),
                   "--count", "2", "--interval", "5", "--fault-every", "2", "--faults",
                   "plc-vanish", "--vanish-ms", "300"});
    QTRY_VERIFY_WITH_TIMEOUT(!sim.Linha(QStringLiteral("PLC listening on ")).isEmpty(), 30000);
    const QString anuncio = sim.Linha(QStringLiteral("PLC listening on "));
    QVERIFY2(anuncio.endsWith(QStringLiteral("(DTR HR99, DSR HR98, data HR0[0..31])")),
             qPrintable(anuncio));
    // Takes the port from the fourth space-separated word of the announcement, which has the form
    // host:port.
    const int porta = anuncio.section(QLatin1Char(' '), 3, 3).section(QLatin1Char(':'), -1).toInt();

    // Garbage on the Modbus port does not bring the PLC down.
    {
        QTcpSocket lixo;
        lixo.connectToHost(QHostAddress::LocalHost, quint16(porta));
        QVERIFY(lixo.waitForConnected(10000));
        // The explicit length of 23 keeps the embedded zero bytes. The constructor that takes only
        // a char pointer would stop at the first \x00.
        lixo.write(QByteArray("\x00\x01\x00\x00\x00\xff\x01\x03garbage-garbage", 23));
        QVERIFY(lixo.waitForBytesWritten(5000));
    }

    // The system's side, through the PLC client library as the acquisition uses it.
    BibliotecaOPC biblioteca;
    // Loads the client library from WTCLIENT_DIR, a path set by the build.
    biblioteca.Carrega(QStringLiteral(WTCLIENT_DIR));
    const OpcClientApi& api = biblioteca.Funcoes();
    const QByteArray servidor = "modbus-tcp://127.0.0.1:" + QByteArray::number(porta);
    // A connection number greater than zero means the connection opened; items are then added to
    // one group on it.
    const int32_t conexao = api.ConnectOPC("", servidor.constData(), -1);
    QVERIFY(conexao > 0);
    const int32_t grupo = api.AddOPCGroup(conexao, "", nullptr, nullptr);
    const int32_t dsr = api.AddOPCItem(conexao, grupo, "HR98");
    const int32_t dtr = api.AddOPCItem(conexao, grupo, "HR99");
    QVector<int32_t> dados;
    // Adds one item per data register, HR0[0] to HR0[31], each holding one character of the
    // reading.
    for (int i = 0; i <= 31; ++i)
        dados.append(api.AddOPCItem(conexao, grupo,
                                    QStringLiteral("HR0[%1]").arg(i).toLatin1().constData()));
    // Writes a single UTF-16 character as a text variant and clears the variant afterwards. The
    // checks treat a result of 1 as success.
    auto escreve = [&](int32_t item, char16_t valor) {
        OpcVariant v;
        opcVariantSetText(&v, &valor, 1);
        const int32_t r = api.WriteOPCItem(conexao, grupo, item, &v, 0);
        opcVariantClear(&v);
        return r;
    };
    // Counts DTR as raised only when the read succeeds and gives a 32-bit integer equal to 1.
    auto dtrLevantado = [&] {
        OpcVariant v;
        opcVariantInit(&v);
        return api.ReadOPCItem(conexao, grupo, dtr, &v, nullptr, nullptr) == 1 &&
               v.vt == OPC_VT_I4 && v.value.lVal == 1;
    };
    // Turns each register's integer into one character. Registers that fail to read are skipped,
    // which makes the text shorter rather than failing.
    auto le = [&] {
        QByteArray texto;
        for (int32_t item : dados) {
            OpcVariant v;
            opcVariantInit(&v);
            if (api.ReadOPCItem(conexao, grupo, item, &v, nullptr, nullptr) == 1 &&
                v.vt == OPC_VT_I4)
                texto.append(char(v.value.lVal));
        }
        return texto;
    };

    // Nothing is placed before the system is ready (DSR = 1).
    QTest::qWait(100);
    // DSR has not been written yet, so 100 ms later DTR must still be down.
    QVERIFY(!dtrLevantado());
    // The PLC has 32 data items: a longer reading is cut.
    for (const QByteArray& esperada : {QByteArray("0000012340000100001R1010%20800g"),
                                       QByteArray("0000012340000100002R1012%20340,5")}) {
        // The second reading comes after the PLC went away and came back: the calls that met
        // its absence failed and the next ones connected again.
        QTRY_VERIFY2_WITH_TIMEOUT(escreve(dsr, u'1') == 1, qPrintable(sim.Saida()), 15000);
        // DTR goes up only after the system has set DSR to 1, once the reading has been placed.
        QTRY_VERIFY2_WITH_TIMEOUT(dtrLevantado(), qPrintable(sim.Saida()), 15000);
        // The second reading's frame is 33 characters. Cut to 32, it loses its final "g", giving
        // "0000012340000100002R1012%20340,5".
        QCOMPARE(le(), esperada);
        // Lowering DSR and then DTR hands the reading back, after which the simulator logs it as
        // "taken:".
        QCOMPARE(escreve(dsr, u'0'), 1);
        QCOMPARE(escreve(dtr, u'0'), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            sim.Saida().contains(QStringLiteral("taken: ") + QString::fromLatin1(esperada)), 10000);
    }
    QVERIFY(sim.Termina());
    api.DisconnectOPC(conexao);
    const QString saida = sim.Saida();
    // The plc-vanish fault, set on the second reading, takes the PLC away for 300 ms and then
    // brings it back.
    QVERIFY(saida.contains(QStringLiteral("PLC gone\nPLC back\n")));
    QVERIFY(saida.contains(
        QStringLiteral("cut to 32 characters: 0000012340000100002R1012%20340,5g\n")));
    QVERIFY2(saida.endsWith(QStringLiteral("readings sent: 2, faults: 1, answers received: 2\n")),
             qPrintable(saida));
}

// The simulator links its pseudo-terminals as <prefix>0 (the scale) and <prefix>1 (the reader),
// and also serves the scale's frames over TCP on --scale-port.
void TestLineSim::serial() {
    QTemporaryDir dir;
    const QString prefixo = dir.filePath(QStringLiteral("ttyS"));
    QTcpServer livre; // a free port for the network scale
    QVERIFY(livre.listen(QHostAddress::LocalHost));
    const quint16 portaBalanca = livre.serverPort();
    livre.close();
    Simulador sim({"serial", "--readings", ArquivoDeLeituras(dir, Leituras), "--count", "2",
                   "--interval", "200", "--weigh-ms", "400", "--link-prefix", prefixo,
                   "--scale-port", QString::number(portaBalanca), "--fault-every", "2", "--faults",
                   "malformed"});
    QTRY_VERIFY_WITH_TIMEOUT(!sim.Linha(QStringLiteral("network scale: ")).isEmpty(), 30000);
    // "reader: /dev/" is 13 characters long, so a longer line also names a device.
    QVERIFY(sim.Linha(QStringLiteral("reader: /dev/")).size() > 13);
    QVERIFY(sim.Linha(QStringLiteral("scale: /dev/")).size() > 12);
    // COM1 (ttyS0) is the scale, COM2 (ttyS1) the reader.
    QCOMPARE(QFileInfo(prefixo + "0").symLinkTarget(), sim.Linha(QStringLiteral("scale: ")).mid(7));
    // mid(8) removes "reader: ", just as mid(7) removes "scale: " above. What is left is the
    // device the link must point at.
    QCOMPARE(QFileInfo(prefixo + "1").symLinkTarget(),
             sim.Linha(QStringLiteral("reader: ")).mid(8));
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK lets
    // the read loops in LeAte and Recebe return at once and rely on poll for waiting.
    const int leitor =
        ::open(QFile::encodeName(prefixo + "1").constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int balanca =
        ::open(QFile::encodeName(prefixo + "0").constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(leitor >= 0);
    QVERIFY(balanca >= 0);
    QTcpSocket rede;
    rede.connectToHost(QHostAddress::LocalHost, portaBalanca);
    QVERIFY(rede.waitForConnected(10000));

    // The barcode is the reading text's first 25 characters and CR; meanwhile the scale shows
    // the box's weight.
    QCOMPARE(LeAte(leitor, '\r'), QByteArray("0000012340000100001R1010%\r"));
    // The box's 20800 g shows as "E 0020800 kg". The second reading's 20340.5 g shows as "0020341"
    // further down.
    QVERIFY(Recebe(balanca, "\x02"
                            "E 0020800 kg\x03"));
    QByteArray daRede;
    // The network scale sends the same frame as the serial scale.
    QTRY_VERIFY_WITH_TIMEOUT((daRede += rede.readAll())
                                 .contains("\x02"
                                           "E 0020800 kg\x03"),
                             5000);
    // A malformed barcode: 24 characters.
    QCOMPARE(LeAte(leitor, '\r'), QByteArray("0000012340000100002R1012\r"));
    QVERIFY(Recebe(balanca, "\x02"
                            "E 0020341 kg\x03"));
    // Waits for the simulator to end while the test still holds both devices open.
    QVERIFY(sim.Termina());
    ::close(leitor);
    ::close(balanca);
    // The links go with the simulator.
    QVERIFY(!QFileInfo(prefixo + "0").isSymLink());
    QVERIFY(
        sim.Saida().endsWith(QStringLiteral("readings sent: 2, faults: 1, answers received: 0\n")));
}

// Exit code 2 marks an option the simulator refuses. Exit 1 marks a file, database or console that
// cannot be reached.
void TestLineSim::opcoesInvalidas_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::newRow("sem modo") << QStringList{"--readings", "x"} << 2;
    QTest::newRow("modo desconhecido") << QStringList{"opc", "--readings", "x"} << 2;
    QTest::newRow("sem leituras") << QStringList{"torfresma"} << 2;
    QTest::newRow("duas fontes") << QStringList{"torfresma", "--readings", "x", "--db", "y"} << 2;
    QTest::newRow("fora do loopback")
        << QStringList{"torfresma", "--host", "0.0.0.0", "--readings", "x"} << 2;
    QTest::newRow("nome de host") << QStringList{"torfresma", "--host", "plc.example", "--readings",
                                                 "x"}
                                  << 2;
    // plc-vanish is a fault of the asuan mode, so torfresma refuses it.
    QTest::newRow("falha de outro modo")
        << QStringList{"torfresma", "--readings", "LEITURAS", "--faults", "plc-vanish"} << 2;
    QTest::newRow("numero ruim") << QStringList{"asuan", "--readings", "x", "--count", "dez"} << 2;
    QTest::newRow("arquivo ausente") << QStringList{"asuan", "--readings", "/nonexistent/x"} << 1;
    QTest::newRow("banco ausente") << QStringList{"asuan", "--db", "/nonexistent/x.db"} << 1;
    QTest::newRow("console ausente")
        << QStringList{"torfresma",   "--readings",        "LEITURAS", "--port",
                       "PORTA_LIVRE", "--connect-timeout", "0"}
        << 1;
}

void TestLineSim::opcoesInvalidas() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QTemporaryDir dir;
    // Replaces LEITURAS with a real readings file, so the only thing wrong in the row is the flaw
    // it names.
    argumentos.replaceInStrings(QStringLiteral("LEITURAS"), ArquivoDeLeituras(dir, Leituras));
    // PORTA_LIVRE becomes a port that was listened on and then closed. With --connect-timeout 0,
    // the console that is not there is given up on at once.
    if (argumentos.contains(QStringLiteral("PORTA_LIVRE"))) {
        QTcpServer livre; // a port where nobody listens
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        argumentos.replaceInStrings(QStringLiteral("PORTA_LIVRE"), porta);
    }
    QProcess sim;
    sim.start(QStringLiteral(LINE_SIM), argumentos);
    QVERIFY(sim.waitForFinished(30000));
    QCOMPARE(sim.exitCode(), codigo);
    // Whatever the code, the error message on standard error starts with the program's name.
    QVERIFY(sim.readAllStandardError().startsWith("line-sim: "));
}

QTEST_GUILESS_MAIN(TestLineSim)
#include "test_line_sim.moc"
