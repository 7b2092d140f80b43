// The acquisition thread run for real on the demo plant, one run per kind of line: good boxes
// are registered with their numbers, bad readings are refused with the code of their first
// failing check, the "Torfresma" line hears every outcome, and a reading that cannot be taken
// apart ends the run after its failure row.

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "plant_database.h"

#include <QtTest>

class TestAcquisitionRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linhaDaPlantaDemo_data();
    void linhaDaPlantaDemo();
    void falhaInesperadaEncerraAExecucao();
    void falhaDepoisDoLoteMantemOLote();

private:
    // The messages of the production log rows written since the demo plant was loaded.
    static QStringList MensagensNovas() {
        db::Query q;
        q.SetSQL(QStringLiteral("select mensagem_erro from korva_pcp.producao_automatica where "
                                "id_producao_automatica >= 1000 order by id_producao_automatica"));
        q.Open();
        QStringList mensagens;
        for (q.First(); !q.Eof(); q.Next())
            mensagens << q.Fields(0).AsString();
        return mensagens;
    }

    std::unique_ptr<PlantDatabase> plant_;
};

namespace {

const QString Registrada = QStringLiteral("Gerado Lote Entrada");

} // namespace

void TestAcquisitionRun::init() {
    plant_ = std::make_unique<PlantDatabase>();
}

void TestAcquisitionRun::cleanup() {
    plant_.reset();
}

void TestAcquisitionRun::linhaDaPlantaDemo_data() {
    QTest::addColumn<int>("linha");
    QTest::addColumn<QStringList>("leituras");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("numeros");

    // Two good boxes of product 1234 on the line's pre-labels, one too heavy, and the demo's
    // pre-labels that are refused on every line.
    const auto linha = [](int id, int primeiraPreEtiqueta, QStringList extras = {},
                          QStringList mensagensExtras = {}) {
        QStringList leituras{TextoDeLeitura(1234, primeiraPreEtiqueta, 20.34),
                             TextoDeLeitura(1234, primeiraPreEtiqueta + 1, 25.8),
                             TextoDeLeitura(1234, primeiraPreEtiqueta + 2, 40),
                             TextoDeLeitura(1234, 100092, 20.34),
                             TextoDeLeitura(1234, 100090, 20.34),
                             TextoDeLeitura(1234, 100091, 20.34),
                             TextoDeLeitura(1234, 100999, 20.34)};
        QStringList mensagens{Registrada,
                              Registrada,
                              MensagemErro(ERROR_0009),
                              MensagemErro(ERROR_0005),
                              MensagemErro(ERROR_0018),
                              MensagemErro(ERROR_0014),
                              MensagemErro(ERROR_0004)};
        const QString fabrica = QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
        QTest::addRow("linha %d", id) << id << leituras + extras << mensagens + mensagensExtras
                                      << QStringList{QStringLiteral("00001000") + fabrica,
                                                     QStringLiteral("00001001") + fabrica};
    };
    // Line 1 also weighs product 4001 for the destination with lots: the first box of a lot is a
    // sample.
    linha(1, 100001, {TextoDeLeitura(4001, 100007, 25.8)}, {MensagemErro(ERROR_0020)});
    linha(2, 100011);
    linha(3, 100021);
    linha(4, 100036);
}

void TestAcquisitionRun::linhaDaPlantaDemo() {
    QFETCH(int, linha);
    QFETCH(QStringList, leituras);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, numeros);

    AquisicaoDeTeste aquisicao(linha);
    for (const QString& leitura : std::as_const(leituras))
        aquisicao.Le(leitura);
    QVERIFY(aquisicao.Executa());
    QVERIFY(!aquisicao.Estado().vErroThread);

    QCOMPARE(MensagensNovas(), mensagens);
    db::Query caixas;
    caixas.SetSQL(QStringLiteral("select numero_caixa, id_linha_producao from "
                                 "korva_pcp.lote_entrada where id_lote_entrada >= 1000 order by "
                                 "id_lote_entrada"));
    caixas.Open();
    QStringList registradas;
    for (caixas.First(); !caixas.Eof(); caixas.Next()) {
        registradas << caixas.FieldByName(QStringLiteral("numero_caixa")).AsString();
        QCOMPARE(caixas.FieldByName(QStringLiteral("id_linha_producao")).AsInteger(), linha);
    }
    QCOMPARE(registradas, numeros);

    QStringList respostas;
    if (aquisicao.Thread().vEsteira == QLatin1String("Torfresma")) {
        for (const QString& mensagem : std::as_const(mensagens))
            respostas << (mensagem == Registrada ? QStringLiteral("200: Transação OK")
                                                 : QStringLiteral("400: ") + mensagem);
    }
    QCOMPARE(aquisicao.Respostas(), respostas);
}

// A product code that is no number is an unexpected failure: a failure row, the console told
// of the error, and the readings after it are not taken.
void TestAcquisitionRun::falhaInesperadaEncerraAExecucao() {
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Le(QStringLiteral("ABCDEFGHI0000100002R1x12%20340g"));
    aquisicao.Le(TextoDeLeitura(1234, 100003, 20.34));
    QVERIFY(aquisicao.Executa());
    QVERIFY(aquisicao.Estado().vErroThread);
    QCOMPARE(MensagensNovas(), (QStringList{Registrada, QString()}));
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select string_plc from "
                                                  "korva_pcp.producao_automatica order by "
                                                  "id_producao_automatica desc"))
                 .toString(),
             QStringLiteral("ABCDEFGHI0000100002R1x12%20340g"));
    const QStringList monitor = aquisicao.Console().Monitor();
    QVERIFY(std::any_of(monitor.begin(), monitor.end(), [](const QString& linha) {
        return linha.startsWith(QStringLiteral("ERRO: \"except on E : Exception do\"")) &&
               linha.contains(QStringLiteral("ABCDEFGHI"));
    }));
}

// A box whose validity is unknown cannot be registered: the run ends, and the separation lot and
// the pre-label's update written before stay.
void TestAcquisitionRun::falhaDepoisDoLoteMantemOLote() {
    PlantDatabase::Exec(QStringLiteral("update korva_ven.produto set dias_validade = null where "
                                       "sequencial_produto = 1004"));
    PlantDatabase::Exec(QStringLiteral("update korva_pec.destino_abate set utiliza_coleta_lote = "
                                       "0 where id_destino_abate = 2"));
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(4001, 100007, 25.8));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    QVERIFY(aquisicao.Executa());
    QVERIFY(aquisicao.Estado().vErroThread);
    QCOMPARE(MensagensNovas(), QStringList{QString()});
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_entrada "
                                                  "where id_lote_entrada >= 1000"))
                 .toInt(),
             0);
    const QVariant lote = PlantDatabase::Scalar(QStringLiteral(
        "select id_lote_separacao from korva_pcp.pre_etiqueta where id_pre_etiqueta = 100007"));
    QVERIFY(!lote.isNull());
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select peso_produzido from "
                                                  "korva_pcp.lote_separacao where "
                                                  "id_lote_separacao = :id"),
                                   {{QStringLiteral("id"), lote}})
                 .toDouble(),
             25.0);
    const QStringList monitor = aquisicao.Console().Monitor();
    QVERIFY(std::any_of(monitor.begin(), monitor.end(), [](const QString& linha) {
        return linha.contains(QStringLiteral("Data de validade da caixa não definida"));
    }));
}

QTEST_GUILESS_MAIN(TestAcquisitionRun)
#include "test_acquisition_run.moc"
