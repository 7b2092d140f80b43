// The PLC client library ("WTClient") loaded as the acquisition loads it (BibliotecaOPC), talking
// Modbus TCP to a PLC played by a server on loopback.

#include "acquisition/biblioteca_opc.h"
#include "common/app_error.h"
#include "db/datetime.h"
#include "modbus_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The items of an "Asuan" station in the order the acquisition adds them: the write tag (DSR),
// the identifier tag (DTR), then the 32 data items.
QStringList ItensDaEstacao() {
    // The write tag HR98 and the identifier HR99 come first, then HR0[0] to HR0[31], which are
    // registers 0 to 31: 34 names in all.
    QStringList nomes{QStringLiteral("HR98"), QStringLiteral("HR99")};
    for (int i = 0; i <= 31; ++i)
        nomes.append(QStringLiteral("HR0[%1]").arg(i));
    return nomes;
}

// A text variant owned by the test.
struct Texto {
    // The text is set from the string's UTF-16 units, with the count in units.
    explicit Texto(const QString& s) {
        opcVariantSetText(&v, reinterpret_cast<const char16_t*>(s.utf16()), uint32_t(s.size()));
    }
    // Clearing in the destructor frees the text. A temporary Texto("0").p() lives until the end of
    // the call it is passed to.
    ~Texto() { opcVariantClear(&v); }
    const OpcVariant* p() const { return &v; }
    OpcVariant v;
};

// The library is loaded once from WTCLIENT_DIR, on the first call, and later calls reuse it.
// Carrega throws AppError on failure, as cargaQueFalha shows.
const OpcClientApi& Api() {
    static BibliotecaOPC biblioteca;
    if (!biblioteca.Carregada())
        biblioteca.Carrega(QStringLiteral(WTCLIENT_DIR));
    return biblioteca.Funcoes();
}

QByteArray Servidor(int porta, const char* resto = "") {
    return QByteArray("modbus-tcp://127.0.0.1:") + QByteArray::number(porta) + resto;
}

// A connection with one group, opened on the server.
struct Sessao {
    // ConnectOPC gives -1 for a connection it refuses. A group is added only after a connection
    // succeeds, so grupo stays 0 otherwise.
    explicit Sessao(int porta) {
        conexao = Api().ConnectOPC("", Servidor(porta).constData(), -1);
        int32_t taxa = 0;
        float banda = 0;
        grupo = conexao > 0 ? Api().AddOPCGroup(conexao, "", &taxa, &banda) : 0;
    }
    // Tests that disconnect on their own set conexao to -1 so the destructor does not disconnect a
    // second time.
    ~Sessao() {
        if (conexao > 0)
            Api().DisconnectOPC(conexao);
    }
    // The item handle, or 0 when the library refuses the name.
    int32_t Item(const char* nome) const { return Api().AddOPCItem(conexao, grupo, nome); }
    // 1 and the value, or 0.
    int32_t Le(int32_t item, OpcVariant* valor) const {
        // The time and quality are read into locals and thrown away.
        OpcFileTime hora{};
        int32_t qualidade = 0;
        return Api().ReadOPCItem(conexao, grupo, item, valor, &hora, &qualidade);
    }
    int32_t conexao = -1;
    int32_t grupo = 0;
};

} // namespace

class TestWTClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cargaQueFalha_data();
    void cargaQueFalha();
    void nomesDoServidor_data();
    void nomesDoServidor();
    void servidorInalcancavel();
    void estacaoAsuan();
    void nomesDeItem_data();
    void nomesDeItem();
    void registradorForaDoCLP();
    void valoresEscritos_data();
    void valoresEscritos();
    void servidorQueCaiEVolta();
    void duasThreads();

private:
    // A PLC with 1000 holding registers, 0 to 999. That is why HR999 is the last name that reads
    // and HR5000 is refused by the PLC.
    ModbusServer plc_{1000};
};

void TestWTClient::init() {
    // Every register is zeroed before each test. Port 0 lets the system choose a free port, which
    // tests get from port().
    plc_.setValues(0, std::vector<uint16_t>(1000, 0));
    QVERIFY2(plc_.start("127.0.0.1", 0), plc_.error().c_str());
}

void TestWTClient::cleanup() {
    plc_.stop();
}

void TestWTClient::cargaQueFalha_data() {
    // An empty folder means an empty temporary folder. "*" means a temporary folder holding a fake
    // file. An empty message means the system's own error text is expected.
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem arquivo") << QString() // an empty folder
                                 << QStringLiteral("Ocorreu uma falha na carga da biblioteca "
                                                   "dinâmica \"libWTClient.so\"!");
    QTest::newRow("arquivo que nao carrega") << QStringLiteral("*") << QString();
    QTest::newRow("funcao ausente")
        << QStringLiteral(WTCLIENT_INCOMPLETE_DIR)
        << QStringLiteral(
               "A biblioteca dinâmica \"libWTClient.so\" não tem a função \"AddOPCGroup\".");
}

void TestWTClient::cargaQueFalha() {
    QFETCH(QString, pasta);
    QFETCH(QString, mensagem);
    QTemporaryDir temporaria;
    if (pasta == QLatin1String("*")) {
        // A file of that name that is no library: the system's own error text.
        QFile falsa(temporaria.filePath(BibliotecaOPC::NomeArquivo()));
        QVERIFY(falsa.open(QIODevice::WriteOnly));
        falsa.write("not a library\n");
    }
    BibliotecaOPC biblioteca;
    try {
        // Both "" and "*" load from the temporary folder.
        biblioteca.Carrega(pasta.isEmpty() || pasta == QLatin1String("*") ? temporaria.path()
                                                                          : pasta);
        // Getting here means Carrega did not throw.
        QFAIL("loaded");
    } catch (const AppError& e) {
        if (mensagem.isEmpty()) {
            QVERIFY2(e.message().contains(BibliotecaOPC::NomeArquivo()), qPrintable(e.message()));
            QVERIFY(!e.message().startsWith(QLatin1String("Ocorreu")));
        } else {
            QCOMPARE(e.message(), mensagem);
        }
    }
    // After a failed load the object stays unloaded, and asking it for its functions throws.
    QVERIFY(!biblioteca.Carregada());
    QVERIFY_THROWS_EXCEPTION(AppError, biblioteca.Funcoes());
}

void TestWTClient::nomesDoServidor_data() {
    // A suffix starting with "=" replaces the whole name. Units 1 to 255 connect; 256 and an empty
    // unit do not. A port must be from 1 to 65535, so 0 and 70000 are refused.
    QTest::addColumn<QByteArray>("sufixo"); // after "modbus-tcp://127.0.0.1:PORT", or a whole name
    QTest::addColumn<bool>("conecta");
    QTest::newRow("porta") << QByteArray() << true;
    QTest::newRow("unidade") << QByteArray("/1") << true;
    QTest::newRow("unidade 255") << QByteArray("/255") << true;
    QTest::newRow("unidade 256") << QByteArray("/256") << false;
    QTest::newRow("unidade vazia") << QByteArray("/") << false;
    QTest::newRow("lixo depois") << QByteArray("x") << false;
    QTest::newRow("nome OPC") << QByteArray("=Simulador.CLP.1") << false;
    QTest::newRow("sem porta") << QByteArray("=modbus-tcp://127.0.0.1") << false;
    QTest::newRow("porta 0") << QByteArray("=modbus-tcp://127.0.0.1:0") << false;
    QTest::newRow("porta grande") << QByteArray("=modbus-tcp://127.0.0.1:70000") << false;
    QTest::newRow("sem host") << QByteArray("=modbus-tcp://:502") << false;
    QTest::newRow("vazio") << QByteArray("=") << false;
}

void TestWTClient::nomesDoServidor() {
    QFETCH(QByteArray, sufixo);
    QFETCH(bool, conecta);
    const QByteArray nome =
        sufixo.startsWith('=') ? sufixo.mid(1) : Servidor(plc_.port(), sufixo.constData());
    // Accepted names give a positive handle, which DisconnectOPC closes with 1. Refused names give
    // -1.
    const int32_t conexao = Api().ConnectOPC("", nome.constData(), -1);
    if (conecta) {
        QVERIFY(conexao > 0);
        QCOMPARE(Api().DisconnectOPC(conexao), 1);
    } else {
        QCOMPARE(conexao, -1);
    }
}

void TestWTClient::servidorInalcancavel() {
    // The port is read before stopping, so the connection goes to a port where nothing listens.
    const int porta = plc_.port();
    plc_.stop();
    QCOMPARE(Api().ConnectOPC("", Servidor(porta).constData(), -1), -1);
    // Calls on the failed connection fail; none crashes.
    OpcVariant v;
    opcVariantInit(&v);
    // Each call on handle -1 returns 0, with null out-pointers too.
    QCOMPARE(Api().AddOPCGroup(-1, "", nullptr, nullptr), 0);
    QCOMPARE(Api().AddOPCItem(-1, 0, "HR99"), 0);
    QCOMPARE(Api().ReadOPCItem(-1, 0, 0, &v, nullptr, nullptr), 0);
    QCOMPARE(Api().WriteOPCItem(-1, 0, 0, &v, 0), 0);
    QCOMPARE(Api().NumberOfOPCItems(-1), 0);
    QCOMPARE(Api().DisconnectOPC(-1), 0);
}

void TestWTClient::estacaoAsuan() {
    // 30 characters, one per register starting at 0, each stored as its character code. Register
    // 99, the DTR, is set to 1.
    const QByteArray leitura("0000012340000000055R1x12%5000g");
    std::vector<uint16_t> codigos(leitura.begin(), leitura.end());
    plc_.setValues(0, codigos);
    plc_.setValue(99, 1);

    Sessao s(plc_.port());
    QVERIFY(s.conexao > 0);
    QVERIFY(s.grupo > 0);
    QCOMPARE(Api().NumberOfOPCItems(s.conexao), 0);
    QVector<int32_t> itens;
    for (const QString& nome : ItensDaEstacao()) {
        itens.append(s.Item(nome.toLatin1().constData()));
        QVERIFY2(itens.last() > 0, qPrintable(nome));
    }
    // All 34 handles are distinct.
    QCOMPARE(QSet<int32_t>(itens.begin(), itens.end()).size(), 34);
    QCOMPARE(Api().NumberOfOPCItems(s.conexao), 34);
    // The name is looked up by position, 0 to 33, so position 34 is out of range and gives 0.
    char nome[101];
    for (int i = 0; i < 34; ++i) {
        QCOMPARE(Api().GetOPCItemName(s.conexao, i, nome, 100), 1);
        QCOMPARE(QString::fromLatin1(nome), ItensDaEstacao().at(i));
    }
    QCOMPARE(Api().GetOPCItemName(s.conexao, 34, nome, 100), 0);
    // A size of 4 keeps three characters and the terminator, so "HR0[0]" comes back as "HR0".
    QCOMPARE(Api().GetOPCItemName(s.conexao, 2, nome, 4), 1); // cut to the buffer
    QCOMPARE(QByteArray(nome), QByteArray("HR0"));

    // DTR, then the reading's characters; the unused items read empty.
    OpcVariant v;
    opcVariantInit(&v);
    OpcFileTime hora{};
    int32_t qualidade = 0;
    // Date numbers count days, so 1.0/86400 is one second of leeway on each side of the read.
    const double antes = db::nowDateTimeNumber();
    QCOMPARE(Api().ReadOPCItem(s.conexao, s.grupo, itens[1], &v, &hora, &qualidade), 1);
    QCOMPARE(v.vt, uint16_t(OPC_VT_I4));
    QCOMPARE(v.value.lVal, 1);
    QCOMPARE(qualidade, int32_t(OPC_QUALITY_GOOD));
    double data = 0;
    QCOMPARE(Api().ConvertFileTimeToVBDate(&hora, &data), 1);
    QVERIFY2(data >= antes - 1.0 / 86400 && data <= db::nowDateTimeNumber() + 1.0 / 86400,
             qPrintable(db::fromDateTimeNumber(data).toString(Qt::ISODateWithMs)));
    QByteArray lido;
    // Registers 30 and 31 still hold the 0 from init(), and a register holding 0 reads as
    // OPC_VT_EMPTY.
    for (int i = 0; i <= 31; ++i) {
        QCOMPARE(s.Le(itens[2 + i], &v), 1);
        if (i < leitura.size()) {
            QCOMPARE(v.vt, uint16_t(OPC_VT_I4));
            lido.append(char(v.value.lVal));
        } else {
            QCOMPARE(v.vt, uint16_t(OPC_VT_EMPTY));
        }
    }
    QCOMPARE(lido, leitura);

    // The handshake writes: DSR "0", DTR "0", then DSR "1".
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, itens[0], Texto("0").p(), 0), 1);
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, itens[1], Texto("0").p(), 0), 1);
    QCOMPARE(plc_.value(98), 0);
    QCOMPARE(plc_.value(99), 0);
    // DTR now holds 0, so it too reads as empty.
    QCOMPARE(s.Le(itens[1], &v), 1);
    QCOMPARE(v.vt, uint16_t(OPC_VT_EMPTY));
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, itens[0], Texto("1").p(), 0), 1);
    QCOMPARE(plc_.value(98), 1);

    // Item handle 0 (a position without an item) does nothing, and leaves the variant alone.
    v.vt = OPC_VT_I4;
    v.value.lVal = 7;
    QCOMPARE(s.Le(0, &v), 1);
    QCOMPARE(v.value.lVal, 7);
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, 0, Texto("5").p(), 0), 1);
    // A handle that is not an item of the group fails.
    QCOMPARE(s.Le(9999, &v), 0);
    QCOMPARE(Api().ReadOPCItem(s.conexao, s.grupo + 1, itens[1], &v, nullptr, nullptr), 0);

    // Disconnection as the stop does it: every item, the group, the connection.
    for (int32_t item : itens)
        QCOMPARE(Api().RemoveOPCItem(s.conexao, s.grupo, item), 1);
    // Removing an item a second time gives 0.
    QCOMPARE(Api().RemoveOPCItem(s.conexao, s.grupo, itens[0]), 0);
    QCOMPARE(Api().NumberOfOPCItems(s.conexao), 0);
    QCOMPARE(Api().RemoveOPCGroup(s.conexao, s.grupo), 1);
    QCOMPARE(Api().DisconnectOPC(s.conexao), 1);
    // A second disconnect and a read on a closed connection both give 0. Setting conexao to -1
    // spares the destructor.
    QCOMPARE(Api().DisconnectOPC(s.conexao), 0);
    QCOMPARE(s.Le(itens[1], &v), 0);
    s.conexao = -1;
}

void TestWTClient::nomesDeItem_data() {
    QTest::addColumn<QByteArray>("nome");
    // Names have the form HRn or HRn[i], meaning register n + i, with blanks around them trimmed
    // and HR in upper case only. 65535[1] is 65536, beyond the 16-bit address range, so it is
    // refused like HR65536.
    QTest::addColumn<int>("registrador"); // -1: refused
    QTest::newRow("HR0") << QByteArray("HR0") << 0;
    QTest::newRow("indice") << QByteArray("HR10[5]") << 15;
    QTest::newRow("brancos em volta") << QByteArray(" HR7 ") << 7;
    QTest::newRow("ultimo") << QByteArray("HR999") << 999;
    QTest::newRow("tag OPC") << QByteArray("Esteira.DTR") << -1;
    QTest::newRow("sem numero") << QByteArray("HR") << -1;
    QTest::newRow("minusculas") << QByteArray("hr1") << -1;
    QTest::newRow("outro tipo") << QByteArray("IR1") << -1;
    QTest::newRow("sinal") << QByteArray("HR-1") << -1;
    QTest::newRow("colchete aberto") << QByteArray("HR1[2") << -1;
    QTest::newRow("indice vazio") << QByteArray("HR1[]") << -1;
    QTest::newRow("depois do indice") << QByteArray("HR1[2]x") << -1;
    QTest::newRow("alem do fim") << QByteArray("HR65536") << -1;
    QTest::newRow("indice alem do fim") << QByteArray("HR65535[1]") << -1;
    QTest::newRow("vazio") << QByteArray("") << -1;
}

void TestWTClient::nomesDeItem() {
    QFETCH(QByteArray, nome);
    QFETCH(int, registrador);
    Sessao s(plc_.port());
    // A refused name gives 0 and adds no item.
    const int32_t item = s.Item(nome.constData());
    if (registrador < 0) {
        QCOMPARE(item, 0);
        QCOMPARE(Api().NumberOfOPCItems(s.conexao), 0);
        return;
    }
    QVERIFY(item > 0);
    // The register gets a value, and the same value must come back through the item.
    plc_.setValue(registrador, 4321);
    OpcVariant v;
    opcVariantInit(&v);
    QCOMPARE(s.Le(item, &v), 1);
    QCOMPARE(v.value.lVal, 4321);
}

void TestWTClient::registradorForaDoCLP() {
    // A name the library accepts for a register the PLC does not have: the PLC refuses the
    // read, and the link stays up for the next one.
    Sessao s(plc_.port());
    // The library accepts HR5000 even though the PLC has only 1000 registers.
    const int32_t ausente = s.Item("HR5000");
    const int32_t presente = s.Item("HR1");
    QVERIFY(ausente > 0);
    plc_.setValue(1, 9);
    OpcVariant v;
    opcVariantInit(&v);
    QCOMPARE(s.Le(ausente, &v), 0);
    QCOMPARE(s.Le(presente, &v), 1);
    QCOMPARE(v.value.lVal, 9);
}

void TestWTClient::valoresEscritos_data() {
    // Text "-1" lands as 65535, its 16-bit two's complement. 65536, words and "1,5" are refused. A
    // real is written only when it is a whole number: 2.0 gives 2, and 2.5 is refused.
    QTest::addColumn<QString>("texto");   // written as text unless empty
    QTest::addColumn<double>("real");     // written as a real when the text is empty
    QTest::addColumn<int>("registrador"); // -1: refused
    QTest::newRow("um") << QStringLiteral("1") << 0.0 << 1;
    QTest::newRow("brancos") << QStringLiteral(" 42 ") << 0.0 << 42;
    QTest::newRow("negativo") << QStringLiteral("-1") << 0.0 << 65535;
    QTest::newRow("maximo") << QStringLiteral("65535") << 0.0 << 65535;
    QTest::newRow("grande demais") << QStringLiteral("65536") << 0.0 << -1;
    QTest::newRow("nao numero") << QStringLiteral("um") << 0.0 << -1;
    QTest::newRow("decimal") << QStringLiteral("1,5") << 0.0 << -1;
    QTest::newRow("real inteiro") << QString() << 2.0 << 2;
    QTest::newRow("real com fracao") << QString() << 2.5 << -1;
}

void TestWTClient::valoresEscritos() {
    QFETCH(QString, texto);
    QFETCH(double, real);
    QFETCH(int, registrador);
    // A marker that shows whether a refused write left the register alone.
    plc_.setValue(98, 777);
    Sessao s(plc_.port());
    const int32_t item = s.Item("HR98");
    OpcVariant v;
    opcVariantInit(&v);
    if (texto.isEmpty()) {
        v.vt = OPC_VT_R8;
        v.value.dblVal = real;
    } else {
        QVERIFY(opcVariantSetText(&v, reinterpret_cast<const char16_t*>(texto.utf16()),
                                  uint32_t(texto.size())));
        // The text's length in UTF-16 units must equal the string's size.
        QCOMPARE(opcTextLength(v.value.bstrVal), uint32_t(texto.size()));
    }
    const int32_t escreveu = Api().WriteOPCItem(s.conexao, s.grupo, item, &v, 0);
    // Cleared right after the write, which frees the text before the checks.
    opcVariantClear(&v);
    QCOMPARE(escreveu, registrador < 0 ? 0 : 1);
    QCOMPARE(int(plc_.value(98)), registrador < 0 ? 777 : registrador);
}

void TestWTClient::servidorQueCaiEVolta() {
    const int porta = plc_.port();
    plc_.setValue(99, 1);
    Sessao s(plc_.port());
    const int32_t dtr = s.Item("HR99");
    const int32_t dsr = s.Item("HR98");
    OpcVariant v;
    opcVariantInit(&v);
    QCOMPARE(s.Le(dtr, &v), 1);

    plc_.stop();
    // While the PLC is down, reads and writes give 0.
    QCOMPARE(s.Le(dtr, &v), 0);                                                  // the lost link
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, dsr, Texto("1").p(), 0), 0); // still away

    // The PLC starts again on the same port so the kept connection can find it.
    QVERIFY2(plc_.start("127.0.0.1", porta), plc_.error().c_str());
    // The next call connects again; items and handles are kept.
    QCOMPARE(Api().WriteOPCItem(s.conexao, s.grupo, dsr, Texto("1").p(), 0), 1);
    QCOMPARE(plc_.value(98), 1);
    QCOMPARE(s.Le(dtr, &v), 1);
    QCOMPARE(v.value.lVal, 1);

    // A PLC that drops its clients while listening: one failed call, then back.
    plc_.dropClients();
    // Reads are retried until one succeeds again within the polling timeout.
    QTRY_VERIFY(s.Le(dtr, &v) == 1);
}

void TestWTClient::duasThreads() {
    // The acquisition thread reads DTR and the data while the main thread writes DSR.
    Sessao s(plc_.port());
    const int32_t dtr = s.Item("HR99");
    const int32_t dsr = s.Item("HR98");
    const int32_t dado = s.Item("HR0[3]");
    plc_.setValue(3, 65);
    plc_.setValue(99, 1);
    // 500 reads on one thread and 500 writes on the other.
    constexpr int kVezes = 500;
    std::atomic<int> falhas{0};
    std::thread leitor([&] {
        OpcVariant v;
        opcVariantInit(&v);
        for (int i = 0; i < kVezes; ++i) {
            // Odd turns read the DTR, which should be 1. Even turns read register 3, which should
            // be 65. A failed call or a wrong value both count.
            if (s.Le(i % 2 ? dtr : dado, &v) != 1 || v.value.lVal != (i % 2 ? 1 : 65))
                ++falhas;
        }
    });
    for (int i = 0; i < kVezes; ++i) {
        // Writes alternate "0" and "1". The last turn is 499, which is odd, so register 98 must
        // end at 1.
        if (Api().WriteOPCItem(s.conexao, s.grupo, dsr, Texto(i % 2 ? "1" : "0").p(), 0) != 1)
            ++falhas;
    }
    leitor.join();
    QCOMPARE(falhas.load(), 0);
    QCOMPARE(plc_.value(98), 1);
}

QTEST_GUILESS_MAIN(TestWTClient)
#include "test_wtclient.moc"
