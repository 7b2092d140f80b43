/*
 * Exercises the port routines without a database. It covers mapping COM names to device paths,
 * splitting received text into packets, and configuring a QSerialPort or QTcpSocket from
 * peripheral parameters. It also covers the port registry file written on close, serial port
 * detection, and the reaction to a device that disappears. Pseudo-terminals linked under the run's
 * prefix supply the serial devices, and local QTcpServers accept the sockets. initTestCase points
 * TMPDIR, the installation config and the device prefix into a temporary folder. init empties the
 * recorded dialogs and deletes the registry file, so each test starts with no stored port.
 */
#include "peripheral_test_support.h"

#include "peripherals/device_watch.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/port_registry.h"
#include "peripherals/port_routines.h"
#include "peripherals/serial_device.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>
#include <vector>

// Registered so that QFETCH can carry the parity enum in configuracaoSerial.
Q_DECLARE_METATYPE(TParidadePeriferico)

class TestPortRoutines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mapeamentoDePortas();
    void pacotes_data();
    void pacotes();
    void framesDaBalancaPelaPortaSerial();
    void leitorEntregaCodigos();
    void configuracaoSerial_data();
    void configuracaoSerial();
    void leitorIgnoraTaxasForaDaTabela();
    void portaParametrizadaInexistenteOuOcupada();
    void dispositivoDesconhecido();
    void portIniAoFecharPorta();
    void portIniPreservaOutrasSecoesERecarrega();
    void testaPortaSerial();
    void deteccaoSemGravarQuandoPortaConfiguradaResponde();
    void deteccaoSemBalanca();
    void socketDaBalancaNoLoopback();
    void fechaPortaDoServidorDesconectaClientes();
    void dispositivoSerialDesaparece_data();
    void dispositivoSerialDesaparece();
    void erroDeLeituraComDispositivoPresente();
    void balancaDeRedeDesaparece();

private:
    // Device path of COMn, the same mapping DispositivoPortaSerial applies: comPath(3) is the
    // prefix followed by "2".
    QString comPath(int n) const { return prefix + QString::number(n - 1); }

    RecordingDialogs dialogs;
    QTemporaryDir tmp;
    // Device prefix of this run; mapeamentoDePortas clears it and sets it again.
    QString prefix;
};

void TestPortRoutines::initTestCase() {
    QVERIFY(tmp.isValid());
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    // The installation config path points to a file that exists only while mapeamentoDePortas
    // writes it.
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG",
            tmp.filePath(QStringLiteral("instalacao.ini")).toLocal8Bit());
    // Unique device names, so that serial lock files never meet another test's.
    prefix = tmp.filePath(QStringLiteral("pa%1_ttyS").arg(QCoreApplication::applicationPid()));
    DefinePrefixoDispositivoSerial(prefix);
    DialogService::install(&dialogs);
}

// Removes the registry that FechaPorta writes, because the portIni tests compare its whole
// content.
void TestPortRoutines::init() {
    dialogs.clear();
    QFile::remove(PastaTemporaria() + QLatin1String(NomeArquivoPortas));
}

void TestPortRoutines::cleanupTestCase() {
    DialogService::install(nullptr);
}

// Only COM names numbered from 1 are mapped; other names, and COM0, pass through unchanged.
void TestPortRoutines::mapeamentoDePortas() {
    QCOMPARE(DispositivoPortaSerial(QStringLiteral("COM1")), prefix + QLatin1String("0"));
    QCOMPARE(DispositivoPortaSerial(QStringLiteral("COM12")), prefix + QLatin1String("11"));
    QCOMPARE(DispositivoPortaSerial(QStringLiteral("/dev/ttyUSB0")),
             QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(DispositivoPortaSerial(QStringLiteral("COM0")), QStringLiteral("COM0"));
    // With the prefix cleared, the result comes from the environment variable when set (COM3 gives
    // /dev/ttyUSB2), from the installation file's prefixoPortaSerial when present (COM2 gives
    // /dev/ttyACM1), and otherwise from /dev/ttyS (COM3 gives /dev/ttyS2). Results are compared
    // only after the prefix is restored, since a failing QCOMPARE returns at once and would leave
    // it cleared.
    DefinePrefixoDispositivoSerial(QString());
    qputenv("PA_SERIAL_DEVICE_PREFIX", "/dev/ttyUSB");
    const QString doAmbiente = DispositivoPortaSerial(QStringLiteral("COM3"));
    qunsetenv("PA_SERIAL_DEVICE_PREFIX");
    const QString padrao = DispositivoPortaSerial(QStringLiteral("COM3"));
    DefinePrefixoDispositivoSerial(prefix);
    {
        // Written in its own scope, so the file is closed and flushed before the prefix is
        // resolved.
        QFile ini(tmp.filePath(QStringLiteral("instalacao.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[perifericos]\nprefixoPortaSerial=/dev/ttyACM\n");
    }
    DefinePrefixoDispositivoSerial(QString());
    const QString daInstalacao = DispositivoPortaSerial(QStringLiteral("COM2"));
    DefinePrefixoDispositivoSerial(prefix);
    QFile::remove(tmp.filePath(QStringLiteral("instalacao.ini")));
    QCOMPARE(doAmbiente, QStringLiteral("/dev/ttyUSB2"));
    QCOMPARE(padrao, QStringLiteral("/dev/ttyS2"));
    QCOMPARE(daInstalacao, QStringLiteral("/dev/ttyACM1"));

    // PastaTemporaria is the VORDANIX folder under TMPDIR; it ends in a separator and exists on
    // return.
    const QString pasta = PastaTemporaria();
    QVERIFY(pasta.endsWith(QDir::separator()));
    QCOMPARE(QDir(pasta).absolutePath(),
             QDir(tmp.filePath(QStringLiteral("VORDANIX"))).absolutePath());
    QVERIFY(QDir(pasta).exists());
}

// Each row gives start and end texts, the chunks received in order, the packets expected and what
// must stay buffered. Literals such as "lixo\x02" "A1" are split because a hex escape would
// otherwise swallow the following hex digit. In the first row the text before \x02 is dropped, A1
// and B2 are emitted, and C waits after the last start.
void TestPortRoutines::pacotes_data() {
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("pedacos");
    QTest::addColumn<QStringList>("pacotes");
    QTest::addColumn<QString>("resto");

    QTest::newRow("inicio e fim, lixo antes") << "\x02"
                                              << "\x03"
                                              << QStringList{"lixo\x02"
                                                             "A1\x03\x02",
                                                             "B2\x03\x02"
                                                             "C"}
                                              << QStringList{"A1", "B2"} << "C";
    // Start and end texts of two characters are recognised even when cut across chunks, and the
    // "y" between packets is dropped.
    QTest::newRow("textos de varios caracteres partidos")
        << "<<"
        << ">>" << QStringList{"x<", "<um>", ">y<<do", "is>>"} << QStringList{"um", "dois"} << "";
    QTest::newRow("so fim") << ""
                            << "\r" << QStringList{"0001\r00", "02\r"}
                            << QStringList{"0001", "0002"} << "";
    // Without an end text a packet closes at the next start, so the lone final \x02 emits B.
    QTest::newRow("so inicio: pacote termina no proximo inicio") << "\x02"
                                                                 << ""
                                                                 << QStringList{"\x02"
                                                                                "A\x02"
                                                                                "B",
                                                                                "\x02"}
                                                                 << QStringList{"A", "B"} << "";
    // Without either text, each chunk becomes a packet as it comes.
    QTest::newRow("sem textos: cada recepcao")
        << ""
        << "" << QStringList{"ab", "c"} << QStringList{"ab", "c"} << "";
    // An empty packet between start and end is still emitted.
    QTest::newRow("pacote vazio") << "\x02"
                                  << "\x03" << QStringList{"\x02\x03"} << QStringList{""} << "";
}

void TestPortRoutines::pacotes() {
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QStringList, pedacos);
    QFETCH(QStringList, pacotes);
    QFETCH(QString, resto);

    // Chunks are handed over as Latin-1 bytes, and packets are collected from the Pacote signal.
    PacketSplitter divisor;
    divisor.SetTextoInicio(inicio);
    divisor.SetTextoFim(fim);
    QStringList recebidos;
    connect(&divisor, &PacketSplitter::Pacote, this, [&](const QString& p) { recebidos << p; });
    for (const QString& pedaco : pedacos)
        divisor.Recebe(pedaco.toLatin1());
    QCOMPARE(recebidos, pacotes);
    QCOMPARE(divisor.Buffer(), resto);
}

// Once bound by SetComPort, the splitter reads from the port itself. The pseudo-terminal path is
// passed as the port name, which the mapping leaves unchanged.
void TestPortRoutines::framesDaBalancaPelaPortaSerial() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QSerialPort porta;
    PacketSplitter divisor;
    divisor.SetComPort(&porta);
    divisor.SetTextoInicio(QStringLiteral("\x02"));
    divisor.SetTextoFim(QStringLiteral("\x03"));
    QSignalSpy pacotes(&divisor, &PacketSplitter::Pacote);

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = pty.device;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    QVERIFY(ConfiguraPortaBalanca(&porta, p));
    QVERIFY(porta.isOpen());

    // Lixo, a frame cut in two writes, then a second frame.
    pty.write("\x01\x02S   00");
    // The pause lets the first part be read on its own, so the frame arrives split; the leading
    // \x01 lies before the start text and is dropped.
    QTest::qWait(30);
    pty.write("1234 kg\x03\x02S   001250 kg\x03");
    QTRY_COMPARE(pacotes.size(), 2);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("S   001234 kg"));
    QCOMPARE(pacotes.at(1).at(0).toString(), QStringLiteral("S   001250 kg"));
    FechaPorta(&porta);
    QVERIFY(!porta.isOpen());
}

// ConfiguraPortaLeitor binds the given splitter to the port and uses StringFimLeitor as the end
// text. With no start text, a code split across two writes is joined, and each "\r" closes one
// code.
void TestPortRoutines::leitorEntregaCodigos() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QSerialPort porta;
    PacketSplitter divisor;
    QSignalSpy pacotes(&divisor, &PacketSplitter::Pacote);
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = pty.device;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.StringFimLeitor = QStringLiteral("\r");
    QVERIFY(ConfiguraPortaLeitor(&porta, &divisor, p));
    QCOMPARE(divisor.ComPort(), &porta);
    QCOMPARE(porta.baudRate(), 9600);

    pty.write("0000012340000000055R1x12%\r00000123");
    pty.write("40000000056R1x12%\r");
    QTRY_COMPARE(pacotes.size(), 2);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("0000012340000000055R1x12%"));
    QCOMPARE(pacotes.at(1).at(0).toString(), QStringLiteral("0000012340000000056R1x12%"));
    QVERIFY(dialogs.texts().isEmpty());
    FechaPorta(&porta);
}

// Rows pair requested values with what the port ends up with. Baud rates 1000 and 0 are not in the
// table and keep 4800, and data bits 9 and 0 keep 6. Stop bits 1.5 give OneAndHalfStop, while 2
// and 0 give TwoStop. A parity of 9 falls back to SpaceParity.
void TestPortRoutines::configuracaoSerial_data() {
    QTest::addColumn<int>("bitsSegundos");
    QTest::addColumn<int>("bitsDados");
    QTest::addColumn<double>("bitsParada");
    QTest::addColumn<TParidadePeriferico>("paridade");
    QTest::addColumn<int>("taxa");
    QTest::addColumn<int>("dados");
    QTest::addColumn<int>("parada");
    QTest::addColumn<int>("paridadeSerial");

    // The port starts at 4800 baud, 6 data bits: values outside the tables keep those.
    QTest::newRow("9600 8 1 nenhuma") << 9600 << 8 << 1.0 << ppNenhum << 9600 << 8
                                      << int(QSerialPort::OneStop) << int(QSerialPort::NoParity);
    QTest::newRow("taxa 1000 fica a anterior")
        << 1000 << 7 << 1.5 << ppPar << 4800 << 7 << int(QSerialPort::OneAndHalfStop)
        << int(QSerialPort::EvenParity);
    QTest::newRow("115200 impar, 2 paradas")
        << 115200 << 9 << 2.0 << ppImpar << 115200 << 6 << int(QSerialPort::TwoStop)
        << int(QSerialPort::OddParity);
    QTest::newRow("parada 0 e duas, marca")
        << 256000 << 5 << 0.0 << ppMarca << 256000 << 5 << int(QSerialPort::TwoStop)
        << int(QSerialPort::MarkParity);
    QTest::newRow("espaco") << 110 << 8 << 1.0 << ppEspaco << 110 << 8 << int(QSerialPort::OneStop)
                            << int(QSerialPort::SpaceParity);
    QTest::newRow("paridade fora da faixa e espaco")
        << 0 << 0 << 1.0 << TParidadePeriferico(9) << 4800 << 6 << int(QSerialPort::OneStop)
        << int(QSerialPort::SpaceParity);
}

void TestPortRoutines::configuracaoSerial() {
    QFETCH(int, bitsSegundos);
    QFETCH(int, bitsDados);
    QFETCH(double, bitsParada);
    QFETCH(TParidadePeriferico, paridade);
    QFETCH(int, taxa);
    QFETCH(int, dados);
    QFETCH(int, parada);
    QFETCH(int, paridadeSerial);

    // The start values are set first, so that rejected inputs can be seen to leave them in place.
    QSerialPort porta;
    porta.setBaudRate(4800);
    porta.setDataBits(QSerialPort::Data6);
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.BitsSegundos = bitsSegundos;
    p.BitsDados = bitsDados;
    p.BitsParada = bitsParada;
    p.Paridade = paridade;
    p.ControleFluxo = cfHardware;
    // An empty parametrised port: settings applied, nothing opened, no message.
    QVERIFY(!ConfiguraPortaBalanca(&porta, p));
    QVERIFY(!porta.isOpen());
    QVERIFY(dialogs.texts().isEmpty());
    QCOMPARE(porta.baudRate(), taxa);
    QCOMPARE(int(porta.dataBits()), dados);
    QCOMPARE(int(porta.stopBits()), parada);
    QCOMPARE(int(porta.parity()), paridadeSerial);
    // cfHardware maps to HardwareControl even though the port is never opened.
    QCOMPARE(porta.flowControl(), QSerialPort::HardwareControl);
}

// 115200 is accepted for the scale in configuracaoSerial but not for the reader, so the reader
// keeps 4800. A null splitter is allowed, and the call still succeeds.
void TestPortRoutines::leitorIgnoraTaxasForaDaTabela() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QSerialPort porta;
    porta.setBaudRate(4800);
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = pty.device;
    p.BitsSegundosLeitor = 115200;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ControleFluxoLeitor = cfSoftware;
    QVERIFY(ConfiguraPortaLeitor(&porta, nullptr, p));
    QCOMPARE(porta.baudRate(), 4800);
    QCOMPARE(porta.flowControl(), QSerialPort::SoftwareControl);
    FechaPorta(&porta);
}

// No pseudo-terminal is linked as COM7 or COM8, so both calls fail, each with one warning that
// names the COM name rather than the device path.
void TestPortRoutines::portaParametrizadaInexistenteOuOcupada() {
    QSerialPort porta;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = QStringLiteral("COM7");
    p.PortaComunicacaoLeitor = QStringLiteral("COM8");
    QVERIFY(!ConfiguraPortaBalanca(&porta, p));
    QVERIFY(!ConfiguraPortaLeitor(&porta, nullptr, p));
    QVERIFY(!porta.isOpen());
    QCOMPARE(dialogs.texts(),
             (QStringList{"Porta de Comunicação parametrizada \"COM7\" não existe ou está "
                          "indisponível.",
                          "Porta de Comunicação parametrizada \"COM8\" não existe ou está "
                          "indisponível."}));
    QCOMPARE(dialogs.boxes.at(0).caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(dialogs.boxes.at(0).icon, DialogService::Warning);

    // A device that another port holds open is not available either.
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QSerialPort dona;
    dona.setPortName(pty.device);
    QVERIFY(dona.open(QIODevice::ReadWrite));
    // Holding the device open in one QSerialPort makes PortaDisponivel report it unavailable;
    // closing it makes it available again.
    QVERIFY(!PortaDisponivel(pty.device));
    dona.close();
    QVERIFY(PortaDisponivel(pty.device));
}

// Objects that are neither serial ports nor sockets are rejected with one message per call. A
// QTcpServer is refused here, even though FechaPorta accepts one in
// fechaPortaDoServidorDesconectaClientes.
void TestPortRoutines::dispositivoDesconhecido() {
    QObject outro;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    QVERIFY(!ConfiguraPortaBalanca(&outro, p));
    QVERIFY(!ConfiguraPortaLeitor(&outro, nullptr, p));
    QTcpServer servidor;
    QVERIFY(!ConfiguraPortaBalanca(&servidor, p));
    const QString texto =
        QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
    QCOMPARE(dialogs.texts(), (QStringList{texto, texto, texto}));
}

// The device is reached through its COM name, while the port's own name is the mapped path
// comPath(3).
void TestPortRoutines::portIniAoFecharPorta() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QVERIFY(pty.linkAs(comPath(3)));
    QSerialPort porta;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = QStringLiteral("COM3");
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    p.Paridade = ppPar;
    QVERIFY(ConfiguraPortaBalanca(&porta, p));
    QCOMPARE(porta.portName(), comPath(3));

    // Closing an open port writes its settings to the registry under an empty section name. It
    // stores the COM name rather than the device path, ppPar as Even, and the unset flow control
    // as None.
    const QString ini = PastaTemporaria() + QLatin1String(NomeArquivoPortas);
    FechaPorta(&porta);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[]\nPort=COM3\nBaudRate=9600\nStopBits=1\nDataBits=8\n"
                            "Parity=Even\nFlowControl=None\n"));
    f.close();

    // Closing a port that is not connected writes nothing.
    QVERIFY(QFile::remove(ini));
    FechaPorta(&porta);
    QVERIFY(!QFile::exists(ini));
}

// The registry is pre-filled with CRLF lines and a reader section. Loading the empty section sets
// COM1 and the custom rate 250 without opening anything, and COM1 has no device here.
void TestPortRoutines::portIniPreservaOutrasSecoesERecarrega() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QVERIFY(pty.linkAs(comPath(2)));
    const QString ini = PastaTemporaria() + QLatin1String(NomeArquivoPortas);
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ComPortLeitor]\r\nPort=COM9\r\nBaudRate=2400\r\n\r\n[]\r\nPort=COM1\r\n"
                "BaudRate=Custom\r\nCustomBaudRate=250\r\n");
    }
    QSerialPort porta;
    QVERIFY(CarregaConfiguracaoPorta(porta, QString(), QLatin1String(NomeArquivoPortas)));
    QCOMPARE(NomePortaSerial(porta), QStringLiteral("COM1"));
    QCOMPARE(porta.baudRate(), 250);

    // After the settings change and the move to COM2, closing rewrites the empty section's keys in
    // place and keeps its CustomBaudRate line. It appends the missing keys and leaves the reader
    // section and the CRLF endings as they were.
    porta.setBaudRate(19200);
    porta.setParity(QSerialPort::OddParity);
    porta.setStopBits(QSerialPort::TwoStop);
    porta.setDataBits(QSerialPort::Data7);
    porta.setFlowControl(QSerialPort::SoftwareControl);
    // DefinePortaSerial turns COM2 into the device path, and NomePortaSerial turns the path back
    // into COM2.
    DefinePortaSerial(porta, QStringLiteral("COM2"));
    QVERIFY(porta.open(QIODevice::ReadWrite));
    FechaPorta(&porta);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[ComPortLeitor]\r\nPort=COM9\r\nBaudRate=2400\r\n\r\n[]\r\n"
                            "Port=COM2\r\nBaudRate=19200\r\nCustomBaudRate=250\r\nStopBits=2\r\n"
                            "DataBits=7\r\nParity=Odd\r\nFlowControl=Software\r\n"));

    // A reader that is not parametrised opens the port the registry names, as stored there.
    QSerialPort leitor;
    TParametrizacaoPeriferico semParametro;
    QVERIFY(ConfiguraPortaLeitor(&leitor, nullptr, semParametro));
    QCOMPARE(NomePortaSerial(leitor), QStringLiteral("COM2"));
    QCOMPARE(leitor.baudRate(), 19200);
    QCOMPARE(leitor.parity(), QSerialPort::OddParity);
    FechaPorta(&leitor);

    // The scale without parametrisation loads the registry but has no port of its own to open.
    QSerialPort balanca;
    QVERIFY(!ConfiguraPortaBalanca(&balanca, semParametro));
    QVERIFY(!balanca.isOpen());
    QCOMPARE(NomePortaSerial(balanca), QStringLiteral("COM2"));
    QVERIFY(dialogs.texts().isEmpty());
}

// TestaPortaSerial opens the given device when the port is closed and returns the bytes pending on
// it. It returns nothing on the first call and the raw line with its CR LF after the write.
void TestPortRoutines::testaPortaSerial() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QSerialPort porta;
    PacketSplitter divisor;
    divisor.SetComPort(&porta);
    QSignalSpy pacotes(&divisor, &PacketSplitter::Pacote);

    QCOMPARE(TestaPortaSerial(&porta, pty.device), QString());
    QVERIFY(porta.isOpen());
    pty.write("S   001234\r\n");
    QCOMPARE(TestaPortaSerial(&porta, pty.device), QStringLiteral("S   001234\r\n"));
    // The splitter bound to the port receives none of the bytes the test has read.
    QCOMPARE(pacotes.size(), 0);
    // A COM name without a device yields empty text and leaves the port closed.
    QCOMPARE(TestaPortaSerial(&porta, QStringLiteral("COM19")), QString());
    QVERIFY(!porta.isOpen());
}

void TestPortRoutines::deteccaoSemGravarQuandoPortaConfiguradaResponde() {
    // No database is open here: a save would fail the test with a database error.
    std::vector<std::unique_ptr<PseudoTerminal>> ptys;
    // COM1 to COM3 exist, and ptys[1], which is COM2, sends frames.
    for (int n = 1; n <= 3; ++n) {
        ptys.push_back(std::make_unique<PseudoTerminal>());
        QVERIFY(ptys.back()->ok());
        QVERIFY(ptys.back()->linkAs(comPath(n)));
    }
    ptys[1]->startStreaming("\x02S   001234\x03");
    QSerialPort porta;
    DefinePortaSerial(porta, QStringLiteral("COM2"));
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = QStringLiteral("COM2");
    p.detectar_porta_serial = 1;
    // The configured COM2 answers, so detection keeps it and has nothing to save.
    DetectaPortaBalanca(p, &porta);
    QVERIFY(dialogs.texts().isEmpty());
    QCOMPARE(NomePortaSerial(porta), QStringLiteral("COM2"));
    QVERIFY(porta.isOpen());

    // Without the switch nothing is probed.
    porta.close();
    p.detectar_porta_serial = 0;
    DetectaPortaBalanca(p, &porta);
    // With detection switched off, the closed port is left closed.
    QVERIFY(!porta.isOpen());
}

// No linked device sends frames, so detection ends with the warning. The silent pseudo-terminal is
// linked as COM20 so that the last port tried exists and opens.
void TestPortRoutines::deteccaoSemBalanca() {
    PseudoTerminal silenciosa;
    QVERIFY(silenciosa.ok());
    QVERIFY(silenciosa.linkAs(comPath(20)));
    QSerialPort porta;
    DefinePortaSerial(porta, QStringLiteral("COM4"));
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = QStringLiteral("COM4");
    p.detectar_porta_serial = 1;
    DetectaPortaBalanca(p, &porta);
    QCOMPARE(dialogs.texts(),
             QStringList{"Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                         "conectada na Estação de Trabalho!!"});
    QCOMPARE(dialogs.boxes.at(0).icon, DialogService::Warning);
    // Left on the last port tried, open because it exists.
    QCOMPARE(NomePortaSerial(porta), QStringLiteral("COM20"));
    QVERIFY(porta.isOpen());
}

// For a socket, ConfiguraPortaBalanca returns false even when the connection is made;
// VerificaConexaoSocket is the check that reports the connection.
void TestPortRoutines::socketDaBalancaNoLoopback() {
    QTcpServer balanca;
    QVERIFY(balanca.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = QStringLiteral("127.0.0.1");
    p.balancaIpPorta = qint16(balanca.serverPort());
    QVERIFY(!ConfiguraPortaBalanca(&socket, p));
    QVERIFY(VerificaConexaoSocket(&socket));
    QVERIFY(dialogs.texts().isEmpty());
    FechaPorta(&socket);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);

    // Nobody listening: the check names host and port.
    const quint16 livre = balanca.serverPort();
    balanca.close();
    QVERIFY(!ConfiguraPortaBalanca(&socket, p));
    QVERIFY(!VerificaConexaoSocket(&socket));
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não "
                                        "existe ou está indisponível.")
                             .arg(livre)});

    // A host that cannot be looked up is reported when the socket is opened.
    dialogs.clear();
    p.balancaIP.clear();
    p.balancaIpPorta = 5000;
    QVERIFY(!ConfiguraPortaBalanca(&socket, p));
    // Only one message is recorded; it starts with the empty host, the port and a "\r", followed
    // by further text.
    QCOMPARE(dialogs.texts().size(), 1);
    QVERIFY2(dialogs.texts().at(0).startsWith(
                 QStringLiteral("Não foi possível abrir a porta de comunicação \":5000\r")),
             qPrintable(dialogs.texts().at(0)));
}

// FechaPorta on a server stops listening and also drops the connection it had accepted. The client
// sees the disconnect only after the event loop runs, hence QTRY.
void TestPortRoutines::fechaPortaDoServidorDesconectaClientes() {
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    QVERIFY(cliente.waitForConnected(2000));
    QTRY_VERIFY(servidor.hasPendingConnections());
    QTcpSocket* aceito = servidor.nextPendingConnection();
    QVERIFY(aceito);
    FechaPorta(&servidor);
    QVERIFY(!servidor.isListening());
    QCOMPARE(aceito->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(cliente.state(), QAbstractSocket::UnconnectedState);
}

namespace {

// Counts the activations of the socket notifiers a connection owns: the turns of the event loop
// spent on it.
class ContadorAtivacoes : public QObject {
public:
    // Filters every event of the application, from construction until destruction.
    explicit ContadorAtivacoes(QObject* conexao) : conexao_(conexao) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ContadorAtivacoes() override { QCoreApplication::instance()->removeEventFilter(this); }
    int ativacoes = 0;

protected:
    // Counts only socket-activation events sent to children of the watched connection, and returns
    // false so that every event is still delivered.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::SockAct && objeto->parent() == conexao_)
            ++ativacoes;
        return false;
    }

private:
    // Compared by address only and never dereferenced.
    QObject* conexao_;
};

// Processor time used by the process so far, in seconds, from std::clock.
double SegundosDeCpu() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Builds the loss warning expected for a COM name or a host:port address.
QString TextoPerda(const QString& porta) {
    return QStringLiteral("A comunicação com o dispositivo da porta \"%1\" foi interrompida e a "
                          "porta foi fechada.\rVerifique se o dispositivo está ligado e "
                          "conectado na Estação de Trabalho.")
        .arg(porta);
}

} // namespace

// A read that finds nothing to take (the buffers were cleared after the device announced data)
// is reported as a read error too; the device is still there, so the port stays open and reads.
void TestPortRoutines::erroDeLeituraComDispositivoPresente() {
    PseudoTerminal pty;
    QVERIFY(pty.ok());
    QVERIFY(pty.linkAs(comPath(7)));
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = QStringLiteral("COM7");
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    QSerialPort porta;
    QVERIFY(ConfiguraPortaBalanca(&porta, p));
    QSignalSpy perdas(DeviceWatch::of(&porta), &DeviceWatch::deviceLost);

    // The error is emitted by hand, and sendPostedEvents runs any queued handling before the
    // checks.
    emit porta.errorOccurred(QSerialPort::ReadError);
    QCoreApplication::sendPostedEvents();
    QVERIFY(porta.isOpen());
    QCOMPARE(porta.error(), QSerialPort::NoError);
    pty.write("E 0020340 kg");
    QByteArray lido;
    // Reads are accumulated across retries, since the bytes may arrive in more than one piece.
    QTRY_COMPARE(lido += porta.readAll(), QByteArray("E 0020340 kg"));
    QCOMPARE(perdas.size(), 0);
    QCOMPARE(dialogs.texts(), QStringList{});
}

// Runs the loss scenario once with the scale configuration and once with the reader's, on the same
// COM6 device.
void TestPortRoutines::dispositivoSerialDesaparece_data() {
    QTest::addColumn<bool>("leitor");
    QTest::newRow("balanca") << false;
    QTest::newRow("leitor") << true;
}

void TestPortRoutines::dispositivoSerialDesaparece() {
    QFETCH(bool, leitor);
    auto pty = std::make_unique<PseudoTerminal>();
    QVERIFY(pty->ok());
    QVERIFY(pty->linkAs(comPath(6)));
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = p.PortaComunicacaoLeitor = QStringLiteral("COM6");
    p.BitsSegundos = p.BitsSegundosLeitor = 9600;
    p.BitsDados = p.BitsDadosLeitor = 8;
    p.BitsParada = p.BitsParadaLeitor = 1;
    p.StringInicioLeitor = QStringLiteral("\x02");
    p.StringFimLeitor = QStringLiteral("\x03");
    QSerialPort porta;
    PacketSplitter divisor;
    divisor.SetComPort(&porta);
    divisor.SetTextoInicio(p.StringInicioLeitor);
    divisor.SetTextoFim(p.StringFimLeitor);
    QSignalSpy pacotes(&divisor, &PacketSplitter::Pacote);
    // Kept as a lambda because the same configuration is repeated after the device comes back.
    auto configura = [&] {
        return leitor ? ConfiguraPortaLeitor(&porta, &divisor, p)
                      : ConfiguraPortaBalanca(&porta, p);
    };
    QVERIFY(configura());
    // The spy is created after configuring, on the DeviceWatch of this port.
    QSignalSpy perdas(DeviceWatch::of(&porta), &DeviceWatch::deviceLost);
    int erros = 0;
    // Counts every error other than NoError that the port reports; the loss must produce just one.
    connect(&porta, &QSerialPort::errorOccurred, this, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            ++erros;
    });

    // The device vanishes in the middle of a frame.
    pty->write("\x02S   00");
    // The partial frame is waiting in the splitter before the hang-up.
    QTRY_COMPARE(divisor.Buffer(), QStringLiteral("S   00"));
    pty->hangUp();
    QTRY_COMPARE(perdas.size(), 1);
    QVERIFY(!porta.isOpen());
    QCOMPARE(perdas.at(0).at(0).toString(), QStringLiteral("COM6"));
    QCOMPARE(dialogs.texts(), QStringList{TextoPerda(QStringLiteral("COM6"))});
    QCOMPARE(dialogs.boxes.at(0).caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(dialogs.boxes.at(0).icon, DialogService::Warning);
    // The partial frame is dropped with the port, so it cannot prefix the next frame.
    QCOMPARE(divisor.Buffer(), QString());

    // Then the process stays idle: the event loop spends no turn on the port, no further error
    // or message comes, and hardly any processor time goes by (a generous bound).
    ContadorAtivacoes contador(&porta);
    const double cpuAntes = SegundosDeCpu();
    QTest::qWait(1000);
    const double cpu = SegundosDeCpu() - cpuAntes;
    QCOMPARE(contador.ativacoes, 0);
    QCOMPARE(erros, 1);
    QCOMPARE(perdas.size(), 1);
    QCOMPARE(dialogs.texts().size(), 1);
    QVERIFY2(cpu < 0.5, qPrintable(QString::number(cpu)));

    // The device comes back under the same name: the next configuration opens it, and its
    // first frame arrives whole.
    pty = std::make_unique<PseudoTerminal>();
    QVERIFY(pty->ok());
    QVERIFY(pty->linkAs(comPath(6)));
    // Configuring again is needed, because the lost port stays closed until it is configured.
    QVERIFY(configura());
    pty->write("\x02S   001234\x03");
    QTRY_COMPARE(pacotes.size(), 1);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("S   001234"));

    // Closing on purpose is no loss.
    FechaPorta(&porta);
    QVERIFY(!porta.isOpen());
    // Posted events are processed so that a late loss report would show up in the counts.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(perdas.size(), 1);
    QCOMPARE(dialogs.texts().size(), 1);
}

// A local QTcpServer accepts the scale's socket; closing the accepted side makes the client lose
// the connection.
void TestPortRoutines::balancaDeRedeDesaparece() {
    QTcpServer balanca;
    QVERIFY(balanca.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = QStringLiteral("127.0.0.1");
    p.balancaIpPorta = qint16(balanca.serverPort());
    QVERIFY(!ConfiguraPortaBalanca(&socket, p));
    QVERIFY(VerificaConexaoSocket(&socket));
    QSignalSpy perdas(DeviceWatch::of(&socket), &DeviceWatch::deviceLost);
    QTRY_VERIFY(balanca.hasPendingConnections());
    // The accepted socket is owned by a unique_ptr, so the reset below deletes the previous one.
    std::unique_ptr<QTcpSocket> lado(balanca.nextPendingConnection());

    // The scale drops the connection.
    lado->close();
    QTRY_COMPARE(perdas.size(), 1);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    const QString endereco = QStringLiteral("127.0.0.1:%1").arg(balanca.serverPort());
    // For a socket, the loss names host and port instead of a COM name.
    QCOMPARE(perdas.at(0).at(0).toString(), endereco);
    QCOMPARE(dialogs.texts(), QStringList{TextoPerda(endereco)});

    // It is back: the next configuration connects again; closing on purpose is no loss.
    QVERIFY(!ConfiguraPortaBalanca(&socket, p));
    QVERIFY(VerificaConexaoSocket(&socket));
    QTRY_VERIFY(balanca.hasPendingConnections());
    lado.reset(balanca.nextPendingConnection());
    FechaPorta(&socket);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // Posted events are processed so that a late loss report would be counted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(perdas.size(), 1);
    QCOMPARE(dialogs.texts().size(), 1);
}

QTEST_GUILESS_MAIN(TestPortRoutines)
#include "test_port_routines.moc"
