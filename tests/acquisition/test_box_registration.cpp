// Box registration through the real cycle: the box number through the company's picture, every
// column of the box row and of its production log row, and the order item concluded when its
// quantity is reached (by weight or by boxes, never on "Asuan" lines).

#include "acquisition/error_codes.h"
#include "acquisition_fixture.h"
#include "db/datetime.h"
#include "plant_database.h"

#include <QtTest>

// Each slot gets a fresh small plant from init and drops it in cleanup, so no data row sees boxes,
// sequence values or parameter changes left by an earlier row. Each slot drives one acquisition
// from reading to log row, then reads back the rows it wrote.
class TestBoxRegistration : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numeroDaCaixa_data();
    void numeroDaCaixa();
    void colunasDaCaixaEDoRegistro();
    void conclusaoDoItem_data();
    void conclusaoDoItem();

private:
    // Reads the message of the newest production log row. The rows are ordered by key, descending,
    // so the scalar is the outcome of the last reading, whether that is the success text or an
    // error text.
    static QString UltimaMensagem() {
        return PlantDatabase::Scalar(QStringLiteral("select mensagem_erro from "
                                                    "korva_pcp.producao_automatica order by "
                                                    "id_producao_automatica desc"))
            .toString();
    }

    // Created in init and released in cleanup, so the plant lives for the whole slot while the
    // acquisition runs.
    std::unique_ptr<PlantDatabase> plant_;
};

namespace {

// The log message written when a reading becomes a box; every success check in this file compares
// against it.
const QString Registrada = QStringLiteral("Gerado Lote Entrada");

} // namespace

void TestBoxRegistration::init() {
    plant_ = std::make_unique<PlantDatabase>(false);
    CriaPlantaPequena();
}

void TestBoxRegistration::cleanup() {
    plant_.reset();
}

// Each row gives the SQL run before the reading and the box number expected. An empty number means
// numbering failed, yet the box is still registered.
void TestBoxRegistration::numeroDaCaixa_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("numero");
    // Builds the update of the numbering parameters. The picture goes in as SQL text, so "null"
    // clears it and a picture must carry its own SQL quotes.
    const auto parametros = [](const char* formato, int imprimeEmpresa) {
        return QStringLiteral("update korva_pcp.parametro_numero_etiqueta set "
                              "formato_numero_caixa = %1, imprime_empresa = %2")
            .arg(QLatin1String(formato))
            .arg(imprimeEmpresa);
    };
    // With no picture, sequence value 1234 is zero-padded to eight digits: 00001234.
    QTest::newRow("sem figura") << QStringList{parametros("null", 0)} << "00001234";
    // The same number, followed by the line's factory code on three digits, so 7 becomes 007.
    QTest::newRow("sem figura, com a fábrica")
        << QStringList{parametros("null", 1)} << "00001234007";
    // The company asks for the factory code but the line has none, so no number is made.
    QTest::newRow("fábrica sem código")
        << QStringList{parametros("null", 1),
                       "update korva_pcp.linha_producao set codigo_fabrica = null"}
        << "";
    // The factory code 'A7' cannot be read as a number, so numbering fails.
    QTest::newRow("fábrica que não é número")
        << QStringList{parametros("null", 1),
                       "update korva_pcp.linha_producao set codigo_fabrica = 'A7'"}
        << "";
    // Text inside double quotes is copied as written, and 000000 pads the sequence to six digits,
    // giving CX-001234.
    QTest::newRow("texto entre aspas")
        << QStringList{parametros("'\"CX-\"000000'", 0)} << "CX-001234";
    // '#' marks an optional digit, so 1234 comes out with no padding.
    QTest::newRow("dígitos opcionais") << QStringList{parametros("'#'", 0)} << "1234";
    // Non-digit characters such as the slash stay in place: 00/0000 applied to 1234 gives 00/1234,
    // then 007 is added for the factory.
    QTest::newRow("outros caracteres") << QStringList{parametros("'00/0000'", 1)} << "00/1234007";
    // With no numbering parameters at all, the box also gets no number.
    QTest::newRow("sem parâmetros de numeração")
        << QStringList{"delete from korva_pcp.parametro_numero_etiqueta"} << "";
}

// The next number of the box sequence through the company's picture, then the line's factory
// code on three digits when the company asks for it; any failure leaves the box without a
// number, and the box is registered all the same.
void TestBoxRegistration::numeroDaCaixa() {
    QFETCH(QStringList, preparo);
    QFETCH(QString, numero);
    // The sequence is set to 1233 so that the next value drawn is 1234, the number every row
    // expects.
    PlantDatabase::SetSequence(QStringLiteral("korva_pcp.sq_numero_caixa"), 1233);
    for (const QString& sql : std::as_const(preparo))
        PlantDatabase::Exec(sql);
    AquisicaoDeTeste aquisicao(1, QStringLiteral("Torfresma"));
    aquisicao.Le(TextoDeLeitura(1234, 100001, 20.34));
    aquisicao.Processa();
    // Registration succeeds in every row, including the rows whose number is empty.
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(
        PlantDatabase::Scalar(QStringLiteral("select numero_caixa from korva_pcp.lote_entrada"))
            .toString(),
        numero);
    // The number must also reach the reading thread's state and the console monitor, not only the
    // box row.
    QCOMPARE(aquisicao.Thread().numeroCaixaGerado, numero);
    QVERIFY(
        aquisicao.Console().Monitor().contains(QStringLiteral("Gerado Numero Caixa:") + numero));
}

// Sets a sales order, a slaughter destination, a lot parameter and the sex on the order item. It
// then checks each column of the box row and of its log row after one reading: product 1234,
// pre-label 100001, weight 20.34, 12 pieces.
void TestBoxRegistration::colunasDaCaixaEDoRegistro() {
    for (const char* sql : {
             "update korva_pcp.parametro_numero_etiqueta set imprime_empresa = 1",
             "insert into korva_pec.destino_abate (id_destino_abate, sigla, mercado_interno, "
             "tipo_destino, utiliza_separacao_lote) values (1, 'MI', 1, 'D', 0)",
             "insert into korva_ven.ordem_venda (id_ordem_venda, codigo_cliente, "
             "id_destino_abate) values (7001, 1, 1)",
             "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, operacao) "
             "values (3, 77, 'A')",
             "update korva_pcp.item_tabela_pcp set id_ordem_venda = 7001, id_parametro_lote = 3, "
             "sexo = 'M'",
         })
        PlantDatabase::Exec(QString::fromUtf8(sql));
    // Taken before the reading, so the date columns can be compared with the day the box was made.
    const double hoje = PlantDatabase::Hoje();
    AquisicaoDeTeste aquisicao(1);
    // Kept so it can be compared with the log row's string_plc, which must hold the reading
    // exactly as received.
    const QString leitura = TextoDeLeitura(1234, 100001, 20.34, 12);
    aquisicao.Le(leitura);
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    // The line receives exactly one answer, the success code 200.
    QCOMPARE(aquisicao.Respostas(), QStringList{QStringLiteral("200: Transação OK")});

    db::Query caixa;
    caixa.SetSQL(QStringLiteral("select * from korva_pcp.lote_entrada"));
    caixa.Open();
    QCOMPARE(caixa.RecordCount(), 1);
    const auto coluna = [&caixa](const char* nome) {
        return caixa.FieldByName(QLatin1String(nome)).Value();
    };
    // Must equal the key the thread holds in vIdLoteEntrada; the check below asks only that it be
    // 1000 or more.
    const double id = coluna("id_lote_entrada").toDouble();
    QCOMPARE(id, aquisicao.Thread().vIdLoteEntrada);
    QVERIFY(id >= 1000);
    // The sequence gives 1000 here, padded to eight digits, followed by factory code 007 because
    // imprime_empresa was set to 1.
    QCOMPARE(coluna("numero_caixa").toString(), QStringLiteral("00001000007"));
    QCOMPARE(coluna("data_producao").toDouble(), hoje);
    QCOMPARE(coluna("sequencial_produto").toInt(), 1001);
    // Net weight: the 20.34 read, less the box tare of 0.8, is 19.54.
    QCOMPARE(coluna("peso").toDouble(), 19.54);
    QCOMPARE(coluna("tipo_movimento").toInt(), 10);
    QCOMPARE(coluna("especie_movimento").toString(), QStringLiteral("PRD"));
    QCOMPARE(coluna("data_validade").toDouble(), hoje + 90);
    QCOMPARE(coluna("quantidade").toInt(), 12);
    QCOMPARE(coluna("tipo_embalagem").toInt(), 1);
    // The whole tare is the box tare, 0.8, because the packaging tare is 0.
    QCOMPARE(coluna("tara_total").toDouble(), 0.8);
    QCOMPARE(coluna("tara_embalagem").toDouble(), 0.0);
    QCOMPARE(coluna("tara_caixa").toDouble(), 0.8);
    // Flags and weights that a plain production box leaves at zero.
    for (const char* zero :
         {"estorno", "segunda_via", "reprocessamento", "reimpressao", "liberado",
          "utiliza_processo_producao", "peso_recipiente", "qtde_vara", "tara_total_vara"})
        QCOMPARE(coluna(zero).toInt(), 0);
    QCOMPARE(coluna("producao").toInt(), 1);
    QCOMPARE(coluna("codigo_almoxarifado").toInt(), 101);
    // The label time is the current date-time, so a difference of up to 0.01 is allowed.
    QVERIFY(std::abs(coluna("data_etiqueta").toDouble() - db::nowDateTimeNumber()) < 0.01);
    QCOMPARE(coluna("usuario_criacao").toString(), QStringLiteral("KORVA"));
    QCOMPARE(coluna("id_idioma").toInt(), 1);
    QCOMPARE(coluna("data_impressa").toDouble(), hoje);
    // The sex, lot parameter 3 and sales order 7001 are the values set on the order item above.
    QCOMPARE(coluna("sexo").toString(), QStringLiteral("M"));
    QCOMPARE(coluna("origem").toString(), QStringLiteral("P"));
    QCOMPARE(coluna("nome_terminal").toString(), QStringLiteral("ESTACAO-TESTE"));
    QCOMPARE(coluna("id_tabela_pcp").toInt(), 5001);
    QCOMPARE(coluna("id_item_tabela_pcp").toInt(), 6001);
    QCOMPARE(coluna("id_parametro_lote").toInt(), 3);
    QCOMPARE(coluna("id_linha_producao").toInt(), 1);
    QCOMPARE(coluna("codigo_sif").toString(), QStringLiteral("4321"));
    QCOMPARE(coluna("id_ordem_venda").toInt(), 7001);
    // No slaughter date on the item: the day of the registration.
    QCOMPARE(coluna("data_abate").toDouble(), hoje);
    QVERIFY(coluna("peso_padrao_real").isNull());
    QCOMPARE(coluna("id_processo").toInt(), 1);

    db::Query registro;
    registro.SetSQL(QStringLiteral("select * from korva_pcp.producao_automatica"));
    registro.Open();
    QCOMPARE(registro.RecordCount(), 1);
    const auto doRegistro = [&registro](const char* nome) {
        return registro.FieldByName(QLatin1String(nome)).Value();
    };
    // The log row has its own key; it gets the same 1000-or-more check as the box key.
    QVERIFY(doRegistro("id_producao_automatica").toDouble() >= 1000);
    QCOMPARE(doRegistro("id_linha_producao").toInt(), 1);
    QCOMPARE(doRegistro("id_pre_etiqueta").toInt(), 100001);
    // Links the log row to the box it produced.
    QCOMPARE(doRegistro("id_lote_entrada").toDouble(), id);
    QCOMPARE(doRegistro("data_producao").toDouble(), hoje);
    QCOMPARE(doRegistro("string_plc").toString(), leitura);
    QCOMPARE(doRegistro("mensagem_erro").toString(), Registrada);
    QCOMPARE(doRegistro("id_tabela_pcp").toInt(), 5001);
    QCOMPARE(doRegistro("usuario_criacao").toString(), QStringLiteral("KORVA"));
    QCOMPARE(doRegistro("origem_automatica").toInt(), 1);

    const QStringList monitor = aquisicao.Console().Monitor();
    // The generated number must be logged on the monitor line right after the step that makes it.
    const qsizetype gerando = monitor.indexOf(QStringLiteral("Gerando Numero Caixa"));
    QVERIFY(gerando >= 0);
    QCOMPARE(monitor.value(gerando + 1), QStringLiteral("Gerado Numero Caixa:00001000007"));
}

// Each row gives the item's unit ("P" by weight, "U" by units), its quantity, the weights of
// earlier production boxes, the new box's weight, the supplier, and whether the item must end
// concluded.
void TestBoxRegistration::conclusaoDoItem_data() {
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QList<double>>("anteriores");
    QTest::addColumn<double>("peso");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<bool>("concluido");
    // 99.5 + 0.6 = 100.1, past 100 kg.
    QTest::newRow("por peso, atinge 100 kg")
        << "P" << 100.0 << QList<double>{99.5} << 0.6 << "Torfresma" << true;
    // 99.4 + 0.6 reaches exactly 100; reaching the quantity is enough.
    QTest::newRow("por peso, exatamente 100 kg")
        << "P" << 100.0 << QList<double>{99.4} << 0.6 << "Torfresma" << true;
    // 99.0 + 0.6 = 99.6, still short.
    QTest::newRow("por peso, ainda falta")
        << "P" << 100.0 << QList<double>{99.0} << 0.6 << "Torfresma" << false;
    // Nine earlier boxes plus this one make ten, the quantity; their weights don't matter.
    QTest::newRow("por caixas, a décima")
        << "U" << 10.0 << QList<double>(9, 1.0) << 0.6 << "Torfresma" << true;
    // Eight plus one is nine, one box short.
    QTest::newRow("por caixas, a nona")
        << "U" << 10.0 << QList<double>(8, 1.0) << 0.6 << "Torfresma" << false;
    // Same numbers as the first row, but the "Asuan" supplier leaves the item open.
    QTest::newRow("Asuan nunca conclui")
        << "P" << 100.0 << QList<double>{99.5} << 0.6 << "Asuan" << false;
}

// The item is concluded when what it produced (the weight of its boxes, or their number for
// items counted in units) reaches its quantity; boxes that are not production do not count.
// The next reading of the product then finds no open order.
void TestBoxRegistration::conclusaoDoItem() {
    QFETCH(QString, unidade);
    QFETCH(double, quantidade);
    QFETCH(QList<double>, anteriores);
    QFETCH(double, peso);
    QFETCH(QString, fornecedor);
    QFETCH(bool, concluido);
    // Packaging weight is set to zero so the sums in the data rows hold, with the new box counted
    // at the weight read.
    PlantDatabase::Exec(QStringLiteral("update korva_ven.embalagem set peso = 0"));
    // Weight limits of 0.5 to 100 let a 0.6 box pass the weight checks, so every row registers the
    // box.
    PlantDatabase::Exec(
        QStringLiteral("update korva_pcp.item_tabela_pcp set tipo_unidade_medida = :unidade, "
                       "quantidade_produzir = :quantidade, limite_minimo_peso = 0.5, "
                       "limite_maximo_peso = 100"),
        {{QStringLiteral("unidade"), unidade}, {QStringLiteral("quantidade"), quantidade}});
    const QString insereCaixa = QStringLiteral(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, "
        "producao, id_tabela_pcp, id_item_tabela_pcp) values (:id, 1001, :peso, :producao, "
        "5001, 6001)");
    // Earlier boxes get keys 1, 2, and so on, each marked production 1 so that it counts.
    int id = 1;
    for (double anterior : std::as_const(anteriores))
        PlantDatabase::Exec(insereCaixa, {{QStringLiteral("id"), id++},
                                          {QStringLiteral("peso"), anterior},
                                          {QStringLiteral("producao"), 1}});
    // A 50 kg box with production 0. If it counted, it would conclude every weight row and add one
    // box to the count, so the "ainda falta" and "a nona" rows show it is left out.
    PlantDatabase::Exec(insereCaixa, {{QStringLiteral("id"), id++},
                                      {QStringLiteral("peso"), 50.0},
                                      {QStringLiteral("producao"), 0}});

    AquisicaoDeTeste aquisicao(1, fornecedor);
    aquisicao.Le(TextoDeLeitura(1234, 100001, peso));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), Registrada);
    QCOMPARE(PlantDatabase::Scalar(QStringLiteral("select situacao from korva_pcp.item_tabela_pcp"))
                 .toString(),
             concluido ? QStringLiteral("C") : QStringLiteral("A"));

    // A second reading of the same product, with a new pre-label, shows whether an open order is
    // still found; after a concluded item it gives ERROR_0006.
    aquisicao.Le(TextoDeLeitura(1234, 100002, peso));
    aquisicao.Processa();
    QCOMPARE(UltimaMensagem(), concluido ? MensagemErro(ERROR_0006) : Registrada);
}

QTEST_GUILESS_MAIN(TestBoxRegistration)
#include "test_box_registration.moc"
