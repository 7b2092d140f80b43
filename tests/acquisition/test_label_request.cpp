// The label step of the real cycle: the registered box's label printed through its layout
// before the line is answered, the request record's tare and movement, the layout lookup, a
// label that cannot be printed, a request that fails (ERROR_9992), and the error label of a
// refused reading.

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QtTest>

// Each slot starts from a fresh small plant whose order item prints with layout 90, plus a
// recording dialog service, so operator messages can be checked without being shown. Most slots
// start a LabelPrinterListener and point the station's printer port at it to capture the jobs
// sent.
class TestLabelRequest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxLabelBeforeTheAnswer();
    void arredondaTara_data();
    void arredondaTara();
    void requestRecord();
    void productLayoutWhenTheOrderHasNone_data();
    void productLayoutWhenTheOrderHasNone();
    void labelThatCannotBePrinted();
    void failedRequestIsError9992();
    void errorLabelNumberedWithTheLogKey_data();
    void errorLabelNumberedWithTheLogKey();

private:
    // The station of the fixture prints to `porta`.
    static void Porta(const QString& porta) {
        // One scale parameter row, key 1, for the fixture's station 'ESTACAO-TESTE'; a slot calls
        // this at most once.
        PlantDatabase::Exec(QStringLiteral("insert into korva_pcp.parametro_balanca "
                                           "(id_parametro_balanca, codigo_empresa, estacao, "
                                           "porta_impressora_1) values (1, 1, 'ESTACAO-TESTE', "
                                           ":PORTA)"),
                            {{QStringLiteral("PORTA"), porta}});
    }
    // Inserts an active layout in the new format. sql is the query that fills the fields, and zpl
    // is the printer text whose <<NAME>> markers take that query's columns.
    static void Layout(int id, const QString& sql, const QString& zpl) {
        PlantDatabase::Exec(QStringLiteral("insert into korva_ven.layout_exp (id_layout_exp, "
                                           "descricao, ativo, novo_layout, sql, layout_etiqueta) "
                                           "values (:ID, 'TESTE', 1, 1, :SQL, :ZPL)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("SQL"), sql},
                             {QStringLiteral("ZPL"), zpl}});
    }
    // Every log message in key order, oldest first, so a test can check the whole sequence of rows
    // its readings left.
    static QStringList Log() {
        QStringList l;
        db::Query q;
        q.SetSQL(QStringLiteral("select mensagem_erro from korva_pcp.producao_automatica order "
                                "by id_producao_automatica"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            l << q.Fields(0).AsString();
        return l;
    }

    std::unique_ptr<PlantDatabase> plant_;
    // Records the texts sent to the dialog service while it is installed in init.
    RecordingDialogs dialogs_;
};

namespace {
const QString Registrada = QStringLiteral("Gerado Lote Entrada");
const QString Ok = QStringLiteral("200: Transação OK");
} // namespace

void TestLabelRequest::init() {
    plant_ = std::make_unique<PlantDatabase>(false);
    CriaPlantaPequena();
    // The box label of the order item: what the request gives the label query.
    Layout(90,
           QStringLiteral("SELECT :NUMERO_CAIXA CAIXA, TO_CHAR(:PESO_LIQUIDO, '990D00', "
                          "'NLS_NUMERIC_CHARACTERS='',.''') PL, TO_CHAR(:PESO_BRUTO, '990D00', "
                          "'NLS_NUMERIC_CHARACTERS='',.''') PB, :CODIGO_PRODUTO CP, :ID_IDIOMA "
                          "IDI, :ID_TABELA_PCP OP, :EMPRESA EMP FROM dual"),
           QStringLiteral("^XA^FD<<CAIXA>>|<<PL>>|<<PB>>|<<CP>>|<<IDI>>|<<OP>>|<<EMP>>^FS^XZ"));
    // Makes the order item use layout 90, so each registered box in these tests prints through it
    // unless a slot changes this.
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.item_tabela_pcp set id_layout_exp = 90"));
    dialogs_.clear();
    // Cleared first, so each slot sees only its own dialogs; cleanup uninstalls it before
    // releasing the plant.
    DialogService::install(&dialogs_);
}

void TestLabelRequest::cleanup() {
    DialogService::install(nullptr);
    plant_.reset();
}

void TestLabelRequest::boxLabelBeforeTheAnswer() {
    LabelPrinterListener impressora;
    Porta(impressora.url());
    // The next box number is then 1234, printed as 00001234 on the label.
    PlantDatabase::SetSequence(QStringLiteral("korva_pcp.sq_numero_caixa"), 1233);
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    // The box tare is part of the tare, not added to the gross weight.
    QCOMPARE(impressora.WaitForJobs(1),
             QList<QByteArray>{"^XA^FD00001234|  19,54|  19,54|1234|1|5001|1^FS^XZ\r\n"});
    // The label is printed before the line gets its single success answer.
    QCOMPARE(aquisicao.Respostas(), QStringList{Ok});
    QCOMPARE(Log(), QStringList{Registrada});
    QVERIFY(dialogs_.texts().isEmpty());
    const QStringList monitor = aquisicao.Console().Monitor();
    // The start marker of the label step must come before its end marker in the console monitor.
    QVERIFY(monitor.indexOf(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)")) <
            monitor.indexOf(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)")));
}

// Rows for rounding a tare to three decimals, with halves going away from zero.
void TestLabelRequest::arredondaTara_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("arredondado");
    QTest::newRow("up") << 1.0006 << 1.001;
    QTest::newRow("down") << 0.0004 << 0.0;
    QTest::newRow("half away from zero") << 0.0005 << 0.001;
    QTest::newRow("negative half") << -1.0005 << -1.001;
    // 2.0015 may not be held exactly in binary, yet it must round to 2.002, so the rounding cannot
    // go by the raw binary value.
    QTest::newRow("half that binary misses") << 2.0015 << 2.002;
}

void TestLabelRequest::arredondaTara() {
    QFETCH(double, valor);
    QFETCH(double, arredondado);
    QCOMPARE(TThreadLeitura::ArredondaTara(valor), arredondado);
}

void TestLabelRequest::requestRecord() {
    LabelPrinterListener impressora;
    Porta(impressora.url());
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    // Processa has run one real reading, so the thread holds the order and line data; the tare
    // parts are then set by hand before building a label.
    TThreadLeitura& t = aquisicao.Thread();
    // Each part of the tare is rounded before it is subtracted.
    t.p_tara = 1.0006;
    t.p_pesoCarretilha = 0.0004;
    t.p_pesoGancheira = 0;
    t.peso_embalagem_agregado = 0;
    t.taraAgregada = 0;
    t.operacao_lote = QStringLiteral("RP");
    // 1.0006 rounds to 1.001 and 0.0004 rounds to 0.0, so the tare is 1.001.
    TEtiqueta etq = t.MontaEtiquetaDaCaixa(1, QStringLiteral("X"));
    QCOMPARE(double(etq.tara), 1.001);
    QCOMPARE(etq.especieMovimento, QStringLiteral("REP"));
    QCOMPARE(etq.tipoMovimento, 11.0); // the plant's reprocessing movement
    QCOMPARE(etq.numeroCaixa, QStringLiteral("X"));
    QVERIFY(etq.imprimeTesteira && !etq.geraLoteEntrada && !etq.validaTesteira &&
            !etq.usaSpoolImpressora && !etq.atualizaPrateleira);
    QCOMPARE(etq.portaImpressora, impressora.url());
    QCOMPARE(etq.idLayoutImpressao, 90.0);
    // The factory code goes to the barcode as plain 7, not as the 007 used in the box number.
    QCOMPARE(etq.codigoFabricaCodBar, QStringLiteral("7"));
    QCOMPARE(etq.codigoSif, QStringLiteral("4321"));
    QCOMPARE(etq.nomeTerminal, QStringLiteral("ESTACAO-TESTE"));
    // The order has a programming date: "generica" 0.
    QCOMPARE(etq.OrdemProducaoGenerica, true);
    QCOMPARE(etq.idTabelaPcp.toInt(), 5001);
    QCOMPARE(etq.idItemTabelaPcp.toInt(), 6001);
    QCOMPARE(etq.codigoProduto, QStringLiteral("1234"));
    QCOMPARE(etq.qtdPC, 0);
    // Lot operation decides the movement: RP gives REP/11, RC gives RCL/12 and A gives PRD/10.
    t.operacao_lote = QStringLiteral("RC");
    etq = t.MontaEtiquetaDaCaixa(1, QStringLiteral("X"));
    QCOMPARE(etq.especieMovimento, QStringLiteral("RCL"));
    QCOMPARE(etq.tipoMovimento, 12.0);
    t.operacao_lote = QStringLiteral("A");
    etq = t.MontaEtiquetaDaCaixa(1, QStringLiteral("X"));
    QCOMPARE(etq.especieMovimento, QStringLiteral("PRD"));
    QCOMPARE(etq.tipoMovimento, 10.0);
}

void TestLabelRequest::productLayoutWhenTheOrderHasNone_data() {
    QTest::addColumn<int>("ativo");
    QTest::addColumn<QStringList>("mensagens");
    // With the product's layout active, the label prints and no dialog appears. When it is
    // inactive, the lookup ends at layout 0 and the operator is told.
    QTest::newRow("active") << 1 << QStringList{};
    QTest::newRow("inactive: layout 0")
        << 0 << QStringList{QStringLiteral("Verifique a existência do Layout Informado(0)!")};
}

void TestLabelRequest::productLayoutWhenTheOrderHasNone() {
    QFETCH(int, ativo);
    QFETCH(QStringList, mensagens);
    LabelPrinterListener impressora;
    Porta(impressora.url());
    Layout(91, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM dual"),
           QStringLiteral("^XA^FDPRODUTO<<CAIXA>>^FS^XZ"));
    PlantDatabase::Exec(
        QStringLiteral("update korva_pcp.item_tabela_pcp set id_layout_exp = null"));
    PlantDatabase::Exec(
        QStringLiteral("update korva_mat.material set id_layout_exp = 91 where codigo_material = "
                       "1001"));
    PlantDatabase::Exec(QStringLiteral("update korva_ven.layout_exp set ativo = %1 where "
                                       "id_layout_exp = 91")
                            .arg(ativo));
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    // The item names no layout: the product material's layout is used.
    QCOMPARE(dialogs_.texts(), mensagens);
    // The expected job count equals ativo: one job when the layout is active, none when it is
    // inactive.
    QCOMPARE(impressora.WaitForJobs(ativo).size(), ativo);
    QCOMPARE(aquisicao.Respostas(), QStringList{Ok});
    QCOMPARE(Log(), QStringList{Registrada});
}

void TestLabelRequest::labelThatCannotBePrinted() {
    // A port path that cannot be opened.
    Porta(QStringLiteral("/no/such/folder/lp0"));
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    // Both readings are queued before Processa, so one processing pass handles both.
    aquisicao.Le(TextoDeLeitura(1234, 100002, 20.34));
    aquisicao.Processa();
    // The operator is told, the boxes stay registered and the line goes on.
    QCOMPARE(dialogs_.texts(),
             QStringList(2, QStringLiteral("Problemas ao abrir conexão com a porta "
                                           "/no/such/folder/lp0 da impressora !")));
    QCOMPARE(aquisicao.Respostas(), (QStringList{Ok, Ok}));
    QCOMPARE(Log(), (QStringList{Registrada, Registrada}));
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_entrada"))
                 .toInt(),
             2);
}

void TestLabelRequest::failedRequestIsError9992() {
    LabelPrinterListener impressora;
    Porta(impressora.url());
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    // The layout lookup fails.
    aquisicao.Thread().Q_Layout_Ordem->SetSQL(
        QStringLiteral("select id_layout_exp from korva_ven.tabela_que_nao_existe"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    const QString erro = MensagemErro(ERROR_9992);
    // The success row, the label-failure row, then the error step's row and answer.
    QCOMPARE(Log(), (QStringList{Registrada, erro, erro}));
    QCOMPARE(aquisicao.Respostas(), (QStringList{Ok, QStringLiteral("400: ") + erro}));
    // Nothing is printed, but the box row written before the label step stays: one box.
    QCOMPARE(impressora.Jobs().size(), 0);
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_entrada"))
                 .toInt(),
             1);
}

// Rows give whether the line prints error labels, the language on the order item, and the language
// the error label must show; it is empty when no error label prints.
void TestLabelRequest::errorLabelNumberedWithTheLogKey_data() {
    QTest::addColumn<int>("imprime");
    QTest::addColumn<QVariant>("idioma");
    QTest::addColumn<QString>("idiomaImpresso");
    // With no language on the order, the error label carries 14.
    QTest::newRow("no language: 14") << 1 << QVariant() << "14";
    QTest::newRow("order's language") << 1 << QVariant(3) << "3";
    QTest::newRow("line without error labels") << 0 << QVariant(3) << "";
}

void TestLabelRequest::errorLabelNumberedWithTheLogKey() {
    QFETCH(int, imprime);
    QFETCH(QVariant, idioma);
    QFETCH(QString, idiomaImpresso);
    LabelPrinterListener impressora;
    Porta(impressora.url());
    // The error layout looks up the log row whose key arrives as NUMERO_CAIXA, so the label shows
    // that key, its message and the language.
    Layout(92,
           QStringLiteral("SELECT pa.id_producao_automatica CHAVE, pa.mensagem_erro MSG, "
                          ":ID_IDIOMA IDI FROM korva_pcp.producao_automatica pa WHERE "
                          "pa.id_producao_automatica = :NUMERO_CAIXA"),
           QStringLiteral("^XA^FD<<CHAVE>>|<<MSG>>|<<IDI>>^FS^XZ"));
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.linha_producao set "
                                       "imprime_etiqueta_erro = :I, id_layout_pre_etq_erro = 92"),
                        {{QStringLiteral("I"), imprime}});
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.item_tabela_pcp set id_idioma = :I"),
                        {{QStringLiteral("I"), idioma}});
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    // A good box first (its order gives the language), then a box below the weight limit.
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    // A weight of 10 falls below the item's limit and is refused with ERROR_0008.
    aquisicao.Le(TextoDeLeitura(1234, 100002, 10));
    aquisicao.Processa();
    const QString erro = MensagemErro(ERROR_0008);
    QCOMPARE(Log(), (QStringList{Registrada, erro}));
    // The newest log key, which belongs to the refused reading.
    const QString chave =
        PlantDatabase::Scalar(QStringLiteral("select max(id_producao_automatica) from "
                                             "korva_pcp.producao_automatica"))
            .toString();
    // Without error labels, only the good box's label prints.
    const QList<QByteArray> jobs = impressora.WaitForJobs(imprime == 1 ? 2 : 1);
    QCOMPARE(jobs.size(), imprime == 1 ? 2 : 1);
    if (imprime == 1)
        QCOMPARE(QString::fromUtf8(jobs.last()),
                 QStringLiteral("^XA^FD%1|%2|%3^FS^XZ\r\n").arg(chave, erro, idiomaImpresso));
    QCOMPARE(aquisicao.Respostas(), (QStringList{Ok, QStringLiteral("400: ") + erro}));
}

QTEST_MAIN(TestLabelRequest)
#include "test_label_request.moc"
