// The label thread registering its boxes on a demo plant: the box row, the reversal of a
// reprocessed box, internal labels, the production log row, slaughter-lot pieces, shelf
// positions (also taken by several label threads at once), the undo of a box and the marks of a
// second copy.

#include "db/datetime.h"
#include "db/format.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QtTest>

// Drives the label thread through TGeraEtiquetaTesteira::CriarEtq with TEtiqueta requests, mostly
// built by Caixa, and checks the rows it leaves in the demo plant by reading them back with Valor
// and Linhas. init gives each test a fresh PlantDatabase and a cleared, installed
// RecordingDialogs, so an empty dialogs.texts() means the run raised no dialog. Executa blocks
// until the request reports its process finished, so every check after it sees the final state.
// Box 900 is a row the plant already holds: tests exclude it from counts, reverse and restore it,
// or reuse its number. The metatype declaration lets TEtiqueta travel through QTest data columns.
Q_DECLARE_METATYPE(TEtiqueta)

namespace {
// The production day of the boxes.
const double Dia = db::toDateTimeNumber(QDate(2026, 12, 15));
} // namespace

class TestLabelRegistration : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boxRow_data();
    void boxRow();
    void reprocessedBoxReversedAndRestored();
    void internalLabelsLinkedToTheBox();
    void productionLogRow_data();
    void productionLogRow();
    void slaughterLotPiecesUpdatedThenInserted();
    void shelvesFilledInOrder_data();
    void shelvesFilledInOrder();
    void shelfFailureUndoesTheBoxAndStillPrints();
    void labelThreadsAllocatingAtOnceNeverShareAPosition();
    void secondCopy_data();
    void secondCopy();

private:
    // A box of product 1001 that the label thread registers without printing.
    static TEtiqueta Caixa(const QString& numero = QStringLiteral("BX1")) {
        // The tests that read lote_entrada rows all start from geraLoteEntrada set here;
        // secondCopy builds its own TEtiqueta without it and only touches box 900.
        TEtiqueta e;
        e.geraLoteEntrada = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = numero;
        e.idLinhaProducao = 1;
        e.sequencialProduto = 1001;
        e.pesoLiquido = 19.54;
        // Offsets from Dia are fractions of a day, so +0.5 is noon, which productionLogRow reads
        // back as 12:00.
        e.dataProducao = Dia + 0.5;
        e.dataValidade = Dia + 30.25;
        e.dataImpressa = Dia + 0.75;
        e.tipoMovimento = 10;
        e.especieMovimento = QStringLiteral("PRD");
        return e;
    }
    // Hands the request to the label thread and polls, running the event loop, until it reports
    // its process finished; after 20 seconds the test fails. pedido keeps the request alive for
    // the whole poll.
    static void Executa(const TEtiqueta& e) {
        auto pedido = TGeraEtiquetaTesteira::CriarEtq(e);
        QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 20000);
    }
    // Reads a single value; the tests use it for counts and for '||'-joined summaries compared as
    // text.
    static QVariant Valor(const QString& sql, const QVariantMap& params = {}) {
        return PlantDatabase::Scalar(sql, params);
    }
    // The rows of a one-column query, as text.
    static QStringList Linhas(const QString& sql) {
        // Loops from First until Eof, so a query with no rows gives an empty list, which several
        // tests compare against directly.
        db::Query q;
        q.SetSQL(sql);
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << q.Fields(0).AsString();
        return l;
    }

    // Recreated by init and dropped by cleanup, so each test starts from the plant's demo rows.
    std::unique_ptr<PlantDatabase> plant;
    RecordingDialogs dialogs;
};

void TestLabelRegistration::init() {
    plant = std::make_unique<PlantDatabase>();
    // Runs the SET_EMPRESA package call with 1 right after the database is created and before any
    // request runs.
    PlantDatabase::Exec(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    dialogs.clear();
    // Installed after clear, so texts() holds only dialogs raised during this test.
    DialogService::install(&dialogs);
}

void TestLabelRegistration::cleanup() {
    // The recorder is uninstalled before the database is destroyed, so nothing raised during
    // teardown lands in it.
    DialogService::install(nullptr);
    plant.reset();
}

void TestLabelRegistration::boxRow_data() {
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("esperado");
    // cheia sets every column the rows below check; zeros copies it and changes only five ids and
    // the process flag, so its rows exercise only those columns.
    TEtiqueta cheia = Caixa();
    cheia.idParametroLote = 3;
    cheia.qtdPC = 12;
    cheia.tipoEmbalagem = QStringLiteral("2");
    cheia.tara = 0.8;
    cheia.reimpressao = 1;
    cheia.taraEmbalagem = 0.3;
    cheia.taraCaixa = 0.5;
    cheia.idTabelaPcp = 5001;
    cheia.idIdioma = 1;
    cheia.idItemTabelaPcp = 6001;
    cheia.dataAbate = Dia - 2;
    cheia.idLoteAnteriorRep = 77;
    cheia.dataCongelamento = Dia + 1;
    cheia.sexo = QStringLiteral("M");
    cheia.codigoSif = QStringLiteral("4321");
    cheia.idLocalProducao = 7;
    cheia.idOrdemVenda = 7001;
    cheia.idPallet = 33;
    cheia.nomeTerminal = QStringLiteral("DEMO-ESTACAO");
    cheia.pesoPadraoReal = 10;
    cheia.idProcesso = 1;
    cheia.agruparProcesso = QStringLiteral("G1");
    cheia.utilizaProcessoProducao = true;
    cheia.qtdeVara = 4;
    cheia.idRecipienteIndustrial = 9;
    cheia.taraTotalVara = 1.5;
    cheia.pesoRecipiente = 2.25;
    cheia.idRecepcaoOrigem = 41;
    cheia.idRastreioOrigem = 42;
    TEtiqueta zeros = cheia;
    zeros.pesoPadraoReal = 0;
    zeros.idProcesso = 0;
    zeros.idRecipienteIndustrial = 0;
    zeros.idRecepcaoOrigem = QVariant();
    zeros.idRastreioOrigem = 0;
    zeros.utilizaProcessoProducao = false;
    // Text of Dia shifted by whole days: Dia + 30.25 is expected as dia(30) and Dia - 2 as
    // dia(-2), so the time fractions the box carries must not show in the compared text.
    auto dia = [](int dias) { return db::dateTimeToText(Dia + dias); };
    const QString hoje = dia(0);
    const struct {
        const char* coluna;
        QString esperado;
    } cheias[] = {
        {"numero_caixa", "BX1"},
        {"data_producao", hoje},
        {"sequencial_produto", "1001"},
        {"peso", "19,54"},
        {"tipo_movimento", "10"},
        {"especie_movimento", "PRD"},
        {"id_parametro_lote", "3"},
        {"data_validade", dia(30)},
        {"quantidade", "12"},
        {"tipo_embalagem", "2"},
        {"tara_total", "0,8"},
        {"reimpressao", "1"},
        {"producao", "1"},
        {"reprocessamento", "0"},
        {"tara_embalagem", "0,3"},
        {"tara_caixa", "0,5"},
        {"id_tabela_pcp", "5001"},
        {"id_idioma", "1"},
        {"id_item_tabela_pcp", "6001"},
        {"data_impressa", hoje},
        {"data_abate", dia(-2)},
        {"id_lote_anterior", "77"},
        {"data_congelamento", dia(1)},
        {"sexo", "M"},
        {"codigo_sif", "4321"},
        {"id_local_producao", "7"},
        {"id_linha_producao", "1"},
        {"id_ordem_venda", "7001"},
        {"id_pallet", "33"},
        {"nome_terminal", "DEMO-ESTACAO"},
        {"peso_padrao_real", "10"},
        {"id_processo", "1"},
        {"agruparprocesso", "G1"},
        {"utiliza_processo_producao", "1"},
        {"qtde_vara", "4"},
        {"id_recipiente_industrial", "9"},
        {"tara_total_vara", "1,5"},
        {"peso_recipiente", "2,25"},
        {"id_recepcao_origem", "41"},
        {"id_rastreio_origem", "42"},
    };
    // One row per column, named after it, all running the same full box.
    for (const auto& c : cheias)
        QTest::addRow("%s", c.coluna) << cheia << QString::fromLatin1(c.coluna) << c.esperado;
    // Both 0 on the numeric ids and an empty QVariant on idRecepcaoOrigem are expected to be
    // stored as NULL.
    for (const char* coluna : {"peso_padrao_real", "id_processo", "id_recipiente_industrial",
                               "id_recepcao_origem", "id_rastreio_origem"})
        QTest::addRow("%s 0 or Null is NULL", coluna)
            << zeros << QString::fromLatin1(coluna) << QStringLiteral("NULL");
    // The flag is stored as 0 when false, not as NULL like the ids above.
    QTest::newRow("utiliza_processo_producao false")
        << zeros << QStringLiteral("utiliza_processo_producao") << QStringLiteral("0");
}

void TestLabelRegistration::boxRow() {
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(QString, coluna);
    QFETCH(QString, esperado);
    Executa(etiqueta);
    QCOMPARE(dialogs.texts(), QStringList());
    db::Query q;
    // The column name from the data row is spliced into the SELECT.
    q.SetSQL(QStringLiteral("SELECT ") + coluna +
             QStringLiteral(" FROM korva_pcp.lote_entrada WHERE numero_caixa = 'BX1'"));
    q.Open();
    // Exactly one box row with number BX1 must exist.
    QCOMPARE(q.RecordCount(), 1);
    // NULL is turned into the text "NULL" so one comparison covers it; numbers read back with a
    // comma decimal, as 19.54 gives "19,54".
    QCOMPARE(q.Fields(0).IsNull() ? QStringLiteral("NULL") : q.Fields(0).AsString(), esperado);
}

void TestLabelRegistration::reprocessedBoxReversedAndRestored() {
    // An earlier ledger row of box 900 today, which the undo must leave.
    PlantDatabase::Exec(QStringLiteral(
        "INSERT INTO korva_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
        "entrada_saida, data_criacao) VALUES (500, 900, 'E', SYSDATE)"));
    // With box 900's store cleared, the ledger row must take its store from the product's
    // material, 101 in the expected row below.
    PlantDatabase::Exec(QStringLiteral("UPDATE korva_pcp.lote_entrada SET codigo_almoxarifado = "
                                       "NULL WHERE id_lote_entrada = 900"));
    TEtiqueta e = Caixa();
    // Marks the new box as a reprocessing of box 900.
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 900;
    Executa(e);
    // "11" is reprocessamento 1 followed by cancelado 1 on box 900.
    QCOMPARE(Valor(QStringLiteral("SELECT reprocessamento || cancelado FROM "
                                  "korva_pcp.lote_entrada WHERE id_lote_entrada = 900"))
                 .toString(),
             QStringLiteral("11"));
    // Its way out, with the store of its product's material (the box names none).
    QCOMPARE(Linhas(QStringLiteral(
                 "SELECT entrada_saida || '|' || sequencial_produto || '|' || codigo_almoxarifado "
                 "|| '|' || numero_caixa || '|' || peso || '|' || id_lote_origem || '|' || "
                 "tipo_movimento || '|' || especie_movimento || '|' || estorno FROM "
                 "korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900 AND "
                 "id_conta_corrente_lote <> 500")),
             QStringList{QStringLiteral("S|1001|101|00000900001|19,54|900|10|PRD|0")});

    // A label of the same reprocessing that cannot be printed (its query finds nothing, then
    // nothing is printed: two undo requests) gives the box back once.
    PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, "
                                       "descricao, novo_layout, sql) VALUES (80, 'VAZIO', 0, "
                                       "'SELECT 1 X FROM dual WHERE 1 = 0')"));
    // Second box of the same reprocessing: layout 80 returns no rows and the port points into a
    // folder that does not exist.
    e.numeroCaixa = QStringLiteral("BX2");
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 80;
    e.portaImpressora = QStringLiteral("/no/such/folder/lp0");
    Executa(e);
    // "00": both of box 900's flags are back to 0.
    QCOMPARE(Valor(QStringLiteral("SELECT reprocessamento || cancelado FROM "
                                  "korva_pcp.lote_entrada WHERE id_lote_entrada = 900"))
                 .toString(),
             QStringLiteral("00"));
    // Expected: row 500 plus the lowest ledger id above 500 in the whole table; any further row
    // for box 900 fails the comparison.
    QCOMPARE(Linhas(QStringLiteral("SELECT TO_CHAR(id_conta_corrente_lote) FROM "
                                   "korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 900 "
                                   "ORDER BY id_conta_corrente_lote")),
             (QStringList{QStringLiteral("500"),
                          Linhas(QStringLiteral("SELECT TO_CHAR(MIN(id_conta_corrente_lote)) "
                                                "FROM korva_pcp.conta_corrente_lote WHERE "
                                                "id_conta_corrente_lote > 500"))
                              .value(0)}));
    // BX2 is recorded as excluded with a motivo starting "02-";
    // shelfFailureUndoesTheBoxAndStillPrints expects "01-" for its case.
    QCOMPARE(Linhas(QStringLiteral("SELECT SUBSTR(motivo, 1, 3) FROM "
                                   "korva_pcp.lote_entrada_excluida WHERE numero_caixa = 'BX2'")),
             QStringList{QStringLiteral("02-")});
}

void TestLabelRegistration::internalLabelsLinkedToTheBox() {
    // Labels 71 and 72 belong to product 1001 and 73 to 1002; the query below selects only 1001,
    // so 73 must stay unlinked.
    for (int id : {71, 72, 73})
        PlantDatabase::Exec(
            QStringLiteral("INSERT INTO korva_pcp.etiqueta_interna "
                           "(id_etiqueta_interna, sequencial_produto) VALUES "
                           "(:ID, :P)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("P"), id == 73 ? 1002 : 1001}});
    db::Query internas;
    internas.SetSQL(QStringLiteral("SELECT id_etiqueta_interna ID, id_lote_entrada FROM "
                                   "korva_pcp.etiqueta_interna WHERE sequencial_produto = 1001"));
    internas.Open();
    TEtiqueta e = Caixa();
    // The address of the open query is handed over; it stays valid because Executa blocks until
    // the request finishes.
    e.Q_EtiquetaInterna = &internas;
    Executa(e);
    const QString caixa = Valor(QStringLiteral("SELECT TO_CHAR(id_lote_entrada) FROM "
                                               "korva_pcp.lote_entrada WHERE numero_caixa = "
                                               "'BX1'"))
                              .toString();
    // Ordered by label id: 71, 72 and 73, so the two 1001 labels hold the box id and 73 shows '-'.
    QCOMPARE(Linhas(QStringLiteral("SELECT NVL(TO_CHAR(id_lote_entrada), '-') FROM "
                                   "korva_pcp.etiqueta_interna ORDER BY id_etiqueta_interna")),
             (QStringList{caixa, caixa, QStringLiteral("-")}));
    // Reopened: the data set shows the labels' box.
    QVERIFY(internas.Active());
    // Read from the current record of the reopened data set.
    QCOMPARE(internas.FieldByName(QStringLiteral("id_lote_entrada")).AsString(), caixa);
}

void TestLabelRegistration::productionLogRow_data() {
    QTest::addColumn<double>("pecas");
    QTest::addColumn<QString>("stringPlc");
    // Reading, pieces on two digits, then weight in grams: pesoLiquido 10.5 gives "10500g".
    QTest::newRow("12 pieces") << 12.0 << QStringLiteral("ABC123%12%10500g");
    // 5 pieces are padded to "05".
    QTest::newRow("5 pieces on two digits") << 5.0 << QStringLiteral("ABC123%05%10500g");
}

void TestLabelRegistration::productionLogRow() {
    QFETCH(double, pecas);
    QFETCH(QString, stringPlc);
    TEtiqueta e = Caixa();
    e.geraProducaoAutomatica = true;
    e.PreEtiquetasLeitura = QStringLiteral("ABC123");
    e.PreEtiquetaQtdePecas = pecas;
    e.PreEtiquetaID = 100001;
    e.pesoLiquido = 10.5;
    e.idTabelaPcp = 5001;
    Executa(e);
    // Row 900 is an existing log row and is left out; DECODE gives 'caixa' only when the new row
    // points at BX1's box, and 12:00 comes from Caixa's Dia + 0.5.
    QCOMPARE(Linhas(QStringLiteral(
                 "SELECT pa.string_plc || '|' || pa.id_linha_producao || '|' || "
                 "pa.id_pre_etiqueta || '|' || pa.mensagem_erro || '|' || pa.id_tabela_pcp || "
                 "'|' || pa.origem_automatica || '|' || pa.usuario_criacao || '|' || "
                 "TO_CHAR(pa.data_producao, 'HH24:MI') || '|' || DECODE(pa.id_lote_entrada, "
                 "le.id_lote_entrada, 'caixa', 'outra') FROM korva_pcp.producao_automatica pa "
                 "JOIN korva_pcp.lote_entrada le ON le.numero_caixa = 'BX1' WHERE "
                 "pa.id_producao_automatica <> 900")),
             QStringList{stringPlc + QStringLiteral("|1|100001|Gerado Lote Entrada (Saída de "
                                                    "Produção)|5001|0|KORVA|12:00|caixa")});
}

void TestLabelRegistration::slaughterLotPiecesUpdatedThenInserted() {
    // With no box number, the two boxes are told apart by their ids, as the query below does.
    TEtiqueta e = Caixa(QString());
    e.qtdEtiquetas = 2;
    e.atualizaLoteAbate = 1;
    // Lot 10 comes twice (3 and 2 pieces) and lot 11 once (4), so the first box should show 10=5
    // and 11=4.
    e.listaLoteAbate =
        std::make_shared<QList<TLoteAbate>>(QList<TLoteAbate>{{10, 3}, {10, 2}, {11, 4}});
    Executa(e);
    // The first box: lot 10 written then added to, lot 11 written; the second box: nothing.
    QCOMPARE(
        Linhas(QStringLiteral(
            "SELECT le.id_lote_entrada || ':' || NVL(TO_CHAR(la.id_lote_abate), '-') || '=' "
            "|| la.quantidade_peca FROM korva_pcp.lote_entrada le LEFT JOIN "
            "korva_pcp.lote_entrada_lote_abate la ON la.id_lote_entrada = "
            "le.id_lote_entrada WHERE le.id_lote_entrada <> 900 ORDER BY "
            "le.id_lote_entrada, la.id_lote_abate")),
        (QStringList{QStringLiteral("%1:10=5"), QStringLiteral("%1:11=4"), QStringLiteral("%2:-=")}
             .replaceInStrings(QStringLiteral("%1"),
                               Valor(QStringLiteral("SELECT TO_CHAR(MIN(id_lote_entrada)) "
                                                    "FROM korva_pcp.lote_entrada WHERE "
                                                    "id_lote_entrada <> 900"))
                                   .toString())
             .replaceInStrings(QStringLiteral("%2"),
                               Valor(QStringLiteral("SELECT TO_CHAR(MAX(id_lote_entrada)) "
                                                    "FROM korva_pcp.lote_entrada"))
                                   .toString())));
    // A key is drawn for every lot, also the one only added to.
    QCOMPARE(Valor(QStringLiteral("SELECT MAX(id_lote_entrada_lote_abate) - "
                                  "MIN(id_lote_entrada_lote_abate) FROM "
                                  "korva_pcp.lote_entrada_lote_abate"))
                 .toInt(),
             2);
}

void TestLabelRegistration::shelvesFilledInOrder_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("caixas");
    QTest::addColumn<QStringList>("posicoes");
    // Product 1001 has shelves 1 and 2 in corridor 1 (positions 101-103, 104-106, orders 1-3);
    // shelf 10 in corridor 2 is loose (107-109).
    QTest::newRow("product shelves: each order across the shelves until one is full, then the "
                  "rest in order; the seventh box finds no place")
        << QStringLiteral("P") << 7 << QStringList{"101", "102", "103", "104", "105", "106"};
    QTest::newRow("loose shelves") << QStringLiteral("A") << 3 << QStringList{"107", "108", "109"};
    // Type X matches no shelf, so no position is taken, yet both boxes are still counted below.
    QTest::newRow("another kind of shelf: none") << QStringLiteral("X") << 2 << QStringList{};
}

void TestLabelRegistration::shelvesFilledInOrder() {
    QFETCH(QString, tipo);
    QFETCH(int, caixas);
    QFETCH(QStringList, posicoes);
    TEtiqueta e = Caixa(QString());
    e.qtdEtiquetas = caixas;
    e.atualizaPrateleira = true;
    e.tipoPrateleira = tipo;
    Executa(e);
    QCOMPARE(dialogs.texts(), QStringList());
    // Every requested box is written, with or without a position; box 900 is excluded.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE "
                                  "id_lote_entrada <> 900"))
                 .toInt(),
             caixas);
    // The positions in the order the boxes took them.
    QCOMPARE(Linhas(QStringLiteral("SELECT TO_CHAR(id_item_prateleira) FROM "
                                   "korva_pcp.item_prateleira WHERE id_lote_entrada IS NOT NULL "
                                   "ORDER BY id_lote_entrada")),
             posicoes);
}

void TestLabelRegistration::shelfFailureUndoesTheBoxAndStillPrints() {
    // The new box has the number of box 900: the shelf cannot tell which box is meant.
    PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, "
                                       "descricao, novo_layout, sql, layout_etiqueta) VALUES "
                                       "(90, 'ZPL', 1, 'SELECT :NUMERO_CAIXA CAIXA FROM dual', "
                                       "'^XA^FD<<CAIXA>>^FS^XZ')"));
    LabelPrinterListener printer;
    // Uses box 900's number, which makes the shelf subquery match two boxes.
    TEtiqueta e = Caixa(QStringLiteral("00000900001"));
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 90;
    e.portaImpressora = printer.url();
    Executa(e);
    QCOMPARE(dialogs.texts(), QStringList());
    // The printed job carries the box number in the layout, followed by CR LF.
    QCOMPARE(printer.WaitForJobs(1), QList<QByteArray>{"^XA^FD00000900001^FS^XZ\r\n"});
    // The motivo is "01-" followed by the database error text.
    QCOMPARE(Linhas(QStringLiteral("SELECT motivo FROM korva_pcp.lote_entrada_excluida")),
             QStringList{QStringLiteral("01-ORA-01427: single-row subquery returns more than "
                                        "one row")});
    // Only box 900 is left, so the new box was removed.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.lote_entrada")).toInt(), 1);
    // No shelf position stays linked to any box.
    QCOMPARE(Valor(QStringLiteral("SELECT COUNT(id_lote_entrada) FROM korva_pcp.item_prateleira"))
                 .toInt(),
             0);
}

void TestLabelRegistration::labelThreadsAllocatingAtOnceNeverShareAPosition() {
    // A third shelf of product 1001 with six positions: twelve in all.
    PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_pcp.prateleira (id_prateleira, "
                                       "numero_prateleira, corredor, sequencial_produto) VALUES "
                                       "(4, 3, 1, 1001)"));
    // Positions 111 to 116, orders 1 to 6, on the new shelf.
    for (int ordem = 1; ordem <= 6; ++ordem)
        PlantDatabase::Exec(
            QStringLiteral("INSERT INTO korva_pcp.item_prateleira "
                           "(id_item_prateleira, id_prateleira, ordem) VALUES "
                           "(:ID, 4, :ORDEM)"),
            {{QStringLiteral("ID"), 110 + ordem}, {QStringLiteral("ORDEM"), ordem}});
    // Requests that take no print lock allocate at the same time, three boxes each; the
    // shelves are emptied between rounds, since a race shows only now and then.
    TEtiqueta e = Caixa(QString());
    // Four requests of three boxes each make twelve boxes for the twelve positions, so any shared
    // position leaves some box without one.
    e.qtdEtiquetas = 3;
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    e.usaSpoolImpressora = true;
    for (int rodada = 0; rodada < 8; ++rodada) {
        // Each round starts with every position free and only box 900 in place.
        PlantDatabase::Exec(QStringLiteral("UPDATE korva_pcp.item_prateleira SET "
                                           "id_lote_entrada = NULL"));
        PlantDatabase::Exec(QStringLiteral("DELETE korva_pcp.lote_entrada WHERE id_lote_entrada "
                                           "<> 900"));
        QList<std::shared_ptr<PedidoEtiqueta>> pedidos;
        // All four requests are created before any wait, so they allocate at the same time.
        for (int i = 0; i < 4; ++i)
            pedidos << TGeraEtiquetaTesteira::CriarEtq(e);
        for (const auto& pedido : pedidos)
            QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 30000);
        QCOMPARE(dialogs.texts(), QStringList());
        // Twelve positions, twelve boxes: each box in one position, no position twice.
        QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) || '/' || COUNT(DISTINCT id_lote_entrada) "
                                      "FROM korva_pcp.item_prateleira WHERE id_lote_entrada IS "
                                      "NOT NULL"))
                     .toString(),
                 QStringLiteral("12/12"));
        // Each of the twelve new boxes must hold a position.
        QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM korva_pcp.lote_entrada le WHERE "
                                      "le.id_lote_entrada <> 900 AND EXISTS (SELECT 1 FROM "
                                      "korva_pcp.item_prateleira i WHERE i.id_lote_entrada = "
                                      "le.id_lote_entrada)"))
                     .toInt(),
                 12);
    }
}

void TestLabelRegistration::secondCopy_data() {
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("segundaVia");
    // "rede" is replaced by the listener's URL; the other row uses a path that cannot be opened.
    QTest::newRow("printed: the box stays marked") << QStringLiteral("rede") << QStringLiteral("1");
    QTest::newRow("not printed: the mark goes back, the copy's row stays")
        << QStringLiteral("/no/such/folder/lp0") << QStringLiteral("0");
}

void TestLabelRegistration::secondCopy() {
    QFETCH(QString, porta);
    QFETCH(QString, segundaVia);
    PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, "
                                       "descricao, novo_layout, sql, layout_etiqueta) VALUES "
                                       "(90, 'ZPL', 1, 'SELECT :NUMERO_CAIXA CAIXA FROM dual', "
                                       "'^XA^FD<<CAIXA>>^FS^XZ')"));
    LabelPrinterListener printer;
    // No box is generated: the request names box 900 by id and number.
    TEtiqueta e;
    e.qtdEtiquetas = 1;
    e.imprimeTesteira = true;
    e.idLayoutImpressao = 90;
    e.portaImpressora = porta == QLatin1String("rede") ? printer.url() : porta;
    e.seta2ViaImpressa = true;
    e.numeroCaixa = QStringLiteral("00000900001");
    e.idLoteEntrada = 900;
    e.idMotivoSegundaVia = 3;
    e.nomeTerminal = QStringLiteral("DEMO-ESTACAO");
    Executa(e);
    // segunda_via stays 1 only when the copy was printed.
    QCOMPARE(Valor(QStringLiteral("SELECT segunda_via FROM korva_pcp.lote_entrada WHERE "
                                  "id_lote_entrada = 900"))
                 .toString(),
             segundaVia);
    // The copy's row, with motive 3 and the terminal name, is expected in both cases.
    QCOMPARE(Linhas(QStringLiteral("SELECT id_lote_entrada || '|' || id_motivo_segunda_via || '|' "
                                   "|| estacao FROM korva_pcp.segunda_via")),
             QStringList{QStringLiteral("900|3|DEMO-ESTACAO")});
}

QTEST_MAIN(TestLabelRegistration)
#include "test_label_registration.moc"
