// Separation lots and sampling through the real cycle on a small plant whose order item goes to
// a destination with lots: a new lot or the current one, the day's lot sequence, idle time, the
// drawn sample positions of a known seed, the first box and the box that completes the order,
// the order rules (ERROR_0021, ERROR_0022), lots without drawn positions, destinations without
// lots, and two stations sharing the current lot.

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "plant_database.h"

#include <QtTest>

class TestLotSeparation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loteNovoOuAtual_data();
    void loteNovoOuAtual();
    void posicoesSorteadasDeUmaSemente();
    void amostras_data();
    void amostras();
    void regrasDaOrdem_data();
    void regrasDaOrdem();
    void loteSemPosicoesSorteadas_data();
    void loteSemPosicoesSorteadas();
    void semSeparacaoDeLotes_data();
    void semSeparacaoDeLotes();
    void doisPostosNoMesmoLote();

private:
    static void Executa(const QStringList& instrucoes) {
        for (const QString& sql : instrucoes)
            PlantDatabase::Exec(sql);
    }
    // The small plant with the item's sales order 7001 going to destination 2: lots of 500 kg,
    // no order control, no sampling, a new lot after a day without boxes; packaging without
    // weight, so the weight read is the net weight.
    static void PlantaComLotes();
    // Lot `idLote` of product 1234 today (sequence 1, limit 500 kg) holding `caixas` boxes of
    // `peso` kg of order 5001 (pre-labels 100011 on), the last weighed `horas` hours ago.
    static void LoteComCaixas(int idLote, int caixas, double peso, double horas = 0);
    static QString UltimaMensagem() {
        return PlantDatabase::Scalar(QStringLiteral("select mensagem_erro from "
                                                    "korva_pcp.producao_automatica order by "
                                                    "id_producao_automatica desc"))
            .toString();
    }
    static QVariant DaPreEtiqueta(const QString& coluna, int id = 100001) {
        return PlantDatabase::Scalar(
            QStringLiteral("select %1 from korva_pcp.pre_etiqueta where id_pre_etiqueta = :id")
                .arg(coluna),
            {{QStringLiteral("id"), id}});
    }
    static QVariant DoLote(const QString& coluna, const QVariant& lote) {
        return PlantDatabase::Scalar(QStringLiteral("select %1 from korva_pcp.lote_separacao "
                                                    "where id_lote_separacao = :id")
                                         .arg(coluna),
                                     {{QStringLiteral("id"), lote}});
    }
    static int Caixas() {
        return PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_entrada"))
            .toInt();
    }

    std::unique_ptr<PlantDatabase> plant_;
};

namespace {

const QString Registrada = QStringLiteral("Gerado Lote Entrada");

} // namespace

void TestLotSeparation::init() {
    plant_ = std::make_unique<PlantDatabase>(false);
    PlantaComLotes();
}

void TestLotSeparation::cleanup() {
    plant_.reset();
}

void TestLotSeparation::PlantaComLotes() {
    CriaPlantaPequena();
    Executa({QStringLiteral(
                 "insert into korva_pec.destino_abate (id_destino_abate, sigla, mercado_interno, "
                 "tipo_destino, utiliza_separacao_lote, controle_lote_por_op, qtde_maxima_kg_lote, "
                 "formatacao_lote, tempo_parada_lote, utiliza_coleta_lote, "
                 "coleta_primeira_caixa_lote, coleta_ultima_caixa_lote, "
                 "coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote) values (2, 'UE', 0, 'E', 1, "
                 "0, 500, 'AAAAMMDD-PPPPPP-SSS', 1, 0, 0, 0, 0, 0)"),
             QStringLiteral("insert into korva_ven.ordem_venda (id_ordem_venda, codigo_cliente, "
                            "id_destino_abate) values (7001, 1, 2)"),
             QStringLiteral("update korva_pcp.item_tabela_pcp set id_ordem_venda = 7001"),
             QStringLiteral("update korva_ven.embalagem set peso = 0")});
}

void TestLotSeparation::LoteComCaixas(int idLote, int caixas, double peso, double horas) {
    PlantDatabase::Exec(
        QStringLiteral("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, "
                       "data_lote, sequencial_produto, sequencia_lote, peso_limite_lote, "
                       "peso_produzido, total_amostras, situacao) values (:id, 1, trunc(sysdate), "
                       "1001, 1, 500, :produzido, 0, 'A')"),
        {{QStringLiteral("id"), idLote}, {QStringLiteral("produzido"), caixas * peso}});
    for (int i = 0; i < caixas; ++i)
        PlantDatabase::Exec(
            QStringLiteral("update korva_pcp.pre_etiqueta set id_tabela_pcp = 5001, peso_liquido "
                           "= :peso, id_lote_separacao = :lote, sequencia_etiqueta = :sequencia, "
                           "data_criacao = sysdate - :horas / 24 where id_pre_etiqueta = :id"),
            {{QStringLiteral("peso"), peso},
             {QStringLiteral("lote"), idLote},
             {QStringLiteral("sequencia"), i + 1},
             {QStringLiteral("horas"), horas},
             {QStringLiteral("id"), 100011 + i}});
}

void TestLotSeparation::loteNovoOuAtual_data() {
    QTest::addColumn<int>("caixas");
    QTest::addColumn<double>("horas");
    QTest::addColumn<double>("peso");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("situacaoDoLote");
    QTest::addColumn<double>("produzido");
    QTest::addColumn<int>("sequencia");
    // The first box of the day opens a lot.
    QTest::newRow("primeira caixa do dia") << 0 << 0.0 << 20.0 << true << "A" << 20.0 << 1;
    QTest::newRow("cabe no lote") << 22 << 0.0 << 20.0 << false << "A" << 460.0 << 23;
    // 460 + 25 fits, but an average box (20 kg) more would not: the lot closes with this box.
    QTest::newRow("completa o lote") << 23 << 0.0 << 25.0 << false << "F" << 485.0 << 24;
    // 480 + 25 reaches the limit: a new lot, the current one closed.
    QTest::newRow("não cabe") << 24 << 0.0 << 25.0 << true << "F" << 25.0 << 1;
    QTest::newRow("exatamente no limite") << 24 << 0.0 << 20.0 << true << "F" << 20.0 << 1;
    // The line stood still longer than the destination's idle time (one hour).
    QTest::newRow("parada longa") << 5 << 2.0 << 20.0 << true << "F" << 20.0 << 1;
}

void TestLotSeparation::loteNovoOuAtual() {
    QFETCH(int, caixas);
    QFETCH(double, horas);
    QFETCH(double, peso);
    QFETCH(bool, novo);
    QFETCH(QString, situacaoDoLote);
    QFETCH(double, produzido);
    QFETCH(int, sequencia);
    PlantDatabase::Exec(
        QStringLiteral("update korva_pec.destino_abate set tempo_parada_lote = 1 / 24"));
    // A lot of another product today: the day's lot sequence counts over all products.
    PlantDatabase::Exec(QStringLiteral(
        "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
        "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, situacao) values "
        "(5, 1, trunc(sysdate), 9999, 4, 500, 0, 'A')"));
    if (caixas > 0)
        LoteComCaixas(10, caixas, 20, horas);

    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, peso));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);

    const QVariant lote = DaPreEtiqueta(QStringLiteral("id_lote_separacao"));
    QCOMPARE(lote.toInt() != 10, novo);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("sequencia_etiqueta")).toInt(), sequencia);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("peso_liquido")).toDouble(), peso);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("id_tabela_pcp")).toInt(), 5001);
    QCOMPARE(DoLote(QStringLiteral("peso_produzido"), lote).toDouble(), produzido);
    if (caixas > 0)
        QCOMPARE(DoLote(QStringLiteral("situacao"), 10).toString(), situacaoDoLote);
    if (novo) {
        QCOMPARE(DoLote(QStringLiteral("situacao"), lote).toString(), QStringLiteral("A"));
        QCOMPARE(DoLote(QStringLiteral("sequencia_lote"), lote).toInt(), 5);
        QCOMPARE(DoLote(QStringLiteral("peso_limite_lote"), lote).toDouble(), 500.0);
        QCOMPARE(DoLote(QStringLiteral("codigo_empresa"), lote).toInt(), 1);
        QCOMPARE(DoLote(QStringLiteral("data_lote"), lote).toDouble(), PlantDatabase::Hoje());
    }
    // Without sampling every pre-label is the last one its lot expects samples for.
    QCOMPARE(DaPreEtiqueta(QStringLiteral("ultima_etiqueta_lote")).toInt(), 1);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("amostra")).toString(), QStringLiteral("N"));
}

// Lots of 500 kg of a 20 kg product, five drawn boxes and the first box as samples: 25 boxes, a
// stretch of 5, the first position in 2 to 6, each next one from two after the previous; the
// boxes at those positions are taken as samples, and the same seed draws the same positions.
void TestLotSeparation::posicoesSorteadasDeUmaSemente() {
    const auto roda = [this](quint32 semente, QStringList& mensagens) {
        plant_.reset();
        plant_ = std::make_unique<PlantDatabase>(false);
        PlantaComLotes();
        PlantDatabase::Exec(
            QStringLiteral("update korva_pec.destino_abate set utiliza_coleta_lote = 1, "
                           "coleta_primeira_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1, "
                           "qtde_caixa_coleta_lote = 5"));
        AquisicaoDeTeste aquisicao(1);
        aquisicao.Thread().sementeAleatoria = semente;
        for (int i = 0; i < 20; ++i)
            aquisicao.Le(TextoDeLeitura(1234, 100001 + i, 20));
        if (!aquisicao.Executa())
            qFatal("the acquisition thread did not end");
        mensagens.clear();
        for (int i = 0; i < 20; ++i)
            mensagens << PlantDatabase::Scalar(QStringLiteral("select mensagem_erro from "
                                                              "korva_pcp.producao_automatica where "
                                                              "id_pre_etiqueta = :id"),
                                               {{QStringLiteral("id"), 100001 + i}})
                             .toString();
        return aquisicao.Thread().vPosicoesSorteadas;
    };

    QStringList mensagens;
    const QVector<qint64> posicoes = roda(20261215, mensagens);
    QCOMPARE(posicoes.size(), 5);
    QVERIFY2(posicoes[0] >= 2 && posicoes[0] < 7, qPrintable(QString::number(posicoes[0])));
    for (int i = 1; i < posicoes.size(); ++i)
        QVERIFY2(posicoes[i] >= posicoes[i - 1] + 2 && posicoes[i] < posicoes[i - 1] + 2 + 5,
                 qPrintable(QStringLiteral("%1 after %2").arg(posicoes[i]).arg(posicoes[i - 1])));
    for (int sequencia = 1; sequencia <= 20; ++sequencia) {
        const bool amostra = sequencia == 1 || posicoes.contains(sequencia);
        QCOMPARE(mensagens[sequencia - 1], amostra ? MensagemErro(ERROR_0020) : Registrada);
        QCOMPARE(DaPreEtiqueta(QStringLiteral("amostra"), 100000 + sequencia).toString(),
                 amostra ? QStringLiteral("S") : QStringLiteral("N"));
        QCOMPARE(DaPreEtiqueta(QStringLiteral("sequencia_etiqueta"), 100000 + sequencia).toInt(),
                 sequencia);
    }
    QCOMPARE(Caixas(), 20 - 1 - int(std::count_if(posicoes.begin(), posicoes.end(), [](qint64 p) {
                           return p <= 20;
                       })));

    QStringList deNovo;
    QCOMPARE(roda(20261215, deNovo), posicoes);
    QCOMPARE(deNovo, mensagens);
}

void TestLotSeparation::amostras_data() {
    QTest::addColumn<QString>("coleta");
    QTest::addColumn<int>("caixasNoLote");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("amostra");
    QTest::addColumn<int>("ultimaEtiqueta");
    // The new lot plans one sample and has none yet: not the lot's last pre-label.
    QTest::newRow("primeira caixa")
        << "coleta_primeira_caixa_lote = 1" << 0 << 5000.0 << MensagemErro(ERROR_0020) << "S" << 0;
    // Sampling without random draws: a box that is neither first nor last is refused, but its
    // pre-label is placed in the lot.
    QTest::newRow("sem sorteio") << "coleta_primeira_caixa_lote = 0" << 3 << 5000.0
                                 << MensagemErro(ERROR_0018) << "N" << 1;
    // 80 kg produced in the lot and an average box complete the order's 100 kg.
    QTest::newRow("completa a ordem")
        << "coleta_primeira_caixa_lote = 0" << 4 << 100.0 << MensagemErro(ERROR_0020) << "S" << 1;
    // A lot this thread did not open has no drawn positions.
    QTest::newRow("sorteio sem posição")
        << "coleta_aleatoria_caixa_lote = 1" << 3 << 5000.0 << Registrada << "N" << 1;
}

void TestLotSeparation::amostras() {
    QFETCH(QString, coleta);
    QFETCH(int, caixasNoLote);
    QFETCH(double, quantidade);
    QFETCH(QString, mensagem);
    QFETCH(QString, amostra);
    QFETCH(int, ultimaEtiqueta);
    PlantDatabase::Exec(
        QStringLiteral("update korva_pec.destino_abate set utiliza_coleta_lote = 1, ") + coleta);
    PlantDatabase::Exec(
        QStringLiteral("update korva_pcp.item_tabela_pcp set quantidade_produzir = :quantidade"),
        {{QStringLiteral("quantidade"), quantidade}});
    if (caixasNoLote > 0)
        LoteComCaixas(10, caixasNoLote, 20);

    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(Caixas(), mensagem == Registrada ? 1 : 0);
    // The pre-label is written whatever sampling decided.
    QVERIFY(!DaPreEtiqueta(QStringLiteral("id_lote_separacao")).isNull());
    QCOMPARE(DaPreEtiqueta(QStringLiteral("sequencia_etiqueta")).toInt(), caixasNoLote + 1);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("peso_liquido")).toDouble(), 20.0);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("amostra")).toString(), amostra);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("amostra_automatica")).toInt(),
             amostra == QLatin1String("S") ? 1 : 0);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("user_separacao_amostra")).toString(),
             amostra == QLatin1String("S") ? QStringLiteral("KORVA") : QString());
    QCOMPARE(DaPreEtiqueta(QStringLiteral("data_separacao_amostra")).isNull(),
             amostra != QLatin1String("S"));
    QCOMPARE(DaPreEtiqueta(QStringLiteral("ultima_etiqueta_lote")).toInt(), ultimaEtiqueta);
}

void TestLotSeparation::regrasDaOrdem_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("mensagem");
    // Boxes of order 5001 in the current lot (90 kg) and the item's quantity.
    const QString noventaQuilos = QStringLiteral("lote 90");
    QTest::newRow("cabe na ordem") << QStringList{noventaQuilos} << Registrada;
    QTest::newRow("excede a quantidade da ordem")
        << QStringList{noventaQuilos,
                       "update korva_pcp.item_tabela_pcp set quantidade_produzir = 100"}
        << MensagemErro(ERROR_0021);
    // 90 kg in lots of a 100 kg lot limit leave 10 kg: a box of 20 does not fit.
    QTest::newRow("excede o restante")
        << QStringList{noventaQuilos,
                       "update korva_pec.destino_abate set qtde_maxima_kg_lote = 100"}
        << MensagemErro(ERROR_0021);
    // Order 5002 of the same destination has 265,5 kg in lots and 1.234,50 kg to go.
    QTest::newRow("outra ordem por concluir")
        << QStringList{"update korva_pec.destino_abate set qtde_maxima_kg_lote = 1500",
                       "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                       "id_linha_producao, descricao, operacao, origem, prioridade, situacao, "
                       "data_programacao) values (5002, 1, 1, 'OUTRA', 'P', 'P', 2, 'A', "
                       "trunc(sysdate))",
                       "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, situacao, quantidade_produzir, tipo_unidade_medida, "
                       "id_ordem_venda, id_processo) values (6002, 5002, 1001, 'A', 5000, 'P', "
                       "7001, 1)",
                       "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, "
                       "data_lote, sequencial_produto, sequencia_lote, peso_limite_lote, "
                       "peso_produzido, "
                       "total_amostras, situacao) values (11, 1, trunc(sysdate), 1001, 1, 1500, "
                       "265.5, 1, "
                       "'A')",
                       "update korva_pcp.pre_etiqueta set id_tabela_pcp = 5002, peso_liquido = "
                       "132.75, "
                       "id_lote_separacao = 11, data_criacao = sysdate where id_pre_etiqueta in "
                       "(100021, "
                       "100022)"}
        << QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 5002 ), falta pesar "
                          "1.234,50 Kg, é necessário concluir a mesma!");
}

// Lots that follow the order: the order's quantity and what the lot limit leaves of it, and an
// earlier order of the destination that must be finished first.
void TestLotSeparation::regrasDaOrdem() {
    QFETCH(QStringList, preparo);
    QFETCH(QString, mensagem);
    PlantDatabase::Exec(QStringLiteral(
        "update korva_pec.destino_abate set controle_lote_por_op = 1, qtde_maxima_kg_lote = 1000, "
        "programado_op = 1"));
    for (const QString& sql : std::as_const(preparo)) {
        if (sql == QLatin1String("lote 90")) {
            LoteComCaixas(10, 3, 30);
            // The lot's boxes are not the last of their lot, so the order stays listed.
            PlantDatabase::Exec(
                QStringLiteral("update korva_pcp.pre_etiqueta set ultima_etiqueta_lote = 0"));
        } else {
            PlantDatabase::Exec(sql);
        }
    }
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(Caixas(), mensagem == Registrada ? 1 : 0);
    // A refused order leaves the pre-label out of the lots.
    QCOMPARE(DaPreEtiqueta(QStringLiteral("id_lote_separacao")).isNull(), mensagem != Registrada);
}

void TestLotSeparation::loteSemPosicoesSorteadas_data() {
    QTest::addColumn<QString>("preparo");
    QTest::newRow("nenhuma caixa sorteada")
        << "update korva_pec.destino_abate set qtde_caixa_coleta_lote = 0";
    QTest::newRow("produto sem peso") << "update korva_ven.produto set peso_liquido = 0";
}

// A new lot whose boxes cannot be counted, or that draws no boxes, has no drawn positions: the
// lot is written and the box goes on.
void TestLotSeparation::loteSemPosicoesSorteadas() {
    QFETCH(QString, preparo);
    PlantDatabase::Exec(QStringLiteral(
        "update korva_pec.destino_abate set utiliza_coleta_lote = 1, coleta_aleatoria_caixa_lote "
        "= 1, qtde_caixa_coleta_lote = 2"));
    PlantDatabase::Exec(preparo);
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20));
    aquisicao.Le(TextoDeLeitura(1234, 100002, 20));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(Caixas(), 2);
    QVERIFY(aquisicao.Thread().vPosicoesSorteadas.isEmpty());
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_separacao"))
                 .toInt(),
             1);
}

void TestLotSeparation::semSeparacaoDeLotes_data() {
    QTest::addColumn<QString>("preparo");
    QTest::newRow("destino sem lotes")
        << "update korva_pec.destino_abate set utiliza_separacao_lote = 0";
    QTest::newRow("item sem ordem de venda")
        << "update korva_pcp.item_tabela_pcp set id_ordem_venda = null";
}

void TestLotSeparation::semSeparacaoDeLotes() {
    QFETCH(QString, preparo);
    PlantDatabase::Exec(preparo);
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(Caixas(), 1);
    QVERIFY(DaPreEtiqueta(QStringLiteral("id_lote_separacao")).isNull());
    QVERIFY(DaPreEtiqueta(QStringLiteral("peso_liquido")).isNull());
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_separacao"))
                 .toInt(),
             0);
}

// Two stations weighing the same product on the same day continue the same lot.
void TestLotSeparation::doisPostosNoMesmoLote() {
    AquisicaoDeTeste primeiro(1);
    AquisicaoDeTeste segundo(1);
    primeiro.Le(TextoDeLeitura(1234, 100001, 20));
    primeiro.Processa();
    segundo.Le(TextoDeLeitura(1234, 100002, 20));
    segundo.Processa();
    QCOMPARE(Caixas(), 2);
    const QVariant lote = DaPreEtiqueta(QStringLiteral("id_lote_separacao"));
    QCOMPARE(DaPreEtiqueta(QStringLiteral("id_lote_separacao"), 100002), lote);
    QCOMPARE(DaPreEtiqueta(QStringLiteral("sequencia_etiqueta"), 100002).toInt(), 2);
    QCOMPARE(DoLote(QStringLiteral("peso_produzido"), lote).toDouble(), 40.0);
}

QTEST_GUILESS_MAIN(TestLotSeparation)
#include "test_lot_separation.moc"
