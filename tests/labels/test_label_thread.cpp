// The label thread on a demo plant: the label query's parameters built from the request, box
// numbering, the print lock, terminate requests, missing and record layouts, and the request's
// end read after the thread has gone.

#include "common/print_lock.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QtTest>

// One expected entry of the list that MontaParametros fills: upper-case name, field type and
// value. Values are compared through their text, so an expected 7.0 matches any value whose string
// form is the same.
struct ParametroEsperado {
    QString nome;
    db::FieldType tipo;
    QVariant valor;
};
using Esperados = QList<ParametroEsperado>;
// Declared so that QTest::addColumn and QFETCH can carry a whole expected list in one data row.
Q_DECLARE_METATYPE(Esperados)
Q_DECLARE_METATYPE(TEtiqueta)

// The console controls of a request: what the label thread asks of them, and whether any of it
// ran outside the main thread.
struct ControlesDoConsole : ProgressoEtiquetas, StatusEtiquetas, PainelConfirmacao {
    // Every call from the label thread, in the order it arrived.
    // consoleControlsRefreshedOnTheMainThread compares it as one list, so any extra or reordered
    // refresh fails the test.
    QStringList eventos;
    // Becomes true the first time any call runs on a thread other than the application's, and is
    // never reset.
    bool foraDaThreadPrincipal = false;
    // Last position written, handed back by Posicao so the thread reads what it set.
    int posicao = 0;

    // Checks the calling thread before logging, so a call from the worker still appears in
    // `eventos` and also sets the flag.
    void Anota(const QString& evento) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            foraDaThreadPrincipal = true;
        eventos << evento;
    }
    void DefineMaximo(int maximo) override { Anota(QStringLiteral("máximo %1").arg(maximo)); }
    // Stores the position before logging, so a Posicao call made right after the refresh sees the
    // new value.
    void DefinePosicao(int p) override {
        posicao = p;
        Anota(QStringLiteral("posição %1").arg(p));
    }
    int Posicao() const override { return posicao; }
    void UsaPainelSimples() override { Anota(QStringLiteral("painel simples")); }
    // Logs the bare status text with no prefix, so lines such as "Etiquetas : 1 de 2" appear in
    // `eventos` as shown.
    void DefineTexto(const QString& texto) override { Anota(texto); }
    void Mostra() override { Anota(QStringLiteral("confirmação visível")); }
    void Oculta() override { Anota(QStringLiteral("confirmação oculta")); }
};

// Each slot starts from a fresh demo plant built in init and dropped in cleanup, with `dialogs`
// recording the messages the label thread shows.
class TestLabelThread : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void montaParametros_data();
    void montaParametros();
    void replacingQueryCheckedAgainstTheLayoutsParameters();
    void boxNumbers_data();
    void boxNumbers();
    void requestsWithoutSpoolerTakeThePrintLock();
    void terminateBetweenLabels();
    void missingLayoutAbandonsTheRequest();
    void recordLayoutIsPrinted();
    void secondaryLayoutOnlyAfterThePrimary_data();
    void secondaryLayoutOnlyAfterThePrimary();
    void consoleControlsRefreshedOnTheMainThread();

private:
    // A box label request on layout 90 (a ZPL layout printing its box number) to `porta`.
    static TEtiqueta Pedido(const QString& porta, int quantidade = 1) {
        // Layout 90 exists only because init inserts it. The box "123" is what its query returns
        // for <<CAIXA>>, so one default label is the job "^XA^FD123^FS^XZ" plus CR LF.
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = quantidade;
        e.numeroCaixa = QStringLiteral("123");
        e.idLayoutImpressao = 90;
        e.idLinhaProducao = 1;
        e.portaImpressora = porta;
        return e;
    }
    // Inserts a layout with `sql` as its data query and `zpl` as its template. `novo` defaults to
    // 1, the template kind, and layouts 91 and 92 are added this way per data row.
    static void Layout(double id, const QString& sql, const QString& zpl, int novo = 1) {
        PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, "
                                           "descricao, novo_layout, sql, layout_etiqueta) VALUES "
                                           "(:ID, 'TESTE', :NOVO, :SQL, :ZPL)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("NOVO"), novo},
                             {QStringLiteral("SQL"), sql},
                             {QStringLiteral("ZPL"), zpl}});
    }
    // Keeps the shared request alive while polling for up to 20 s. QTRY keeps the event loop
    // running meanwhile, which the thread needs because it reaches dialogs and controls through
    // the main thread.
    static void Executa(const TEtiqueta& e) {
        auto pedido = TGeraEtiquetaTesteira::CriarEtq(e);
        QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 20000);
    }

    // Recreated in every init, so rows inserted by one test never reach the next.
    std::unique_ptr<PlantDatabase> plant;
    // Records message texts instead of showing them. texts() is what the tests compare.
    RecordingDialogs dialogs;
};

// Company 1 is set in the session before layout 90 is inserted. The rows expecting company 1 in
// montaParametros run against this session.
void TestLabelThread::init() {
    plant = std::make_unique<PlantDatabase>();
    PlantDatabase::Exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    Layout(90, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM dual"),
           QStringLiteral("^XA^FD<<CAIXA>>^FS^XZ"));
    // Cleared so texts() holds only the messages of the current test.
    dialogs.clear();
    DialogService::install(&dialogs);
}

void TestLabelThread::cleanup() {
    // The service is detached before the plant goes, so nothing can still report through the
    // recorder after the test.
    DialogService::install(nullptr);
    plant.reset();
}

void TestLabelThread::montaParametros_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<Esperados>("esperados");
    using T = db::FieldType;
    // Every field is set, so the rows show that only names the query asks for get a parameter.
    TEtiqueta cheia;
    cheia.numeroCaixa = QStringLiteral("00000042001");
    cheia.pesoLiquido = 12.5;
    cheia.pesoBruto = 13.25;
    cheia.taraCaixa = 0.75;
    cheia.dataProducao = 46000;
    cheia.dataValidade = 46030;
    cheia.qtdPC = 7;
    cheia.codigoProduto = QStringLiteral("1234");
    cheia.idIdioma = 14;
    cheia.idLinhaProducao = 2;
    cheia.codigoEmpresa = 9;
    cheia.idTabelaPcp = 55;
    cheia.banda = 2;
    // The full record yields one parameter, because the query names only NUMERO_CAIXA.
    QTest::newRow("only the box number, whatever the record holds")
        << QStringLiteral("SELECT :NUMERO_CAIXA X FROM dual") << cheia
        << Esperados{{"NUMERO_CAIXA", T::String, "00000042001"}};
    // The four names come out in the routine's own order, not the query's, and lower or mixed case
    // still matches. DATA carries the serial day 46000 as a DateTime.
    QTest::newRow("table order, not query order, any letter case")
        << QStringLiteral("SELECT :peso_bruto, :Quantidade, :DATA, :ID_IDIOMA FROM dual") << cheia
        << Esperados{{"ID_IDIOMA", T::Float, 14},
                     {"DATA", T::DateTime, 46000.0},
                     {"QUANTIDADE", T::Float, 7.0},
                     {"PESO_BRUTO", T::Float, 13.25}};
    QTest::newRow("company of the line")
        << QStringLiteral("SELECT :EMPRESA, :CODIGO_EMPRESA FROM dual") << cheia
        << Esperados{{"CODIGO_EMPRESA", T::Float, 1}, {"EMPRESA", T::Float, 1}};
    // A line id of 0 falls back to the record's own company, 9.
    TEtiqueta semLinha = cheia;
    semLinha.idLinhaProducao = 0;
    QTest::newRow("no line: the record's company")
        << QStringLiteral("SELECT :CODIGO_EMPRESA FROM dual") << semLinha
        << Esperados{{"CODIGO_EMPRESA", T::Float, 9}};
    TEtiqueta linhaDesconhecida = cheia;
    linhaDesconhecida.idLinhaProducao = 999;
    QTest::newRow("unknown line: Null")
        << QStringLiteral("SELECT :CODIGO_EMPRESA FROM dual") << linhaDesconhecida
        << Esperados{{"CODIGO_EMPRESA", T::Float, QVariant()}};
    // In internal mode EMPRESA turns into a String carrying the product code "1234".
    // QUANTIDADE_ETIQUETAS takes the 3 passed to MontaParametros, as an Integer.
    TEtiqueta interna = cheia;
    interna.etiquetaInterna = true;
    interna.codigoBarrasEtiquetaInterna = QStringLiteral("789");
    QTest::newRow("internal label: the company is the product")
        << QStringLiteral("SELECT :EMPRESA, :CODIGO_BARRA, :QUANTIDADE_ETIQUETAS FROM dual")
        << interna
        << Esperados{{"QUANTIDADE_ETIQUETAS", T::Integer, 3},
                     {"EMPRESA", T::String, "1234"},
                     {"CODIGO_BARRA", T::String, "789"}};
    // Outside internal mode CODIGO_BARRA gets no parameter, while BANDA and TARA_CAIXA still do,
    // so two entries are expected.
    QTest::newRow("internal-only names outside internal mode")
        << QStringLiteral("SELECT :CODIGO_BARRA, :BANDA, :TARA_CAIXA FROM dual") << cheia
        << Esperados{{"TARA_CAIXA", T::Float, 0.75}, {"BANDA", T::Integer, 2}};
}

void TestLabelThread::montaParametros() {
    QFETCH(QString, sql);
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(Esperados, esperados);
    TParametrosEtiquetaList lista;
    // The 3 is the value that reaches QUANTIDADE_ETIQUETAS in the internal-label row.
    TGeraEtiquetaTesteira::MontaParametros(etiqueta, sql, 3, lista);
    // The count is checked first, so the loop below never indexes past either list.
    QCOMPARE(lista.Count(), esperados.size());
    for (int i = 0; i < lista.Count(); ++i) {
        const TParametrosEtiqueta& p = *lista[i];
        QCOMPARE(p.nome, esperados[i].nome);
        QCOMPARE(p.tipoDados, esperados[i].tipo);
        // Nullness is compared before the text, because a null QVariant's empty text would
        // otherwise match an empty value.
        QCOMPARE(p.valor.isNull(), esperados[i].valor.isNull());
        if (!p.valor.isNull())
            QCOMPARE(p.valor.toString(), esperados[i].valor.toString());
    }
}

// sqlFixaImpressao replaces layout 90's query. PESO is not among the routine's parameters, so
// exactly one message names it with the layout, and nothing is printed.
void TestLabelThread::replacingQueryCheckedAgainstTheLayoutsParameters() {
    LabelPrinterListener printer;
    TEtiqueta e = Pedido(printer.url());
    e.sqlFixaImpressao = QStringLiteral("SELECT :NUMERO_CAIXA CAIXA, :PESO P FROM dual");
    Executa(e);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Parâmetro (PESO) informado no SQL do Layout de Etiqueta "
                                        "(90) não previsto na Rotina de Impressão")});
    // Jobs() is read without waiting, because the request has already finished.
    QCOMPARE(printer.Jobs().size(), 0);
}

void TestLabelThread::boxNumbers_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QStringList>("esperados");
    // Patterns of the labels: the box number between the template's commands.
    auto etiqueta = [](const QString& numero) {
        return QRegularExpression::escape(QStringLiteral("^XA^FD")) + numero +
               QRegularExpression::escape(QStringLiteral("^FS^XZ\r\n"));
    };
    // A newly generated number: eight digits followed by 001. boxNumbers also requires the three
    // jobs to differ.
    const QString seguinte = etiqueta(QStringLiteral("\\d{8}001"));
    // "isento", in any case, is printed unchanged on all three labels.
    QTest::newRow("exempt in lower case")
        << QStringLiteral("isento") << QStringList(3, etiqueta(QStringLiteral("isento")));
    // A given number is used for the first label only; each later label gets a new one.
    QTest::newRow("given number, then new ones")
        << QStringLiteral("123")
        << QStringList{etiqueta(QStringLiteral("123")), seguinte, seguinte};
    QTest::newRow("none given") << QString() << QStringList(3, seguinte);
}

void TestLabelThread::boxNumbers() {
    QFETCH(QString, numero);
    QFETCH(QStringList, esperados);
    LabelPrinterListener printer;
    TEtiqueta e = Pedido(printer.url(), 3);
    e.numeroCaixa = numero;
    Executa(e);
    const QList<QByteArray> jobs = printer.WaitForJobs(3);
    QCOMPARE(jobs.size(), 3);
    QSet<QByteArray> distintos;
    for (int i = 0; i < 3; ++i) {
        // anchoredPattern makes the whole job match, trailing CR LF included.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(esperados[i]))
                     .match(QString::fromUtf8(jobs[i]))
                     .hasMatch(),
                 jobs[i].constData());
        distintos.insert(jobs[i]);
    }
    // Exempt labels are identical, so the set holds 1. Otherwise 3 distinct jobs are required. The
    // comparison ignores case because the row uses lower case.
    QCOMPARE(distintos.size(),
             numero.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0 ? 1 : 3);
    QVERIFY(dialogs.texts().isEmpty());
}

void TestLabelThread::requestsWithoutSpoolerTakeThePrintLock() {
    LabelPrinterListener direto, spool;
    std::shared_ptr<PedidoEtiqueta> primeiro, segundo;
    {
        // While this guard lives, PrintLock is held by the test thread. Only requests that must
        // take it are held back.
        std::lock_guard ocupada(PrintLock());
        primeiro = TGeraEtiquetaTesteira::CriarEtq(Pedido(direto.url()));
        TEtiqueta e = Pedido(spool.url());
        e.usaSpoolImpressora = true;
        segundo = TGeraEtiquetaTesteira::CriarEtq(e);
        // The spooler's request does not wait for the lock; the direct one does.
        QCOMPARE(spool.WaitForJobs(1).size(), 1);
        QVERIFY(segundo->AguardaTermino(std::chrono::seconds(10)));
        // Still blocked after 200 ms, and below no job has reached the direct printer.
        QVERIFY(!primeiro->AguardaTermino(std::chrono::milliseconds(200)));
        QCOMPARE(direto.Jobs().size(), 0);
    }
    // Leaving the scope released the lock, so the direct request can now print and finish.
    QVERIFY(primeiro->AguardaTermino(std::chrono::seconds(10)));
    QCOMPARE(direto.WaitForJobs(1).size(), 1);
}

void TestLabelThread::terminateBetweenLabels() {
    // Every label fails to print (a port that cannot be opened) and shows a message; the
    // terminate request comes while the second label's message is shown.
    class TerminaNaSegunda : public RecordingDialogs {
    public:
        // Points at the test's `pedido`, because the request is created after this recorder is
        // installed.
        std::shared_ptr<PedidoEtiqueta>* pedido = nullptr;
        void standardMessage(const QString& text, int size, bool sound) override {
            RecordingDialogs::standardMessage(text, size, sound);
            // Terminate is sent once the second message is recorded. The test then expects exactly
            // 2, so the third label never runs.
            if (texts().size() == 2)
                (*pedido)->Terminate();
        }
    } mensagens;
    DialogService::install(&mensagens);
    std::shared_ptr<PedidoEtiqueta> pedido;
    mensagens.pedido = &pedido;
    // The port cannot be opened, so each of the three labels fails and shows a message.
    const TEtiqueta e = Pedido(QStringLiteral("/no/such/folder/lp0"), 3);
    // The thread shows its first message only through the main thread, which runs this test:
    // the request is held until `pedido` is set.
    pedido = TGeraEtiquetaTesteira::CriarEtq(e);
    QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 20000);
    QCOMPARE(mensagens.texts().size(), 2);
    // `mensagens` is a local that is destroyed at return, so the service is pointed back at the
    // fixture's recorder first.
    DialogService::install(&dialogs);
}

// Layout 77 does not exist. Two labels are requested but only one message appears, because the
// request stops at the first.
void TestLabelThread::missingLayoutAbandonsTheRequest() {
    LabelPrinterListener printer;
    TEtiqueta e = Pedido(printer.url(), 2);
    e.idLayoutImpressao = 77;
    Executa(e);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Verifique a existência do Layout Informado(77)!")});
}

// Demo layout 2 reads this box row, so the row must exist before the request runs.
void TestLabelThread::recordLayoutIsPrinted() {
    PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                                       "numero_caixa, sequencial_produto, peso) VALUES (950, "
                                       "'123', 1003, 15)"));
    LabelPrinterListener printer;
    TEtiqueta e = Pedido(printer.url());
    e.idLayoutImpressao = 2; // the demo plant's record layout
    Executa(e);
    QCOMPARE(dialogs.texts(), QStringList());
    const QList<QByteArray> jobs = printer.WaitForJobs(1);
    QCOMPARE(jobs.size(), 1);
    // The job must start with ^XA^CI27, contain the box "123" as a field, and end with CR LF.
    QVERIFY2(jobs[0].startsWith("^XA^CI27") && jobs[0].contains("^FD123^FS") &&
                 jobs[0].endsWith("^XZ\r\n"),
             jobs[0].constData());
}

void TestLabelThread::secondaryLayoutOnlyAfterThePrimary_data() {
    QTest::addColumn<double>("primario");
    QTest::addColumn<double>("secundario");
    QTest::addColumn<QList<QByteArray>>("etiquetas");
    QTest::addColumn<int>("mensagens");
    // A secondary id of 0.9 prints nothing beyond the primary.
    QTest::newRow("secondary 0.9 is none")
        << 90.0 << 0.9 << QList<QByteArray>{"^XA^FD123^FS^XZ\r\n"} << 0;
    // The secondary prints after the primary, in that order.
    QTest::newRow("both") << 90.0 << 91.0
                          << QList<QByteArray>{"^XA^FD123^FS^XZ\r\n", "^XA^FDSEG 123^FS^XZ\r\n"}
                          << 0;
    // Layout 92's blank template fails, giving one message. Layout 91 is then not tried, and no
    // job is sent.
    QTest::newRow("primary fails: no secondary") << 92.0 << 91.0 << QList<QByteArray>{} << 1;
}

void TestLabelThread::secondaryLayoutOnlyAfterThePrimary() {
    QFETCH(double, primario);
    QFETCH(double, secundario);
    QFETCH(QList<QByteArray>, etiquetas);
    QFETCH(int, mensagens);
    // Safe to insert in every row, because init builds a fresh plant and no earlier 91 or 92
    // exists.
    Layout(91, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM dual"),
           QStringLiteral("^XA^FDSEG <<CAIXA>>^FS^XZ"));
    Layout(92, QStringLiteral("SELECT 1 X FROM dual"), QStringLiteral(" "));
    LabelPrinterListener printer;
    TEtiqueta e = Pedido(printer.url());
    e.idLayoutImpressao = primario;
    e.idLayoutImpressaoSecundaria = secundario;
    Executa(e);
    QCOMPARE(printer.WaitForJobs(int(etiquetas.size())), etiquetas);
    QCOMPARE(dialogs.texts().size(), mensagens);
}

// QTEST_MAIN only needs the class declaration, so the slot defined after it still runs.
QTEST_MAIN(TestLabelThread)

// Status bar, gauge, confirmation panel and data sets of a two-label request are refreshed in
// their order, on the main thread; the balance keeps its product row; a pallet query that cannot
// be reopened is reported after each label.
void TestLabelThread::consoleControlsRefreshedOnTheMainThread() {
    // The port is a file in a temporary folder, so both labels print without a listener.
    QTemporaryDir pasta;
    ControlesDoConsole controles;
    // `saldo` is open and positioned. `pallet` is given a query on a table that does not exist, so
    // reopening it fails.
    db::Query saldo, pallet;
    saldo.SetSQL(QStringLiteral("select codigo_produto from korva_ven.produto order by 1"));
    saldo.Open();
    // At least three rows, so record 2 is a real row whose product the check after printing can
    // compare.
    QVERIFY(saldo.RecordCount() > 2);
    saldo.SetRecNo(2);
    const QString produto = saldo.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
    pallet.SetSQL(QStringLiteral("select * from korva_pcp.tabela_que_nao_existe"));

    TEtiqueta e = Pedido(pasta.filePath(QStringLiteral("porta.zpl")), 2);
    e.BarraStatus = &controles;
    e.BarraProgressao = &controles;
    e.pnlConfirmaPesagem = &controles;
    e.Q_SaldoProducao = &saldo;
    e.Q_BuscaPallet = &pallet;
    Executa(e);

    // The weighing confirmation is shown and then hidden after each printed label.
    const QString pesagem[] = {QStringLiteral("confirmação visível"),
                               QStringLiteral("confirmação oculta")};
    // Twelve events: the panel, status and gauge setup once, then position, status and
    // confirmation for each label. Any other order fails.
    QCOMPARE(
        controles.eventos,
        QStringList({QStringLiteral("painel simples"), QStringLiteral("Etiquetas : 1 de 2"),
                     QStringLiteral("máximo 2"), QStringLiteral("posição 0"),
                     QStringLiteral("posição 1"), QStringLiteral("Etiquetas Impressas: 1 de 2"),
                     pesagem[0], pesagem[1], QStringLiteral("posição 2"),
                     QStringLiteral("Etiquetas Impressas: 2 de 2"), pesagem[0], pesagem[1]}));
    QVERIFY(!controles.foraDaThreadPrincipal);
    // After the thread's refresh, the balance query is still open and back on the same product
    // row.
    QVERIFY(saldo.Active());
    QCOMPARE(saldo.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString(), produto);
    // The pallet query cannot be reopened, which is reported once per label, so two identical
    // messages appear.
    QCOMPARE(dialogs.texts(),
             QStringList(2, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!")));
}

#include "test_label_thread.moc"
