// The checks of a reading, through the real cycle on a small plant: the code of the first check
// that fails (and the not-collected sample that wins over a refused line), the product code
// without its zeros, the standard weight, the weight limits, the day's start hour, the tare, the
// storage location and the values that last from one reading to the next.

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "db/engine/plant.h"
#include "plant_database.h"

#include <QtTest>

// Each slot feeds readings through AquisicaoDeTeste on the plant that init builds, then judges the
// result by the latest production log row, the boxes in lote_entrada and the fields the
// acquisition thread keeps.
class TestReadingChecks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void codigoDaPrimeiraVerificacaoQueFalha_data();
    void codigoDaPrimeiraVerificacaoQueFalha();
    void codigoDoProdutoSemZeros();
    void pesoPadrao_data();
    void pesoPadrao();
    void limitesDePeso_data();
    void limitesDePeso();
    void diaDeProducao_data();
    void diaDeProducao();
    void tara_data();
    void tara();
    void localDeArmazenagem_data();
    void localDeArmazenagem();
    void valoresQueFicamDeUmaLeituraParaAOutra();

private:
    // Runs the statements in list order, so a statement may rely on rows an earlier one wrote; an
    // empty list runs nothing.
    static void Executa(const QStringList& instrucoes) {
        for (const QString& sql : instrucoes)
            PlantDatabase::Exec(sql);
    }
    // The message of the production log's latest row.
    static QString UltimaMensagem() {
        // When several readings are processed in one run, only the last one's message is seen
        // here.
        return PlantDatabase::Scalar(QStringLiteral("select mensagem_erro from "
                                                    "korva_pcp.producao_automatica order by "
                                                    "id_producao_automatica desc"))
            .toString();
    }
    // Counts the whole table; because init builds a new plant for every row, the expected counts
    // are 0, 1 or 2.
    static int Caixas() {
        return PlantDatabase::Scalar(QStringLiteral("select count(*) from korva_pcp.lote_entrada"))
            .toInt();
    }
    // A column of the latest box.
    static QVariant DaCaixa(const QString& coluna) {
        // The column name is pasted into the SQL by arg(), so callers pass a plain column name.
        return PlantDatabase::Scalar(QStringLiteral("select %1 from korva_pcp.lote_entrada order "
                                                    "by id_lote_entrada desc")
                                         .arg(coluna));
    }

    // Owns the test database for one function or data row; cleanup releases it before the next
    // init.
    std::unique_ptr<PlantDatabase> plant_;
};

namespace {

const QString Registrada = QStringLiteral("Gerado Lote Entrada");

} // namespace

// QtTest calls init before every test function and every data row, so no row sees another row's
// boxes, log rows or updates.
void TestReadingChecks::init() {
    plant_ = std::make_unique<PlantDatabase>(false);
    CriaPlantaPequena();
}

// Dropping the database here keeps one row's rows and clock offset away from the next.
void TestReadingChecks::cleanup() {
    plant_.reset();
}

// Each row gives preparation SQL, the station's supplier, the raw reading and the log message the
// reading must end with.
void TestReadingChecks::codigoDaPrimeiraVerificacaoQueFalha_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QString>("mensagem");

    // Product 1234, pre-label 100001, 20.34 kg: the "caixa boa" row shows this reading passes
    // every check on the unmodified plant.
    const QString boa = TextoDeLeitura(1234, 100001, 20.34);
    // A log row already tying pre-label 100001 to box 900 with the success message, which makes
    // the pre-label count as registered.
    const QString usada = QStringLiteral(
        "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
        "id_pre_etiqueta, id_lote_entrada, mensagem_erro) values (1, 1, 100001, 900, 'Gerado "
        "Lote Entrada')");
    // Marks the pre-label as a sample with no collection date; the "amostra coletada" row adds
    // data_coleta_amostra and the reading passes.
    const QString amostra = QStringLiteral(
        "update korva_pcp.pre_etiqueta set amostra = 'S' where id_pre_etiqueta = 100001");
    const QString inativa =
        QStringLiteral("update korva_pcp.linha_producao set ativa = 0 where id_linha_producao = 1");
    // Pieces checked against the raw material of the order (none entered yet).
    const QStringList controlePecas{
        QStringLiteral("insert into korva_pec.destino_abate (id_destino_abate, sigla, "
                       "mercado_interno, tipo_destino, utiliza_controle_peca) values (1, 'MI', 1, "
                       "'D', 1)"),
        QStringLiteral("update korva_pcp.linha_producao set desativar_controle_pc_produz = 0")};

    QTest::newRow("caixa boa") << QStringList{} << "Torfresma" << boa << Registrada;
    QTest::newRow("produto zero") << QStringList{} << "Torfresma"
                                  << TextoDeLeitura(0, 100001, 20.34) << MensagemErro(ERROR_0001);
    QTest::newRow("pré-etiqueta zero")
        << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 0, 20.34)
        << MensagemErro(ERROR_0001);
    QTest::newRow("pré-etiqueta já registrada")
        << QStringList{usada} << "Torfresma" << boa << MensagemErro(ERROR_0005);
    // The used pre-label is refused before its sample is looked at.
    QTest::newRow("já registrada e amostra não coletada")
        << QStringList{usada, amostra} << "Torfresma" << boa << MensagemErro(ERROR_0005);
    QTest::newRow("pré-etiqueta inexistente")
        << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 100999, 20.34)
        << MensagemErro(ERROR_0004);
    // Four unrelated setups share ERROR_0014: an inactive line, a line without the automated
    // conveyor, a user without the company, and a user without lines.
    QTest::newRow("linha inativa")
        << QStringList{inativa} << "Torfresma" << boa << MensagemErro(ERROR_0014);
    QTest::newRow("linha não automatizada")
        << QStringList{"update korva_pcp.linha_producao set utiliza_esteira_automatizada = 0"}
        << "Torfresma" << boa << MensagemErro(ERROR_0014);
    QTest::newRow("empresa não permitida") << QStringList{"delete from korva.usuario_empresa"}
                                           << "Torfresma" << boa << MensagemErro(ERROR_0014);
    QTest::newRow("usuário sem linhas")
        << QStringList{"delete from korva_pcp.usuario_linha_producao"} << "Torfresma" << boa
        << MensagemErro(ERROR_0014);
    QTest::newRow("amostra não coletada")
        << QStringList{amostra} << "Torfresma" << boa << MensagemErro(ERROR_0018);
    // The sample check runs even when the line was refused, and its message wins.
    QTest::newRow("amostra não coletada em linha inativa")
        << QStringList{amostra, inativa} << "Torfresma" << boa << MensagemErro(ERROR_0018);
    QTest::newRow("amostra coletada")
        << QStringList{"update korva_pcp.pre_etiqueta set amostra = 'S', data_coleta_amostra = "
                       "sysdate where id_pre_etiqueta = 100001"}
        << "Torfresma" << boa << Registrada;
    // With an uncollected sample and a zero weight, ERROR_0018 is reported instead of ERROR_0002.
    QTest::newRow("amostra não coletada e peso zero")
        << QStringList{amostra} << "Torfresma" << TextoDeLeitura(1234, 100001, 0)
        << MensagemErro(ERROR_0018);
    // Zero, negative, non-numeric and missing weights all end in ERROR_0002; the raw strings keep
    // the layout codigoDoProdutoSemZeros splits and change only the part after '%'.
    QTest::newRow("peso zero") << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 100001, 0)
                               << MensagemErro(ERROR_0002);
    QTest::newRow("peso negativo") << QStringList{} << "Torfresma"
                                   << "0000012340000100001R1x12%-100g" << MensagemErro(ERROR_0002);
    QTest::newRow("peso que não é número")
        << QStringList{} << "Torfresma"
        << "0000012340000100001R1x12%20a40g" << MensagemErro(ERROR_0002);
    QTest::newRow("sem peso") << QStringList{} << "Torfresma"
                              << "0000012340000100001R1x12%" << MensagemErro(ERROR_0002);
    // A last argument of 0 gives a reading without pieces: an "Asuan" station refuses it with
    // ERROR_0010, while a "Torfresma" one registers it.
    QTest::newRow("Asuan sem peças")
        << QStringList{} << "Asuan" << TextoDeLeitura(1234, 100001, 20.34, 0)
        << MensagemErro(ERROR_0010);
    QTest::newRow("Asuan com peças") << QStringList{} << "Asuan" << boa << Registrada;
    QTest::newRow("Torfresma sem peças")
        << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 100001, 20.34, 0) << Registrada;
    QTest::newRow("sem ordem") << QStringList{"update korva_pcp.tabela_pcp set situacao = 'F'"}
                               << "Torfresma" << boa << MensagemErro(ERROR_0006);
    QTest::newRow("ordem de outra linha")
        << QStringList{"update korva_pcp.tabela_pcp set id_linha_producao = 2"} << "Torfresma"
        << boa << MensagemErro(ERROR_0006);
    // The thresholds bracket the good reading's piece count: a minimum of 13 refuses it and a
    // minimum of 12 accepts it, so the minimum is inclusive.
    QTest::newRow("peças abaixo")
        << QStringList{"update korva_pcp.item_tabela_pcp set qtd_minima_pecas = 13"} << "Torfresma"
        << boa << MensagemErro(ERROR_0011);
    QTest::newRow("peças no mínimo")
        << QStringList{"update korva_pcp.item_tabela_pcp set qtd_minima_pecas = 12"} << "Torfresma"
        << boa << Registrada;
    QTest::newRow("peças acima")
        << QStringList{"update korva_pcp.item_tabela_pcp set qtd_maxima_pecas = 11"} << "Torfresma"
        << boa << MensagemErro(ERROR_0012);
    // Pieces are checked before the weight.
    QTest::newRow("peças abaixo e peso abaixo")
        << QStringList{"update korva_pcp.item_tabela_pcp set qtd_minima_pecas = 13"} << "Torfresma"
        << TextoDeLeitura(1234, 100001, 5) << MensagemErro(ERROR_0011);
    // The good reading's 20.34 kg is far outside 10 kg ± 0.5 kg, so the standard-weight check
    // refuses it with ERROR_0015.
    QTest::newRow("peso padrão fora")
        << QStringList{"update korva_ven.produto set permite_peso_padrao = 1, tipo_peso_padrao = "
                       "'V', peso_liquido = 10, variacao_peso_padrao_minimo = 0.5, "
                       "variacao_peso_padrao_maximo = 0.5"}
        << "Torfresma" << boa << MensagemErro(ERROR_0015);
    // 10 kg and 40 kg lie outside the default limits that limitesDePeso traces (14 to 34 kg of net
    // weight).
    QTest::newRow("peso abaixo") << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 100001, 10)
                                 << MensagemErro(ERROR_0008);
    QTest::newRow("peso acima") << QStringList{} << "Torfresma" << TextoDeLeitura(1234, 100001, 40)
                                << MensagemErro(ERROR_0009);
    // With destination 1 controlling pieces and no raw material entered, 12 pieces cannot be
    // covered (ERROR_0017), while a reading without pieces passes; with only the destination
    // insert the reading registers, so the line update is what makes the control apply.
    QTest::newRow("matéria-prima insuficiente")
        << controlePecas << "Torfresma" << boa << MensagemErro(ERROR_0017);
    QTest::newRow("matéria-prima sem peças")
        << controlePecas << "Torfresma" << TextoDeLeitura(1234, 100001, 20.34, 0) << Registrada;
    QTest::newRow("controle de peças desligado na linha")
        << QStringList{controlePecas.first()} << "Torfresma" << boa << Registrada;
}

// One reading: the log row carries the message of the first failing check, a refused reading
// registers no box, and a "Torfresma" line hears the outcome.
void TestReadingChecks::codigoDaPrimeiraVerificacaoQueFalha() {
    // The preparation runs before the station is built and the reading processed, so every check
    // of this reading sees it.
    QFETCH(QStringList, preparo);
    QFETCH(QString, fornecedor);
    QFETCH(QString, leitura);
    QFETCH(QString, mensagem);
    Executa(preparo);
    AquisicaoDeTeste aquisicao(1, fornecedor);
    aquisicao.Le(leitura);
    aquisicao.Processa();

    // Beside the message, the log row keeps the raw reading exactly as read, for refused readings
    // as well as registered ones.
    QCOMPARE(UltimaMensagem(), mensagem);
    QCOMPARE(PlantDatabase::Scalar(
                 QStringLiteral("select string_plc from korva_pcp.producao_automatica order by "
                                "id_producao_automatica desc"))
                 .toString(),
             leitura);
    const bool registrada = mensagem == Registrada;
    QCOMPARE(Caixas(), registrada ? 1 : 0);
    // A "Torfresma" station gets exactly one reply per reading: "200: Transação OK" on success, or
    // "400: " followed by the same message the log row carries; other suppliers get no reply.
    if (fornecedor == QLatin1String("Torfresma"))
        QCOMPARE(aquisicao.Respostas(),
                 QStringList{registrada ? QStringLiteral("200: Transação OK")
                                        : QStringLiteral("400: ") + mensagem});
    else
        QCOMPARE(aquisicao.Respostas(), QStringList());
}

// In "0000012340000100001R1x12%20340g" the product field loses its leading zeros ("1234"), the box
// number keeps all ten digits, the pieces come after 'x' and the weight stays as the text "20340";
// product 1234 is then matched to sequencial_produto 1001.
void TestReadingChecks::codigoDoProdutoSemZeros() {
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(QStringLiteral("0000012340000100001R1x12%20340g"));
    aquisicao.Processa();
    QCOMPARE(aquisicao.Thread().FCodigoProduto, QStringLiteral("1234"));
    QCOMPARE(aquisicao.Thread().FNumeroCaixa, QStringLiteral("0000100001"));
    QCOMPARE(aquisicao.Thread().FPecas, QStringLiteral("12"));
    QCOMPARE(aquisicao.Thread().FPeso, QStringLiteral("20340"));
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(DaCaixa(QStringLiteral("sequencial_produto")).toInt(), 1001);
}

// The bounds are inclusive: 9.5 and 10.5 pass, while 9.4 and 10.6 fall 0.1 outside and give
// ERROR_0015.
void TestReadingChecks::pesoPadrao_data() {
    QTest::addColumn<double>("liquido");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("10,4 registrada como 10") << 10.4 << Registrada;
    QTest::newRow("no mínimo") << 9.5 << Registrada;
    QTest::newRow("no máximo") << 10.5 << Registrada;
    QTest::newRow("acima") << 10.6 << MensagemErro(ERROR_0015);
    QTest::newRow("abaixo") << 9.4 << MensagemErro(ERROR_0015);
}

// A product weighed against its standard weight (10 kg, 0,5 kg either way) is registered with
// the standard weight and keeps the weighed one.
void TestReadingChecks::pesoPadrao() {
    // Packaging weight is set to 0, so the weight read is the net weight compared with 10 kg ± 0.5
    // kg.
    QFETCH(double, liquido);
    QFETCH(QString, mensagem);
    Executa({QStringLiteral("update korva_ven.embalagem set peso = 0"),
             QStringLiteral("update korva_ven.produto set permite_peso_padrao = 1, "
                            "tipo_peso_padrao = 'V', peso_liquido = 10, "
                            "variacao_peso_padrao_minimo = 0.5, variacao_peso_padrao_maximo = "
                            "0.5")});
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, liquido));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), mensagem);
    if (mensagem != Registrada)
        return;
    // For example, 10.4 kg read registers a 10 kg box, while peso_padrao_real and the thread's
    // vPesoPadraoReal both keep 10.4.
    QCOMPARE(DaCaixa(QStringLiteral("peso")).toDouble(), 10.0);
    QCOMPARE(DaCaixa(QStringLiteral("peso_padrao_real")).toDouble(), liquido);
    QCOMPARE(aquisicao.Thread().vPesoPadraoReal, liquido);
}

// Zero limits mean the item has none of its own: 70 % and 170 % of the 20 kg gross weight give 14
// and 34 kg; both bounds are inclusive and 0.01 kg beyond is refused, while item limits of 12 to
// 18 kg replace the defaults.
void TestReadingChecks::limitesDePeso_data() {
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<double>("liquido");
    QTest::addColumn<QString>("mensagem");
    // Without limits of its own the item takes 70 % and 170 % of the gross weight (20 kg).
    QTest::newRow("sem limites, no mínimo") << 0.0 << 0.0 << 14.0 << Registrada;
    QTest::newRow("sem limites, abaixo") << 0.0 << 0.0 << 13.99 << MensagemErro(ERROR_0008);
    QTest::newRow("sem limites, no máximo") << 0.0 << 0.0 << 34.0 << Registrada;
    QTest::newRow("sem limites, acima") << 0.0 << 0.0 << 34.01 << MensagemErro(ERROR_0009);
    QTest::newRow("limites do item, no mínimo") << 12.0 << 18.0 << 12.0 << Registrada;
    QTest::newRow("limites do item, abaixo") << 12.0 << 18.0 << 11.99 << MensagemErro(ERROR_0008);
    QTest::newRow("limites do item, no máximo") << 12.0 << 18.0 << 18.0 << Registrada;
    QTest::newRow("limites do item, acima") << 12.0 << 18.0 << 18.01 << MensagemErro(ERROR_0009);
}

void TestReadingChecks::limitesDePeso() {
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(double, liquido);
    QFETCH(QString, mensagem);
    // Without packaging weight there is no tare, so a registered box's weight equals the reading
    // itself.
    PlantDatabase::Exec(QStringLiteral("update korva_ven.embalagem set peso = 0"));
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.item_tabela_pcp set limite_minimo_peso = "
                                       ":minimo, limite_maximo_peso = :maximo"),
                        {{QStringLiteral("minimo"), minimo}, {QStringLiteral("maximo"), maximo}});
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, liquido));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), mensagem);
    if (mensagem == Registrada)
        QCOMPARE(DaCaixa(QStringLiteral("peso")).toDouble(), liquido);
}

// The clock hour, the day's start hour and how many days before today the production day must
// fall; with a midnight start no hour can fall before it.
void TestReadingChecks::diaDeProducao_data() {
    QTest::addColumn<double>("hora");
    QTest::addColumn<double>("inicioDoDia");
    QTest::addColumn<int>("diasAntes");
    QTest::newRow("antes da hora de início") << 3.0 << 6.0 << 1;
    QTest::newRow("depois da hora de início") << 7.0 << 6.0 << 0;
    QTest::newRow("dia começando à meia-noite") << 3.0 << 0.0 << 0;
}

// A box weighed before the day's start hour belongs to the previous production day: its
// production, printed and validity dates count from that day.
void TestReadingChecks::diaDeProducao() {
    QFETCH(double, hora);
    QFETCH(double, inicioDoDia);
    QFETCH(int, diasAntes);
    // The offset below moves only the embedded engine's clock.
    if (PlantDatabase::OnServer())
        QSKIP("the server's clock is the server's: only the embedded engine's can be moved");
    const double hoje = PlantDatabase::Hoje();
    const double agora =
        PlantDatabase::Scalar(QStringLiteral("select sysdate from dual")).toDouble();
    // Dates are counted in days, so an hour is hora/24 of a day: at 14:00 today, agora is hoje +
    // 0.583 and hora 3 gives an offset of 0.125 - 0.583 = -0.458 days, which puts sysdate at 03:00
    // today.
    db::engine::setClockOffset(plant_->session(), hoje + hora / 24 - agora);
    // The start hour is stored as today's date plus the hour as a fraction of a day, e.g. 6
    // becomes hoje + 0.25.
    PlantDatabase::Exec(QStringLiteral("update korva_pcp.parametros set hora_inicio_dia = :inicio"),
                        {{QStringLiteral("inicio"), hoje + inicioDoDia / 24}});

    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    const double dia = hoje - diasAntes;
    QCOMPARE(DaCaixa(QStringLiteral("data_producao")).toDouble(), dia);
    QCOMPARE(DaCaixa(QStringLiteral("data_impressa")).toDouble(), dia);
    // Validity runs 90 days from the production day, so a box weighed at 03:00 with a 06:00 start
    // expires one day earlier than the clock date would give.
    QCOMPARE(DaCaixa(QStringLiteral("data_validade")).toDouble(), dia + 90);
    // The log row's production date follows the same shifted day; the table holds one row, so no
    // ordering is needed.
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select data_producao from "
                                                  "korva_pcp.producao_automatica"))
                 .toDouble(),
             dia);
}

// The expected total tare and box tare for a 25 kg reading; the rows imply a plant reel tare of
// 1.5 (2.3 = 0.8 + 1.5) and a plant hanger tare of 2.0 (4.3 = 0.8 + 1.5 + 2.0).
void TestReadingChecks::tara_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<double>("tara");
    QTest::addColumn<double>("taraCaixa");
    QTest::newRow("caixa de papelão") << QStringList{} << 0.8 << 0.8;
    // Plastic packaging: the outer box's weight less the plastic's is discounted.
    QTest::newRow("embalagem plástica")
        << QStringList{"update korva_ven.embalagem set utiliza_embalagem_plastica = 1, "
                       "peso_embalagem_plastica = 0.3"}
        << 0.3 << 0.8;
    // The item's tares replace the packaging's: 0.5 + 0.2 gives a total of 0.7, and the box tare
    // becomes the order's 0.2.
    QTest::newRow("tara do item")
        << QStringList{"update korva_pcp.item_tabela_pcp set tara_embalagem = 0.5, "
                       "tara_ordem_producao = 0.2"}
        << 0.7 << 0.2;
    QTest::newRow("carretilha da planta")
        << QStringList{"update korva_ven.produto set tipo_classificacao = 'CCO'"} << 2.3 << 0.8;
    QTest::newRow("carretilha do produto")
        << QStringList{"update korva_ven.produto set tipo_classificacao = 'CCO', tara_carretilha "
                       "= 0.7"}
        << 1.5 << 0.8;
    QTest::newRow("carretilha e gancheira da planta")
        << QStringList{"update korva_ven.produto set tipo_classificacao = 'CCO', "
                       "utiliza_gancheira = 1"}
        << 4.3 << 0.8;
    QTest::newRow("gancheira do produto")
        << QStringList{"update korva_ven.produto set tipo_classificacao = 'CCO', "
                       "utiliza_gancheira = 1, tara_gancheira = 0.4"}
        << 2.7 << 0.8;
    // A hanger counts only for a 'CCO' product, so this product keeps the 0.8 cardboard tare.
    QTest::newRow("gancheira de produto não pendurado")
        << QStringList{"update korva_ven.produto set utiliza_gancheira = 1"} << 0.8 << 0.8;
}

// The box's tare, and its net weight registered without it.
void TestReadingChecks::tara() {
    // Each row also checks the net weight: for example, the cardboard row registers 25 - 0.8 =
    // 24.2 kg.
    QFETCH(QStringList, preparo);
    QFETCH(double, tara);
    QFETCH(double, taraCaixa);
    Executa(preparo);
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 25));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(DaCaixa(QStringLiteral("tara_total")).toDouble(), tara);
    QCOMPARE(DaCaixa(QStringLiteral("peso")).toDouble(), 25 - tara);
    QCOMPARE(DaCaixa(QStringLiteral("tara_caixa")).toDouble(), taraCaixa);
}

// For the first and second box: the process's storage location wins over the line's, and with
// neither the first box gets none and the second gets 105.
void TestReadingChecks::localDeArmazenagem_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::newRow("do processo")
        << QStringList{"update korva_pcp.linha_producao_processo set codigo_almoxarifado = 103"}
        << "103"
        << "103";
    QTest::newRow("da linha") << QStringList{} << "101"
                              << "101";
    // Neither: the order list as the previous reading left it, none for the run's first.
    QTest::newRow("da lista de ordens")
        << QStringList{"update korva_pcp.linha_producao set codigo_almoxarifado_producao = null"}
        << ""
        << "105";
}

// Both readings are processed in one run, so the second can inherit what the first left behind;
// the ascending query reads the first box and DaCaixa reads the second.
void TestReadingChecks::localDeArmazenagem() {
    QFETCH(QStringList, preparo);
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    Executa(preparo);
    AquisicaoDeTeste aquisicao(1);
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Le(TextoDeLeitura(1234, 100002, 20.34));
    aquisicao.Processa();
    QCOMPARE(Caixas(), 2);
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select codigo_almoxarifado from "
                                                  "korva_pcp.lote_entrada order by "
                                                  "id_lote_entrada"))
                 .toString(),
             primeira);
    QCOMPARE(DaCaixa(QStringLiteral("codigo_almoxarifado")).toString(), segunda);
}

// The line of the last pre-label found names the line of a later unknown pre-label's row, and
// the limits of the last product with details judge a product whose details are missing.
void TestReadingChecks::valoresQueFicamDeUmaLeituraParaAOutra() {
    Executa({QStringLiteral("insert into korva_pcp.linha_producao (id_linha_producao, "
                            "codigo_empresa, descricao, ativa, utiliza_esteira_automatizada, "
                            "tipo_processo) values (2, 1, 'LINHA DOIS', 1, 1, 'D')"),
             QStringLiteral("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, "
                            "id_linha_producao, sequencial_produto) values (100050, 2, 1001)"),
             // Product 5555: its order is of another origin than the line's, so it has no
             // details.
             QStringLiteral("insert into korva_ven.produto (sequencial_produto, codigo_produto, "
                            "descricao, sequencial_linha, codigo_material, id_embalagem, "
                            "peso_liquido, peso_bruto) values (1005, 5555, 'OUTRO', 1, 1001, 1, "
                            "5, 5)"),
             QStringLiteral("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                            "id_linha_producao, descricao, operacao, origem, prioridade, "
                            "situacao, data_programacao) values (5002, 1, 1, 'OUTRA ORIGEM', "
                            "'P', 'E', 1, 'A', trunc(sysdate))"),
             QStringLiteral("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                            "id_tabela_pcp, sequencial_produto, situacao, quantidade_produzir, "
                            "tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, "
                            "id_processo) values (6002, 5002, 1005, 'A', 100, 'P', 0, 99, 1)")});
    AquisicaoDeTeste aquisicao(1);
    // Line 2 has no order: refused, but its pre-label was found.
    aquisicao.Le(TextoDeLeitura(1234, 100050, 20.34));
    aquisicao.Le(TextoDeLeitura(1234, 100999, 20.34));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), MensagemErro(ERROR_0004));
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select id_linha_producao from "
                                                  "korva_pcp.producao_automatica order by "
                                                  "id_producao_automatica desc"))
                 .toInt(),
             2);
    QVERIFY(PlantDatabase::Scalar(QStringLiteral("select id_pre_etiqueta from "
                                                 "korva_pcp.producao_automatica order by "
                                                 "id_producao_automatica desc"))
                .isNull());

    // Limits 14 to 34 kg from product 1234; 10 kg of product 5555 is judged by them.
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    // 10.8 kg read minus the 0.8 kg box tare is the 10 kg net weight that falls below the 14 kg
    // minimum kept from product 1234, giving ERROR_0008.
    aquisicao.Le(TextoDeLeitura(5555, 100002, 10.8));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), MensagemErro(ERROR_0008));
    QCOMPARE(aquisicao.Thread().peso_minimo, 14.0);
    QCOMPARE(aquisicao.Thread().peso_maximo, 34.0);
}

// Builds a main without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReadingChecks)
#include "test_reading_checks.moc"
