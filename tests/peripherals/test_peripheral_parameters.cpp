/*
 * Checks how CarregaParametrizacaoPeriferico builds a peripheral parameter set from a company, a
 * station and an item id. It merges the station row of korva_pcp.parametro_balanca with an
 * optional row of parametro_balanca_item and the scale model in korva_pcp.balanca. It also checks
 * how port detection writes the found port back. initTestCase creates a plant database in a
 * temporary folder and adopts its handle before any query runs. init empties the three tables and
 * reinserts station row 10 for company 1, "ESTACAO-1", so every test starts from the same data.
 * Dialogs go to a recording service, so their texts can be compared.
 */
#include "peripheral_test_support.h"

#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "peripherals/port_routines.h"
#include "peripherals/serial_device.h"
#include "schema/plant_schema.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Registering the two enums as metatypes lets QTest data columns and QFETCH carry them in the
// data-driven tests below.
Q_DECLARE_METATYPE(TParidadePeriferico)
Q_DECLARE_METATYPE(TControleFluxo)

namespace {

// Runs one fixture statement and discards any result; the query names no connection and works on
// the database adopted in initTestCase.
void Executa(const QString& sql) {
    db::Query q;
    q.SetSQL(sql);
    q.ExecSQL();
}

} // namespace

class TestPeripheralParameters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void semParametrizacao();
    void estacaoSemItens();
    void itemSobreEstacaoEModelo();
    void itemPadrao();
    void conversoesDeTexto_data();
    void conversoesDeTexto();
    void paridadeEFluxo_data();
    void paridadeEFluxo();
    void deteccaoGravaPortaEncontrada();

private:
    // Holds the plant file and, through TMPDIR, the temporary files the tested code creates.
    QTemporaryDir tmp;
    // Raw handle of the plant file; the Database adopts it, and cleanupTestCase releases the
    // Database before closing the handle.
    sqlite3* handle = nullptr;
    std::unique_ptr<db::Database> database;
    // Installed for the whole run and emptied before each test, so each test sees only its own
    // messages.
    RecordingDialogs dialogs;
};

void TestPeripheralParameters::initTestCase() {
    QVERIFY(tmp.isValid());
    // TMPDIR is set before the plant file opens, so the temporary files of this run land inside
    // tmp.
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    handle = db::engine::openPlantFile(tmp.filePath(QStringLiteral("plant.db")),
                                       QStringLiteral("KORVA"), true);
    db::engine::createPlantSchema(*db::engine::Session::of(handle));
    database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    // The schema is created first through the engine session; only then does the Database take
    // over the handle that Executa's queries use.
    database->AdoptHandle(handle);
    DialogService::install(&dialogs);
}

// Items are deleted before the station rows and models they refer to. estacaoSemItens reads the
// inserted values back converted: 'modelo da estação' and 'com3' come back in upper case, 'ST'
// yields only "S", CHR(13) yields "\r", and usa_spool_impressao_etiqueta = 2 reads as false
// because only 1 counts as true.
void TestPeripheralParameters::init() {
    dialogs.clear();
    Executa(QStringLiteral("DELETE FROM korva_pcp.parametro_balanca_item"));
    Executa(QStringLiteral("DELETE FROM korva_pcp.parametro_balanca"));
    Executa(QStringLiteral("DELETE FROM korva_pcp.balanca"));
    Executa(QStringLiteral(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
        "balanca, armazena_buffer, bits_dados, bits_parada, bits_segundos, caracter_estab, "
        "controle_fluxo, fim_string, inicio_string, numero_decimais, paridade, porta, "
        "posicoes_estab, posicoes_peso, quantidade_verificacao_peso, sleep, tamanho_string, "
        "utiliza_estabilizacao_balanca, variacao_verificacao_peso, utiliza_estabilizacao_balancao, "
        "porta_leitor, string_fim_leitor, bits_segundos_leitor, paridade_leitor, "
        "usa_spool_impressao_etiqueta, terminal_sem_porta_serial, porta_impressora_1, "
        "equip_clas_bits_parada, equip_clas_inicio_pcm, ativa_leitor_2) "
        "VALUES (10, 1, 'ESTACAO-1', 'modelo da estação', 1, 8, 1.5, 9600, 'ST', 'Hardware', 3, "
        "2, 3, 'par', 'com3', 1, 5, 4, 50, 6, 0, 7, 0, 'com4', CHR(13), 19200, 'Ímpar', 2, 0, "
        "'\\\\srv\\zebra', 2, 12, 1)"));
}

void TestPeripheralParameters::cleanupTestCase() {
    DialogService::install(nullptr);
    database.reset();
    db::engine::closePlantFile(handle);
}

// No station row matches, so the result keeps its defaults: not parametrised, both stabilisation
// switches 1 (a loaded row sets them to 0 here), empty port, 0 baud and no parity.
void TestPeripheralParameters::semParametrizacao() {
    const TParametrizacaoPeriferico r =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("OUTRA-ESTACAO"), 0);
    QVERIFY(!r.Parametrizado);
    QCOMPARE(r.UtilizaEstabilizacaoBalanca, 1);
    QCOMPARE(r.UtilizaEstabilizacaoBalancao, 1);
    QVERIFY(r.PortaComunicacao.isEmpty());
    QCOMPARE(r.BitsSegundos, 0);
    QCOMPARE(r.Paridade, ppNenhum);
    // The missing item id is the integer 0, while a loaded id comes back as a double, as
    // itemSobreEstacaoEModelo shows.
    QCOMPARE(r.id_parametro_balanca_item, QVariant(0));
    // The company is part of the key as well.
    QVERIFY(!CarregaParametrizacaoPeriferico(2, QStringLiteral("ESTACAO-1"), 0).Parametrizado);
}

// With no item rows and item id 0, the values come from the station row alone; with no model row,
// the routine type reads "G".
void TestPeripheralParameters::estacaoSemItens() {
    const TParametrizacaoPeriferico r =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0);
    QVERIFY(r.Parametrizado);
    QVERIFY(r.ArmazenaBuffer);
    QCOMPARE(r.Balanca, QStringLiteral("MODELO DA ESTAÇÃO"));
    QCOMPARE(r.TipoRotinaBalanca, QStringLiteral("G"));
    QCOMPARE(r.PortaComunicacao, QStringLiteral("COM3"));
    QCOMPARE(r.TempoEspera, 50);
    QCOMPARE(r.CaracterEstab, QStringLiteral("S"));
    QCOMPARE(r.CaracterOsc, QString());
    QCOMPARE(r.UtilizaEstabilizacaoBalanca, 0);
    QCOMPARE(r.UtilizaEstabilizacaoBalancao, 0);
    QCOMPARE(r.TamanhoBuffer, 0);
    QCOMPARE(r.TamanhoString, 6);
    QCOMPARE(r.NumeroDecimais, 3);
    QCOMPARE(r.CaracterInicio, 2);
    QCOMPARE(r.CaracterFim, 3);
    QCOMPARE(r.PosicoesInicioPeso, 5);
    QCOMPARE(r.PosicoesInicioEstab, 1);
    QCOMPARE(r.QuantidadeVerificacaoPeso, 4);
    QCOMPARE(r.VariacaoVerificacaoPeso, 7.0);
    QCOMPARE(r.BitsSegundos, 9600);
    QCOMPARE(r.BitsDados, 8);
    QCOMPARE(r.BitsParada, 1.5);
    QCOMPARE(r.Paridade, ppPar);
    QCOMPARE(r.ControleFluxo, cfHardware);
    QCOMPARE(r.PortaComunicacaoLeitor, QStringLiteral("COM4"));
    QCOMPARE(r.StringFimLeitor, QStringLiteral("\r"));
    QCOMPARE(r.BitsSegundosLeitor, 19200);
    // paridade_leitor 'Ímpar' maps to ppImpar; the second reader's parity column was never filled
    // and reads as ppEspaco.
    QCOMPARE(r.ParidadeLeitor, ppImpar);
    QCOMPARE(r.ParidadeLeitor2, ppEspaco);
    QCOMPARE(r.AtivaLeitor2, 1);
    QVERIFY(!r.UsaSpoolImpressaoEtiqueta);
    QCOMPARE(r.portaImpressora1, QStringLiteral("\\\\srv\\zebra"));
    // EquipClasBitsParada comes from equip_clas_bits_parada = 2. PosicaoCarneMagra comes from
    // equip_clas_inicio_pcm = 12, while TamanhoCarneMagra, never inserted, stays 0.
    QCOMPARE(r.EquipClasBitsParada, 2.0);
    QCOMPARE(r.TamanhoCarneMagra, qint16(0));
    QCOMPARE(r.PosicaoCarneMagra, qint16(12));
    QVERIFY(r.balancaComunicacao.isEmpty());
    QVERIFY(r.balancaIP.isEmpty());
    QCOMPARE(r.balancaIpPorta, qint16(0));
    // Ids are compared as doubles, because the loader returns them in that type.
    QCOMPARE(r.id_parametro_balanca_item.toDouble(), 0.0);
    QCOMPARE(r.id_parametro_balanca.toDouble(), 10.0);
    // A named item that does not exist finds nothing.
    QVERIFY(!CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 99).Parametrizado);
}

// Model 5 and item 21 are layered over station 10: item values win where they are not NULL, the
// model gives the name and routine, and the station fills the rest.
void TestPeripheralParameters::itemSobreEstacaoEModelo() {
    Executa(QStringLiteral("INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, "
                           "rotina, forma_envio_peso, posicao_inicio_seq_pesagem, "
                           "tamanho_seq_pesagem) VALUES (5, 'Indicador', 'x', 1, 2, 3)"));
    Executa(QStringLiteral(
        "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
        "id_parametro_balanca, id_balanca, padrao, comunicacao, ip, ip_porta, "
        "detectar_porta_serial, comando_leitura_balanca, protocolo_captura_peso, tamanho_buffer, "
        "posicao_inicio_seq_pesagem, porta, bits_segundos, caracter_estab, paridade, sleep) "
        "VALUES (21, 10, 5, 0, 'I', 'Balanca.Local', 9101, 1, 7, 1, 13, 9, 'com5', 4800, '', "
        "'marca', NULL)"));
    const TParametrizacaoPeriferico r =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 21);
    QVERIFY(r.Parametrizado);
    // Name and routine come from the model row and are upper-cased: 'Indicador' gives "INDICADOR",
    // and 'x' gives "X".
    QCOMPARE(r.Balanca, QStringLiteral("INDICADOR"));
    QCOMPARE(r.TipoRotinaBalanca, QStringLiteral("X"));
    QCOMPARE(r.PortaComunicacao, QStringLiteral("COM5"));
    QCOMPARE(r.BitsSegundos, 4800);
    // The empty text is NULL: the station's stability character shows through.
    QCOMPARE(r.CaracterEstab, QStringLiteral("S"));
    QCOMPARE(r.Paridade, ppMarca);
    // The item's sleep is NULL, so the station's 50 is kept.
    QCOMPARE(r.TempoEspera, 50);
    QCOMPARE(r.balancaComunicacao, QStringLiteral("I"));
    QCOMPARE(r.balancaIP, QStringLiteral("Balanca.Local"));
    QCOMPARE(r.balancaIpPorta, qint16(9101));
    QCOMPARE(r.detectar_porta_serial, qint16(1));
    // comando_leitura_balanca = 7 becomes ComandoLeituraPrix, and protocolo_captura_peso = 1 fills
    // both protocol fields.
    QCOMPARE(r.ComandoLeituraPrix, qint16(7));
    QCOMPARE(r.protocoloBalancaPrix, qint16(1));
    QCOMPARE(r.protocoloCapturaPeso, qint16(1));
    QCOMPARE(r.TamanhoBuffer, 13);
    // FormaEnvioPeso and the indicator length 3 come from the model, but the start position 9 is
    // the item's and hides the model's 2.
    QCOMPARE(r.FormaEnvioPeso, 1);
    QCOMPARE(r.PosicaoInicioIndicadorPesagem, 9);
    QCOMPARE(r.TamanhoIndicadorPesagem, 3);
    QCOMPARE(r.id_parametro_balanca_item, QVariant(21.0));
    QCOMPARE(r.id_parametro_balanca, QVariant(10.0));
}

// With item id 0 the loader looks for the item flagged padrao = 1. A station whose only item is
// not the default counts as not parametrised, even though the station row exists. Once item 32 is
// the default it is chosen, and item 31 can still be asked for by its id.
void TestPeripheralParameters::itemPadrao() {
    Executa(QStringLiteral("INSERT INTO korva_pcp.parametro_balanca_item "
                           "(id_parametro_balanca_item, id_parametro_balanca, padrao, porta) "
                           "VALUES (31, 10, 0, 'COM8')"));
    QCOMPARE(CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0).Parametrizado,
             false);
    Executa(QStringLiteral("INSERT INTO korva_pcp.parametro_balanca_item "
                           "(id_parametro_balanca_item, id_parametro_balanca, padrao, porta) "
                           "VALUES (32, 10, 1, 'COM9')"));
    const TParametrizacaoPeriferico padrao =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0);
    QCOMPARE(padrao.PortaComunicacao, QStringLiteral("COM9"));
    QCOMPARE(padrao.id_parametro_balanca_item, QVariant(32.0));
    QCOMPARE(CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 31).PortaComunicacao,
             QStringLiteral("COM8"));
}

// Each row sets one station column to a raw SQL literal and gives the text expected back; "NULL"
// is written unquoted, so it becomes SQL NULL. Examples: armazena_buffer = 2 reads as 0,
// '/dev/ttyusb0' is upper-cased, 'ÉS' keeps only its first character with its accent, and
// string_fim_leitor keeps its case.
void TestPeripheralParameters::conversoesDeTexto_data() {
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("booleano so com 1") << "armazena_buffer"
                                       << "2"
                                       << "0";
    QTest::newRow("booleano nulo") << "armazena_buffer"
                                   << "NULL"
                                   << "0";
    QTest::newRow("porta em maiusculas") << "porta"
                                         << "'/dev/ttyusb0'"
                                         << "/DEV/TTYUSB0";
    QTest::newRow("inteiro nulo") << "sleep"
                                  << "NULL"
                                  << "0";
    QTest::newRow("primeiro caractere acentuado") << "caracter_estab"
                                                  << "'ÉS'"
                                                  << "É";
    QTest::newRow("texto com caixa mantida") << "string_fim_leitor"
                                             << "'Fim'"
                                             << "Fim";
}

void TestPeripheralParameters::conversoesDeTexto() {
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    // arg inserts the column name and literal unescaped, so the data rows must hold valid SQL.
    Executa(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET %1 = %2").arg(coluna, valor));
    const TParametrizacaoPeriferico r =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0);
    // Each column is read back through its own field and turned into text for a single comparison.
    QString obtido;
    if (coluna == QLatin1String("armazena_buffer"))
        obtido = QString::number(int(r.ArmazenaBuffer));
    else if (coluna == QLatin1String("porta"))
        obtido = r.PortaComunicacao;
    else if (coluna == QLatin1String("sleep"))
        obtido = QString::number(r.TempoEspera);
    else if (coluna == QLatin1String("caracter_estab"))
        obtido = r.CaracterEstab;
    else
        obtido = r.StringFimLeitor;
    QCOMPARE(obtido, esperado);
}

// Parity ignores letter case but not the accent: 'Par' gives ppPar and 'ímpar' gives ppImpar,
// while 'IMPAR' and '' fall to ppEspaco. Flow control accepts hardware or software in any case;
// 'XON/XOFF', NULL and '' give cfNenhum.
void TestPeripheralParameters::paridadeEFluxo_data() {
    QTest::addColumn<QString>("paridade");
    QTest::addColumn<TParidadePeriferico>("esperada");
    QTest::addColumn<QString>("fluxo");
    QTest::addColumn<TControleFluxo>("fluxoEsperado");
    QTest::newRow("nenhum") << "'nenhum'" << ppNenhum << "'nenhum'" << cfNenhum;
    QTest::newRow("par, hardware") << "'Par'" << ppPar << "'hardware'" << cfHardware;
    QTest::newRow("impar acentuado, software")
        << "'ímpar'" << ppImpar << "'Software'" << cfSoftware;
    QTest::newRow("marca, xon/xoff") << "'MARCA'" << ppMarca << "'XON/XOFF'" << cfNenhum;
    QTest::newRow("impar sem acento") << "'IMPAR'" << ppEspaco << "NULL" << cfNenhum;
    QTest::newRow("espaco") << "'ESPAÇO'" << ppEspaco << "'hardware'" << cfHardware;
    QTest::newRow("vazio") << "''" << ppEspaco << "''" << cfNenhum;
}

void TestPeripheralParameters::paridadeEFluxo() {
    QFETCH(QString, paridade);
    QFETCH(TParidadePeriferico, esperada);
    QFETCH(QString, fluxo);
    QFETCH(TControleFluxo, fluxoEsperado);
    // The same literal goes into three parity columns and two flow columns, so one row checks five
    // fields at once.
    Executa(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET paridade = %1, "
                           "paridade_leitor_ph = %1, equip_clas_paridade = %1, "
                           "controle_fluxo = %2, controle_fluxo_leitor_2 = %2")
                .arg(paridade, fluxo));
    const TParametrizacaoPeriferico r =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0);
    QCOMPARE(r.Paridade, esperada);
    QCOMPARE(r.ParidadeLeitorPH, esperada);
    QCOMPARE(r.EquipClasParidade, esperada);
    QCOMPARE(r.ControleFluxo, fluxoEsperado);
    QCOMPARE(r.ControleFluxoLeitor2, fluxoEsperado);
}

void TestPeripheralParameters::deteccaoGravaPortaEncontrada() {
    // COM1 to COM4 are pseudo-terminals; only the third one has a scale sending frames.
    const QString prefixo =
        tmp.filePath(QStringLiteral("pa%1_ttyS").arg(QCoreApplication::applicationPid()));
    // COMn names map to the prefix followed by n - 1, so the four links made below stand for COM1
    // to COM4.
    DefinePrefixoDispositivoSerial(prefixo);
    std::vector<std::unique_ptr<PseudoTerminal>> ptys;
    for (int n = 0; n < 4; ++n) {
        ptys.push_back(std::make_unique<PseudoTerminal>());
        QVERIFY(ptys.back()->ok());
        QVERIFY(ptys.back()->linkAs(prefixo + QString::number(n)));
    }
    // ptys[2] is linked as prefix + "2", that is COM3.
    ptys[2]->startStreaming("\x02S   001234\x03");
    Executa(QStringLiteral("INSERT INTO korva_pcp.parametro_balanca_item "
                           "(id_parametro_balanca_item, id_parametro_balanca, padrao, porta, "
                           "detectar_porta_serial) VALUES (41, 10, 1, 'COM1', 1)"));
    TParametrizacaoPeriferico p =
        CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 0);
    QCOMPARE(p.PortaComunicacao, QStringLiteral("COM1"));
    // Replaces the 1.5 stop bits loaded from the station row before the port is configured.
    p.BitsParada = 1;
    QSerialPort porta;
    // Configuring opens COM1, which exists. DetectaPortaBalanca then moves the port to COM3 and
    // stores that name in item 41, as the reload below shows.
    QVERIFY(ConfiguraPortaBalanca(&porta, p));
    DetectaPortaBalanca(p, &porta);
    ptys[2]->stopStreaming();

    QVERIFY(dialogs.texts().isEmpty());
    QCOMPARE(NomePortaSerial(porta), QStringLiteral("COM3"));
    QVERIFY(porta.isOpen());
    QCOMPARE(CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 41).PortaComunicacao,
             QStringLiteral("COM3"));

    // An empty port name is never saved.
    GravaPortaSerialBalanca(p, QStringLiteral("  "));
    QCOMPARE(CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-1"), 41).PortaComunicacao,
             QStringLiteral("COM3"));
    FechaPorta(&porta);
}

QTEST_GUILESS_MAIN(TestPeripheralParameters)
#include "test_peripheral_parameters.moc"
