// Record-layout labels printed by the label thread on a demo plant: the lines the fields make,
// direct mode, the work file, every kind of port and the spooler, and the undo of the box when
// the label cannot be printed.

#include "cups_server.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "labels/printer_output.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One field of a record: kind ("V" column, "U" unicode column, else a constant), format, width,
// content and whether blanks are trimmed.
struct Campo {
    QString tipo;
    QString formato;
    // A QVariant, so an empty width is stored as a null `tamanho`.
    QVariant tamanho;
    QString conteudo;
    // Written to elimina_espaco_vazio. linesOfTheRecords shows that 1 turns off both padding and
    // cutting for that field.
    int elimina = 0;
};
// `fixo` 1 pads or cuts each value to its width. With 0, values are printed as they are.
struct Registro {
    int fixo = 0;
    QList<Campo> campos;
};
using Registros = QList<Registro>;

// Returns an empty array when the file is missing or cannot be read.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets a whole list of records travel in one QTest data column.
Q_DECLARE_METATYPE(Registros)

class TestRecordLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void linesOfTheRecords_data();
    void linesOfTheRecords();
    void unicodeFieldGoesStraightToThePort();
    void takenWorkFileNameGetsATimestampedOne();
    void everyKindOfPort_data();
    void everyKindOfPort();
    // Before the scheduler has a default printer.
    void spoolerWithoutPrinterUndoesTheBox();
    void spoolerReceivesTheWorkFile();
    void layoutErrorsUndoTheBox_data();
    void layoutErrorsUndoTheBox();
    void emptyQueryUndoesTheBoxOnce();
    void printerThatFailsUndoesTheBox();
    void demoLayoutOfProduct3001();
    void slaughterRegistryMarked_data();
    void slaughterRegistryMarked();

private:
    // Layout 80 with the data query `sql` and the records.
    static void Layout(const QString& sql, const Registros& registros, int ativo = 1) {
        // Layout 80 with novo_layout 0, the record kind. `ativo` is the only switch the tests
        // vary.
        PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, "
                                           "descricao, ativo, novo_layout, sql) VALUES "
                                           "(80, 'TESTE', :ATIVO, 0, :SQL)"),
                            {{QStringLiteral("ATIVO"), ativo}, {QStringLiteral("SQL"), sql}});
        // Record ids count from 801 and field ids from 8001 in every call. Collisions cannot
        // happen, because each test has a fresh plant and calls this once.
        int idRegistro = 800, idCampo = 8000;
        for (int r = 0; r < registros.size(); ++r) {
            // Records and fields are ordered from 1, in list order.
            ++idRegistro;
            PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp_registro "
                                               "(id_layout_exp_registro, id_layout_exp, ordem, "
                                               "fixo) VALUES (:ID, 80, :ORDEM, :FIXO)"),
                                {{QStringLiteral("ID"), idRegistro},
                                 {QStringLiteral("ORDEM"), r + 1},
                                 {QStringLiteral("FIXO"), registros[r].fixo}});
            for (int c = 0; c < registros[r].campos.size(); ++c) {
                const Campo& campo = registros[r].campos[c];
                // Every field is named 'CAMPO'. A null `tamanho` means no width.
                PlantDatabase::Exec(
                    QStringLiteral("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, "
                                   "id_layout_exp_registro, ordem, tipo, formato, tamanho, "
                                   "conteudo, nome, elimina_espaco_vazio) VALUES (:ID, :REG, "
                                   ":ORDEM, :TIPO, :FORMATO, :TAMANHO, :CONTEUDO, 'CAMPO', "
                                   ":ELIMINA)"),
                    {{QStringLiteral("ID"), ++idCampo},
                     {QStringLiteral("REG"), idRegistro},
                     {QStringLiteral("ORDEM"), c + 1},
                     {QStringLiteral("TIPO"), campo.tipo},
                     {QStringLiteral("FORMATO"), campo.formato},
                     {QStringLiteral("TAMANHO"), campo.tamanho},
                     {QStringLiteral("CONTEUDO"), campo.conteudo},
                     {QStringLiteral("ELIMINA"), campo.elimina}});
            }
        }
    }
    // A request of one label of layout 80 to `porta`, for a box number of its own.
    TEtiqueta Pedido(const QString& porta) {
        // Uses this test's random box number, so work-file names and the box queries below stay
        // separate.
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = numeroCaixa;
        e.idLayoutImpressao = 80;
        e.idLinhaProducao = 1;
        e.portaImpressora = porta;
        return e;
    }
    // The request registers its box itself, on product 1001.
    TEtiqueta PedidoComCaixa(const QString& porta) {
        // geraLoteEntrada makes the thread register the box itself, which Caixas and Excluidas
        // then check for undoing.
        TEtiqueta e = Pedido(porta);
        e.geraLoteEntrada = true;
        e.sequencialProduto = 1001;
        e.pesoLiquido = 19.5;
        // Dates are counted from the plant's Hoje: validity is 30 days after production.
        e.dataProducao = PlantDatabase::Hoje();
        e.dataValidade = PlantDatabase::Hoje() + 30;
        e.dataImpressa = PlantDatabase::Hoje();
        e.idLinhaProducao = 1;
        return e;
    }
    static void Executa(const TEtiqueta& e) {
        auto pedido = TGeraEtiquetaTesteira::CriarEtq(e);
        QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 20000);
    }
    // Lives in this test's temporary folder, which init recreates.
    QString Porta() const { return pasta->filePath(QStringLiteral("lp0")); }
    // The work file is expected under the temp folder's KORVA subfolder, named after the box.
    // cleanup checks it is gone.
    QString ArquivoTrabalho() const {
        return QDir::tempPath() + QStringLiteral("/KORVA/etiqueta_") + numeroCaixa;
    }
    // The reasons of the removed boxes of this test's box number.
    QStringList Excluidas() {
        // One "cancelamento|motivo" entry per removed box. The tests expect motivo codes 02- for
        // an empty query, 03- for layout errors and 04- for print failures.
        db::Query q;
        q.SetSQL(QStringLiteral("SELECT cancelamento_impressao || '|' || motivo FROM "
                                "korva_pcp.lote_entrada_excluida WHERE numero_caixa = :N"));
        q.ParamByName(QStringLiteral("N")).SetAsString(numeroCaixa);
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << q.Fields(0).AsString();
        return l;
    }
    // Boxes still registered under this number: 0 after an undo.
    int Caixas() {
        return PlantDatabase::Scalar(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.lote_entrada "
                                                    "WHERE numero_caixa = :N"),
                                     {{QStringLiteral("N"), numeroCaixa}})
            .toInt();
    }

    std::unique_ptr<PlantDatabase> plant;
    std::unique_ptr<QTemporaryDir> pasta;
    QString numeroCaixa;
    RecordingDialogs dialogs;
    TestCupsServer cups;
};

void TestRecordLayout::initTestCase() {
    if (TestCupsServer::Available())
        QVERIFY2(cups.Start(), qPrintable(cups.Error()));
}

void TestRecordLayout::init() {
    plant = std::make_unique<PlantDatabase>();
    PlantDatabase::Exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    // A new folder per test, so Porta never sees an earlier test's file.
    pasta = std::make_unique<QTemporaryDir>();
    // Work files are named by the box: each test has a number of its own.
    numeroCaixa = QStringLiteral("T%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    dialogs.clear();
    DialogService::install(&dialogs);
}

void TestRecordLayout::cleanup() {
    DialogService::install(nullptr);
    // Checked after every test, whatever its outcome, so a test that leaves the work file fails.
    QVERIFY2(!QFile::exists(ArquivoTrabalho()), "the work file is left behind");
    plant.reset();
}

void TestRecordLayout::linesOfTheRecords_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Registros>("registros");
    QTest::addColumn<QByteArray>("impresso");
    // One row with a text, a number, a date and an eight-letter text.
    const QString dados = QStringLiteral(
        "SELECT 'AB' T, 12.5 N, TO_DATE('15/12/2026 10:30', 'DD/MM/YYYY HH24:MI') D, "
        "'ABCDEFGH' L FROM dual");
    // Two fixed records with the same `elimina` on every field.
    auto fixos = [](int elimina) {
        return Registros{{1,
                          {{"C", {}, 3, "A", elimina},
                           {"V", {}, 4, "T", elimina},
                           {"V", "9990D00", 8, "N", elimina}}},
                         {1,
                          {{"V", "DD/MM/YYYY", 12, "D", elimina},
                           {"V", {}, 5, "L", elimina},
                           {"C", {}, 2, "Z", elimina}}}};
    };
    // Each record is one line, its values padded to their widths (cut when longer) and the
    // line trimmed; the port receives the lines joined, then CR LF.
    QTest::newRow("fixed records: padded, cut, lines trimmed")
        << dados << fixos(0) << QByteArray("A  AB  12,5015/12/2026  ABCDEZ\r\n");
    // With elimina 1 nothing is padded or cut, so "ABCDEFGH" keeps all eight letters despite width
    // 5.
    QTest::newRow("fixed records without blank filling")
        << dados << fixos(1) << QByteArray("AAB12,5015/12/2026ABCDEFGHZ\r\n");
    // Widths play no part in variable records: "PESO: " keeps six characters against width 3, and
    // the number is not cut to 2.
    QTest::newRow("variable records: values as they are, formats with a decimal comma")
        << dados
        << Registros{{0,
                      {{"C", {}, 3, "PESO: "},
                       {"V", "990D000", 2, "N"},
                       {"C", {}, {}, " KG"},
                       {"V", "HH24:MI", {}, "D"}}}}
        << QByteArray("PESO:   12,500 KG10:30\r\n");
    // Quotes in constants are printed verbatim, so neither constant alters the data query.
    QTest::newRow("constants with quotes stay in their field")
        << dados
        << Registros{{0, {{"C", {}, {}, "it's \"ok\"', 'x"}, {"C", {}, {}, "' || USER || '", 1}}}}
        << QByteArray("it's \"ok\"', 'x' || USER || '\r\n");
    // The records repeat for each row, all on the same single line.
    QTest::newRow("rows one after another, each line once")
        << QStringLiteral("SELECT 1 N FROM dual UNION ALL SELECT 2 N FROM dual")
        << Registros{{0, {{"C", {}, {}, "L"}, {"V", "FM0", {}, "N"}}}, {0, {{"C", {}, {}, "-"}}}}
        << QByteArray("L1-L2-\r\n");
    // Ç and Ã come out as single bytes, not UTF-8.
    QTest::newRow("text in the plant's 8-bit code page")
        << dados << Registros{{0, {{"C", {}, {}, "PRODUÇÃO "}, {"V", {}, {}, "T"}}}}
        << QByteArray("PRODU\xC7\xC3O AB\r\n");
    // No records produce an empty line, and then no file is created.
    QTest::newRow("no fields: one empty line, nothing sent")
        << dados << Registros{} << QByteArray();
}

void TestRecordLayout::linesOfTheRecords() {
    QFETCH(QString, sql);
    QFETCH(Registros, registros);
    QFETCH(QByteArray, impresso);
    Layout(sql, registros);
    Executa(Pedido(Porta()));
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(Le(Porta()), impresso);
    // The port file exists only when something was printed.
    QCOMPARE(QFile::exists(Porta()), !impresso.isEmpty());
}

void TestRecordLayout::unicodeFieldGoesStraightToThePort() {
    // "Olá" as UTF-16 little-endian hexadecimal digits, in two rows.
    Layout(QStringLiteral("SELECT '4F006C00E100' H, 1 N FROM dual UNION ALL "
                          "SELECT '2100' H, 2 N FROM dual"),
           {{0, {{"U", {}, {}, "H"}, {"C", {}, {}, "|"}}}, {1, {{"V", "0", 3, "N"}}}});
    // Row 1 gives "Olá|" and "1" padded to width 3. Row 2 gives "!|" and "2  ".
    Executa(Pedido(Porta()));
    QCOMPARE(dialogs.texts(), QStringList());
    // Every value of every row, with no line breaks, as the port's text.
    QCOMPARE(QString::fromUtf8(Le(Porta())), QStringLiteral("Olá|1  !|2  \r\n"));
}

void TestRecordLayout::takenWorkFileNameGetsATimestampedOne() {
    // Occupies the work file's name before the request runs.
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/KORVA"));
    QFile ocupado(ArquivoTrabalho());
    QVERIFY(ocupado.open(QIODevice::WriteOnly));
    ocupado.write("outro\r\n");
    ocupado.close();
    Layout(QStringLiteral("SELECT 1 N FROM dual"), {{0, {{"C", {}, {}, "NOVO"}}}});
    Executa(Pedido(Porta()));
    QCOMPARE(Le(Porta()), QByteArray("NOVO\r\n"));
    // The existing file is left untouched, and the label still reaches the port.
    QCOMPARE(Le(ArquivoTrabalho()), QByteArray("outro\r\n"));
    // Removed here so cleanup passes. The check below then requires that no other etiqueta_<box>
    // file remains.
    QVERIFY(QFile::remove(ArquivoTrabalho()));
    const QStringList restos = QDir(QDir::tempPath() + QStringLiteral("/KORVA"))
                                   .entryList({QStringLiteral("etiqueta_") + numeroCaixa + "*"});
    QCOMPARE(restos, QStringList());
}

void TestRecordLayout::everyKindOfPort_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("network label printer") << QStringLiteral("tcp");
    QTest::newRow("preview folder") << QStringLiteral("png");
    QTest::newRow("current printer's text channel") << QStringLiteral("TSPRN");
    QTest::newRow("PRN is the text channel too") << QStringLiteral("PRN");
}

void TestRecordLayout::everyKindOfPort() {
    QFETCH(QString, tipo);
    Layout(QStringLiteral("SELECT 'CAIXA' T FROM dual"),
           {{0, {{"C", {}, {}, "ETIQUETA "}, {"V", {}, {}, "T"}}}, {0, {{"C", {}, {}, "FIM"}}}});
    const QByteArray esperado("ETIQUETA CAIXAFIM\r\n");
    LabelPrinterListener rede;
    QStringList linhas;
    // Collects the lines of the TSPRN and PRN rows. It is uninstalled right after the request.
    InstalaCanalTextoImpressora([&](const QString&, const QStringList& l) { linhas << l; });
    const QString previa = pasta->filePath(QStringLiteral("previa"));
    // Any other row uses its name as the port as it is.
    QString porta = tipo == QLatin1String("file")  ? Porta()
                    : tipo == QLatin1String("tcp") ? rede.url()
                    : tipo == QLatin1String("png") ? QStringLiteral("png:") + previa
                                                   : tipo;
    Executa(Pedido(porta));
    InstalaCanalTextoImpressora({});
    QCOMPARE(dialogs.texts(), QStringList());
    if (tipo == QLatin1String("file")) {
        QCOMPARE(Le(Porta()), esperado);
    } else if (tipo == QLatin1String("tcp")) {
        QCOMPARE(rede.WaitForJobs(1), QList<QByteArray>{esperado});
    } else if (tipo == QLatin1String("png")) {
        // A text that is not ZPL is drawn as its lines, with the text beside the picture.
        QCOMPARE(Le(previa + QStringLiteral("/etiqueta_000001.txt")), esperado);
        const QImage imagem = QImage(previa + QStringLiteral("/etiqueta_000001.png"))
                                  .convertToFormat(QImage::Format_Grayscale8);
        bool desenhado = false;
        for (int y = 0; y < imagem.height() && !desenhado; ++y)
            for (int x = 0; x < imagem.width() && !desenhado; ++x)
                desenhado = qGray(imagem.pixel(x, y)) < 128;
        QVERIFY(desenhado);
    } else {
        // A single line, because the records are joined without a break.
        QCOMPARE(linhas, QStringList{QStringLiteral("ETIQUETA CAIXAFIM")});
    }
}

void TestRecordLayout::spoolerWithoutPrinterUndoesTheBox() {
    PA_REQUIRE_CUPS(cups);
    Layout(QStringLiteral("SELECT 'X' T FROM dual"), {{0, {{"V", {}, {}, "T"}}}});
    // An empty port with the spooler and a registered box. With no default printer, the box must
    // be removed with reason 04.
    TEtiqueta e = PedidoComCaixa(QString());
    e.usaSpoolImpressora = true;
    Executa(e);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral(
                 "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale "
                 "uma ou use impressão diretamente para porta da Impressora selecionando por "
                 "exemplo a porta \"LPT1\"!")});
    QCOMPARE(Caixas(), 0);
    QCOMPARE(Excluidas(), QStringList{QStringLiteral("1|04-Falha na impressão")});
}

void TestRecordLayout::spoolerReceivesTheWorkFile() {
    PA_REQUIRE_CUPS(cups);
    const QString fila = cups.AddRawQueue(QStringLiteral("Etiquetas_Registros"));
    cups.SetDefault(QStringLiteral("Etiquetas_Registros"));
    // Fixed record: "LINHA " (width 6) plus "AÇÃO " (width 5), trimmed, then "FIM".
    Layout(QStringLiteral("SELECT 'AÇÃO' T FROM dual"),
           {{1, {{"C", {}, 6, "LINHA"}, {"V", {}, 5, "T"}}}, {0, {{"C", {}, {}, "FIM"}}}});
    // No port is given, so the work file goes to the default queue.
    TEtiqueta e = Pedido(QString());
    e.usaSpoolImpressora = true;
    Executa(e);
    QCOMPARE(dialogs.texts(), QStringList());
    // The work file as it was written: one line per record, CR LF, Windows-1252.
    QTRY_COMPARE_WITH_TIMEOUT(Le(fila), QByteArray("LINHA A\xC7\xC3O\r\nFIM\r\n"), 15000);
}

void TestRecordLayout::layoutErrorsUndoTheBox_data() {
    QTest::addColumn<int>("ativo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QStringList>("mensagens");
    // The common header names the layout as "80 - TESTE".
    const QString erro = QStringLiteral(
        "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r80 - TESTE!\r\r");
    // An inactive layout shows its own message before the header message.
    QTest::newRow("inactive layout")
        << 0 << QStringLiteral("T")
        << QStringList{
               QStringLiteral("O Layout Informado(80) encontra-se inativo! Por favor, verifique!"),
               erro + QStringLiteral("Operação abortada")};
    QTest::newRow("a column the data query lacks")
        << 1 << QStringLiteral("NAO_EXISTE")
        << QStringList{erro +
                       QStringLiteral("Campo 'NAO_EXISTE' não encontrado na consulta do layout.")};
    // A name that tries to reach beyond its field is only a column nobody has.
    QTest::newRow("a column name with quotes and SQL")
        << 1 << QStringLiteral("T\" FROM dual --")
        << QStringList{erro + QStringLiteral("Campo 'T\" FROM dual --' não encontrado na "
                                             "consulta do layout.")};
}

void TestRecordLayout::layoutErrorsUndoTheBox() {
    QFETCH(int, ativo);
    QFETCH(QString, coluna);
    QFETCH(QStringList, mensagens);
    Layout(QStringLiteral("SELECT 'X' T FROM dual"), {{0, {{"V", {}, {}, coluna}}}}, ativo);
    Executa(PedidoComCaixa(Porta()));
    QCOMPARE(dialogs.texts(), mensagens);
    QCOMPARE(Caixas(), 0);
    // The removed box's reason is "03-" followed by the last message shown.
    QCOMPARE(Excluidas(), QStringList{QStringLiteral("1|03-") + mensagens.last()});
    QVERIFY(!QFile::exists(Porta()));
}

void TestRecordLayout::emptyQueryUndoesTheBoxOnce() {
    // The WHERE clause never holds, so the query returns no row.
    Layout(QStringLiteral("SELECT 'X' T FROM dual WHERE :NUMERO_CAIXA = 'nenhuma' AND "
                          ":PESO_LIQUIDO > 0"),
           {{0, {{"V", {}, {}, "T"}}}});
    TEtiqueta e = PedidoComCaixa(Porta());
    // Shelf update of type "P", so the box takes a shelf position that the undo must free.
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    Executa(e);
    // Each parameter is listed with its value, weight as "19,5", then the count, 2.
    const QString mensagem = QStringLiteral("Etiqueta não impressa, faça a pesagem "
                                            "novamente.Layout (80) ! Parametros: NUMERO_CAIXA = ") +
                             numeroCaixa +
                             QStringLiteral("\rPESO_LIQUIDO = 19,5\rTotal parametros: 2");
    QCOMPARE(dialogs.texts(), QStringList{mensagem});
    QCOMPARE(Caixas(), 0);
    // Undone once: the "04-" of the print attempt that follows changes nothing.
    QCOMPARE(Excluidas(), QStringList{QStringLiteral("1|02-") + mensagem});
    // The shelf position the box took is free again.
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("SELECT COUNT(id_lote_entrada) FROM "
                                                  "korva_pcp.item_prateleira"))
                 .toInt(),
             0);
}

void TestRecordLayout::printerThatFailsUndoesTheBox() {
    Layout(QStringLiteral("SELECT 'X' T FROM dual"), {{0, {{"V", {}, {}, "T"}}}});
    // The missing folder makes opening the port fail, which undoes the box with reason 04.
    Executa(PedidoComCaixa(QStringLiteral("/no/such/folder/lp0")));
    QCOMPARE(dialogs.texts(),
             QStringList{
                 QStringLiteral("Problemas ao abrir a porta /no/such/folder/lp0 da impressora !")});
    QCOMPARE(Caixas(), 0);
    QCOMPARE(Excluidas(), QStringList{QStringLiteral("1|04-Falha na impressão")});
}

void TestRecordLayout::demoLayoutOfProduct3001() {
    // The demo's record layout reads the registered box.
    PlantDatabase::Exec(
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                       "sequencial_produto, peso, tara_total, quantidade, data_producao, "
                       "data_validade) VALUES (950, :N, 1003, 15.25, 1.5, 10, "
                       "TO_DATE('15/12/2026', 'DD/MM/YYYY'), TO_DATE('15/12/2027', "
                       "'DD/MM/YYYY'))"),
        {{QStringLiteral("N"), numeroCaixa}});
    TEtiqueta e = Pedido(QStringLiteral("png:") + pasta->filePath(QStringLiteral("previa")));
    e.idLayoutImpressao = 2;
    Executa(e);
    QCOMPARE(dialogs.texts(), QStringList());
    // The preview's .zpl copy of the label, read as Latin-1.
    const QString zpl =
        QString::fromLatin1(Le(pasta->filePath(QStringLiteral("previa/etiqueta_000001.zpl"))));
    QVERIFY2(zpl.startsWith(QStringLiteral("^XA^CI27")) && zpl.endsWith(QStringLiteral("^XZ\r\n")),
             qPrintable(zpl));
    for (const QString& parte :
         {QStringLiteral("^FDFRALDINHA BOVINA CONGELADA^FS"), QStringLiteral("PEÇAS: 10^FS"),
          QStringLiteral("PRODUÇÃO: 15/12/2026   VALIDADE: 15/12/2027^FS"),
          QStringLiteral("PESO LÍQUIDO: 15,250 KG^FS"),
          QStringLiteral("^FX ") + numeroCaixa.leftJustified(12) + QStringLiteral("16,750^FO"),
          QStringLiteral("^BCN,120,Y,N,N^FD") + numeroCaixa + QStringLiteral("^FS")})
        QVERIFY2(zpl.contains(parte), qPrintable(parte + QStringLiteral(" in ") + zpl));
    // The preview picture must also have been drawn.
    QVERIFY(!QImage(pasta->filePath(QStringLiteral("previa/etiqueta_000001.png"))).isNull());
}

void TestRecordLayout::slaughterRegistryMarked_data() {
    QTest::addColumn<bool>("segundaVia");
    QTest::addColumn<int>("imprimiuAntes");
    QTest::addColumn<QStringList>("esperado");
    // IMPRIMIU|SEGUNDA_VIA|USUARIO_SEGUNDA_VIA of the badge's carcass, then of another badge's.
    QTest::newRow("first print") << false << 0 << QStringList{"1|0|", "0|0|"};
    // A second copy of an already printed carcass sets segunda_via and records the user.
    QTest::newRow("second copy of a printed carcass")
        << true << 1 << QStringList{"1|1|KORVA", "1|0|"};
    // A second copy of a carcass never printed is marked as a first print only.
    QTest::newRow("second copy never printed: printed now")
        << true << 0 << QStringList{"1|0|", "0|0|"};
}

void TestRecordLayout::slaughterRegistryMarked() {
    QFETCH(bool, segundaVia);
    QFETCH(int, imprimiuAntes);
    QFETCH(QStringList, esperado);
    // Two carcasses from the day before, company 1. The request's badge is expected to mark only
    // the first row, and the second is the control.
    for (const auto& [id, cracha] : {std::pair{1, "ABCD0001"}, std::pair{2, "ZZZZ0001"}})
        PlantDatabase::Exec(
            QStringLiteral("INSERT INTO korva_pec.registro_abate (id_registro_abate, "
                           "codigo_empresa, data_abate, cracha, imprimiu) VALUES (:ID, 1, "
                           "TRUNC(SYSDATE) - 1, :C, :I)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("C"), QString::fromLatin1(cracha)},
             {QStringLiteral("I"), imprimiuAntes}});
    Layout(QStringLiteral("SELECT 'X' T FROM dual"), {{0, {{"V", {}, {}, "T"}}}});
    TEtiqueta e = Pedido(Porta());
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    e.seta2ViaImpressa = segundaVia;
    e.cracha = QStringLiteral("ABCD9999");
    e.dataAbate = PlantDatabase::Hoje() - 1;
    e.codigoEmpresa = 1;
    Executa(e);
    db::Query q;
    // Read in id order, so `esperado` lists the badge's carcass first.
    q.SetSQL(QStringLiteral("SELECT imprimiu || '|' || segunda_via || '|' || usuario_segunda_via "
                            "FROM korva_pec.registro_abate ORDER BY id_registro_abate"));
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas << q.Fields(0).AsString();
    QCOMPARE(linhas, esperado);
}

QTEST_MAIN(TestRecordLayout)
#include "test_record_layout.moc"
