// The label-time checks of the label thread, driven as a manual labelling station does: label
// requests that ask for the checks, with filled records, on small plants. Each check's message
// and font size, which checks stay silent after a failure, the order item a generic order
// concludes, the pieces the traceable raw material allows, the traced reception's balance and
// the raw-material return balance. A label that fails is not printed.

#include "db/datetime.h"
#include "db/format.h"
#include "label_printer_listener.h"
#include "labels/label_thread.h"
#include "plant_database.h"
#include "recording_dialogs.h"

#include <QTemporaryDir>
#include <QtTest>
#include <tuple>

// A message the operator was shown: text, font size and whether the error sound played.
struct Mensagem {
    // The text shown; '\r' separates its lines, as CR below.
    QString texto;
    int fonte = 0;
    // Defaults to true: every expected message in this file is written as {text, size}, so each
    // one expects the error sound.
    bool som = true;
    // Defaulted comparison of all three fields, which QCOMPARE uses on Mensagens.
    bool operator==(const Mensagem&) const = default;
};
using Mensagens = QList<Mensagem>;
// Lets Mensagens and TEtiqueta serve as data columns for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Mensagens)
Q_DECLARE_METATYPE(TEtiqueta)

namespace QTest {
// How QCOMPARE prints a Mensagem on failure: text "A\rB", font 20, sound on prints as "A\\rB" (20,
// som), the carriage return escaped so the output line does not break. qstrdup because Qt Test
// frees the returned string with delete[].
template <> char* toString(const Mensagem& m) {
    return qstrdup(
        qPrintable(QStringLiteral("\"%1\" (%2%3)")
                       .arg(QString(m.texto).replace(QLatin1Char('\r'), QStringLiteral("\\r")))
                       .arg(m.fonte)
                       .arg(m.som ? QStringLiteral(", som") : QString())));
}
} // namespace QTest

// Records the standard messages with their font size and sound.
class MensagensRegistradas : public RecordingDialogs {
public:
    // Keeps the base class's record, then appends under the recorder's mutex, as a message can
    // arrive from the running label request while Lidas is called from the test.
    void standardMessage(const QString& text, int size, bool sound) override {
        RecordingDialogs::standardMessage(text, size, sound);
        QMutexLocker lock(&mutex);
        mensagens.append({text, size, sound});
    }
    // Returns a copy taken under the lock, so the comparison works on a snapshot.
    Mensagens Lidas() {
        QMutexLocker lock(&mutex);
        return mensagens;
    }
    // Cleared directly by init between rows.
    Mensagens mensagens;
};

// Every data row gets a new plant database, a new temporary folder for the port file and a cleared
// message record, since init and cleanup run around each row; the member recorder is the dialog
// service while the row runs.
class TestLabelChecks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checks_data();
    void checks();
    void failedLabelsOfAReturnStopTheRequest_data();
    void failedLabelsOfAReturnStopTheRequest();
    void genericOrderItemConcluded_data();
    void genericOrderItemConcluded();
    void traceablePiecesRemaining_data();
    void traceablePiecesRemaining();
    void tracedOriginBalance_data();
    void tracedOriginBalance();
    void returnBalance_data();
    void returnBalance();

private:
    // A request for one checked label of product 1001 (order 10, item 20, lot 5) that passes
    // every check of the base plant. Its dates are days from today: Executa adds today.
    static TEtiqueta Pedido() {
        TEtiqueta e;
        e.validaTesteira = true;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        // Layout 90's SQL selects :NUMERO_CAIXA as CAIXA and its template prints <<CAIXA>>, so a
        // passing label writes ^XA^FDISENTO^FS^XZ to the port.
        e.numeroCaixa = QStringLiteral("ISENTO");
        e.idLayoutImpressao = 90;
        e.idLinhaProducao = 1;
        e.origemProcessoLinha = QStringLiteral("D");
        // PR keeps the order checks on; the RE and RP rows show those operations skip them.
        e.operacaoProcessoTela = QStringLiteral("PR");
        // Order 10, item 20, lot 5 and product 1001 (sequential 100) all exist in init's plant:
        // changing one, such as lot 6, makes its check fail.
        e.idTabelaPcp = 10;
        e.idItemTabelaPcp = 20;
        e.numeroLote = 5;
        e.codigoProduto = QStringLiteral("1001");
        e.sequencialProduto = 100;
        e.unidadeMedidaProduto = QStringLiteral("KG");
        // Five pieces: equal to the minimum of one row and above the maximum 4 of another.
        e.qtdPC = 5;
        // Non-zero, so the zero-weight check passes when turned on.
        e.pesoLiquido = 10;
        // Offsets in days that Executa turns into dates: production today, validity 30 days on.
        e.dataProducao = 0;
        e.dataValidade = 30;
        // Language 1 is the one registered in produto_pcp for product 100.
        e.idIdioma = 1;
        return e;
    }
    // Runs the statements one by one, in order.
    static void Exec(const QStringList& statements) {
        for (const QString& sql : statements)
            PlantDatabase::Exec(sql);
    }
    // Converts a date number to the dd/MM/yyyy form the messages use; the time of day is dropped.
    static QString DataCurta(double dia) {
        return db::fromDateTimeNumber(dia).date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    // "{+N}" in an expected text: the short date N days from today.
    static Mensagens ComDatas(Mensagens mensagens) {
        // The sign is required: "{+0}" matches, "{0}" does not.
        static const QRegularExpression dia(QStringLiteral("\\{([+-]\\d+)\\}"));
        for (Mensagem& m : mensagens) {
            QRegularExpressionMatch r;
            // Searches from the start again after every replacement, as each one shifts the text;
            // the loop ends because a formatted date has no braces. "{+3}" becomes the date of
            // Hoje() + 3.
            while ((r = dia.match(m.texto)).hasMatch())
                m.texto.replace(r.capturedStart(), r.capturedLength(),
                                DataCurta(PlantDatabase::Hoje() + r.captured(1).toInt()));
        }
        return mensagens;
    }
    // Runs the request (to `porta`, else the port file) until it has ended.
    void Executa(TEtiqueta e, const QString& porta = QString()) {
        // The request is taken by value, so adding today leaves the data row's offsets as they
        // were.
        const double hoje = PlantDatabase::Hoje();
        e.dataProducao += hoje;
        e.dataValidade += hoje;
        // An empty porta means this row's port file; genericOrderItemConcluded passes a listener's
        // URL instead.
        e.portaImpressora = porta.isEmpty() ? arquivoPorta() : porta;
        auto pedido = TGeraEtiquetaTesteira::CriarEtq(e);
        // Polls, processing events, for up to 20 s until the request reports it has ended, so the
        // messages and the print are in place before the comparisons.
        QTRY_VERIFY_WITH_TIMEOUT(pedido->processoTerminado(), 20000);
    }
    QString arquivoPorta() const { return pasta->filePath(QStringLiteral("porta")); }
    // What the port file holds (the last label printed).
    QByteArray Impresso() const {
        QFile f(arquivoPorta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString Situacao(int item) {
        // The item's status, bound by :ID.
        return PlantDatabase::Scalar(QStringLiteral("select situacao from "
                                                    "korva_pcp.item_tabela_pcp where "
                                                    "id_item_tabela_pcp = :ID"),
                                     {{QStringLiteral("ID"), item}})
            .toString();
    }

    // Rebuilt by init for every row, dropped by cleanup.
    std::unique_ptr<PlantDatabase> plant;
    // Holds the port file; new for every row.
    std::unique_ptr<QTemporaryDir> pasta;
    // Installed as the dialog service by init and uninstalled by cleanup.
    MensagensRegistradas dialogs;
};

// Line break inside operator messages.
const QString CR = QStringLiteral("\r");
// Shown at font 25 when a yield or return label finds order 10 not started.
const QString OrdemNaoIniciada =
    QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");
// A production history row of order 10 with situacao 'S'; rows that run it expect no not-started
// message.
const QString OrdemIniciada = QStringLiteral(
    "INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
    "id_tabela_pcp, situacao) VALUES (1, 10, 'S')");

void TestLabelChecks::init() {
    // A new plant for every row, so one row's preparo never reaches another.
    plant = std::make_unique<PlantDatabase>(false);
    pasta = std::make_unique<QTemporaryDir>();
    // Base plant for the passing request. Company 1's materials parameter allows production up to
    // 2 days ahead, which the production-date rows depend on.
    Exec({
        QStringLiteral("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, "
                       "sql, layout_etiqueta) VALUES (90, 'CAIXA', 1, 'SELECT :NUMERO_CAIXA "
                       "CAIXA FROM dual', '^XA^FD<<CAIXA>>^FS^XZ')"),
        QStringLiteral("INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                       "descricao, tipo_processo, codigo_fabrica) VALUES (1, 1, 'DESOSSA', 'D', "
                       "'7')"),
        QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                       "id_linha_producao, data_programacao) VALUES (10, 1, 1, trunc(sysdate))"),
        QStringLiteral("INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, numero_lote) "
                       "VALUES (1, 5)"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo, codigo_almoxarifado) VALUES (100, 1001, "
                       "'PICANHA', 1, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                       "id_tabela_pcp, sequencial_produto) VALUES (20, 10, 100)"),
        QStringLiteral("INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, "
                       "descricao) VALUES (100, 1, 'PICANHA')"),
        QStringLiteral("INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, "
                       "codigo_empresa) VALUES (1, 1)"),
        QStringLiteral("INSERT INTO korva_mat.parametro_materiais (codigo_empresa, "
                       "dias_futuros_estoque) VALUES (1, 2)"),
    });
    // Both lists are cleared, the base class's and this subclass's, as the member recorder lives
    // across rows.
    dialogs.clear();
    dialogs.mensagens.clear();
    // Installed last, once the plant is ready.
    DialogService::install(&dialogs);
}

void TestLabelChecks::cleanup() {
    // Uninstalled before the plant and folder are released.
    DialogService::install(nullptr);
    plant.reset();
    pasta.reset();
}

// Per row: statements run before the request, the request, and the messages expected, with {+N}
// dates.
void TestLabelChecks::checks_data() {
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<Mensagens>("esperadas");
    const TEtiqueta base = Pedido();
    // Each row starts from a copy of the passing request and applies its change.
    auto com = [&](const std::function<void(TEtiqueta&)>& muda) {
        TEtiqueta e = base;
        muda(e);
        return e;
    };
    // Nothing of the order, lot, product or quantities is right.
    auto semOrdem = [](TEtiqueta& e) {
        e.idTabelaPcp = 999;
        e.numeroLote = 6;
        e.codigoProduto.clear();
        e.qtdPC = 0;
    };

    // The passing request: no message, and the label is printed.
    QTest::newRow("every check passes") << QStringList() << base << Mensagens{};

    QTest::newRow("line of labels without a factory code")
        << QStringList() << com([&](TEtiqueta& e) {
               semOrdem(e);
               e.origemProcessoLinha = QStringLiteral("T");
               e.imprimeCodigoFabricaCodBar = true;
               e.idLinhaProducao = 3;
           })
        << Mensagens{{QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro "
                                     "de Linhas de Produção! Linha código => 3"),
                      20}};
    // With a factory code on the request, a label-line request passes and prints even with order
    // 999, lot 6, no product and no pieces.
    QTest::newRow("line of labels with its factory code: no order, lot or product check")
        << QStringList() << com([&](TEtiqueta& e) {
               semOrdem(e);
               e.origemProcessoLinha = QStringLiteral("T");
               e.imprimeCodigoFabricaCodBar = true;
               e.codigoFabricaCodBar = QStringLiteral("7");
           })
        << Mensagens{};
    // RE and RP rows also turn the tare, weight and language checks on with bad values (tare -1,
    // weight 0, language 2), and still get no message and a printed label.
    for (const char* operacao : {"RE", "RP"})
        QTest::addRow("operation %s: no order, lot, product or quantity check", operacao)
            << QStringList() << com([&](TEtiqueta& e) {
                   semOrdem(e);
                   e.validaTara = e.validaPeso = e.validaIdiomaProduto = true;
                   e.tara = -1;
                   e.pesoLiquido = 0;
                   e.idIdioma = 2;
                   e.operacaoProcessoTela = QLatin1String(operacao);
               })
            << Mensagens{};

    // Order, lot, product and pieces are all wrong; only the order's message shows, at font 24.
    QTest::newRow("no order: only its message, though nothing else is right either")
        << QStringList() << com(semOrdem)
        << Mensagens{{QStringLiteral("Ordem de Produção não informada!") + CR +
                          QStringLiteral("É necessário Informar!"),
                      24}};
    // Lot 6 has no parametro_lote row; only 5 does.
    QTest::newRow("no lot") << QStringList() << com([](TEtiqueta& e) { e.numeroLote = 6; })
                            << Mensagens{{QStringLiteral("Informe o Lote!"), 35}};
    // A code of only spaces counts as no product.
    QTest::newRow("blank product")
        << QStringList() << com([](TEtiqueta& e) { e.codigoProduto = QStringLiteral("  "); })
        << Mensagens{{QStringLiteral("Informe o Produto!"), 35}};
    QTest::newRow("no pieces") << QStringList() << com([](TEtiqueta& e) { e.qtdPC = 0; })
                               << Mensagens{{QStringLiteral("Informe a Quantidade de Peças!"), 35}};
    QTest::newRow("negative tare") << QStringList() << com([](TEtiqueta& e) {
        e.validaTara = true;
        e.tara = -0.5;
    }) << Mensagens{{QStringLiteral("Tara inválida, não pode ser negativa!"), 30}};
    // Without validaTara the same negative tare passes.
    QTest::newRow("negative tare not checked")
        << QStringList() << com([](TEtiqueta& e) { e.tara = -0.5; }) << Mensagens{};
    QTest::newRow("zero weight") << QStringList() << com([](TEtiqueta& e) {
        e.validaPeso = true;
        e.pesoLiquido = 0;
    })
                                 << Mensagens{{QStringLiteral("Peso inválido!") + CR +
                                                   QStringLiteral("Peso 0(zerado)!"),
                                               30}};
    // Equal to the minimum passes; the next row's 6 fails and names the minimum on a second line.
    QTest::newRow("pieces at the minimum") << QStringList() << com([](TEtiqueta& e) {
        e.validaQtdMinima = true;
        e.qtdPcMinima = 5;
    }) << Mensagens{};
    QTest::newRow("pieces below the minimum")
        << QStringList() << com([](TEtiqueta& e) {
               e.validaQtdMinima = true;
               e.qtdPcMinima = 6;
           })
        << Mensagens{{QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada "
                                     "caixa!") +
                          CR + QStringLiteral("( Mínimo: 6 )"),
                      20}};
    // Maximum 4 against the request's 5 pieces: a one-line message.
    QTest::newRow("pieces above the maximum")
        << QStringList() << com([](TEtiqueta& e) {
               e.validaQtdMaxima = true;
               e.qtdPcMaxima = 4;
           })
        << Mensagens{{QStringLiteral("Quantidade superior à quantidade máxima permitida para "
                                     "cada caixa! ( Máximo: 4 )"),
                      20}};
    // The UPDATE has no WHERE, but item 20 is the only item of the base plant.
    QTest::newRow("item paused") << QStringList{QStringLiteral(
                                        "UPDATE korva_pcp.item_tabela_pcp SET situacao = 'P'")}
                                 << base << Mensagens{{QStringLiteral("Item em Pausa!"), 35}};
    QTest::newRow("item concluded")
        << QStringList{QStringLiteral("UPDATE korva_pcp.item_tabela_pcp SET situacao = 'C'")}
        << base << Mensagens{{QStringLiteral("Item já concluído!"), 35}};
    // Any manual production quantity on the item blocks the label; the message names product 1001
    // and order 10.
    QTest::newRow("item with manual production")
        << QStringList{QStringLiteral(
               "UPDATE korva_pcp.item_tabela_pcp SET quantidade_produzida = 2")}
        << base
        << Mensagens{{QStringLiteral("Operação não permitida! Já existe lançamento de produção "
                                     "manual para este produto 1001 e OP 10 !"),
                      18}};
    // Moves item 20 to product 101 and concludes it; the request's product 1001 no longer matches
    // the item, so no status message shows and the label prints.
    QTest::newRow("item of another product: no row")
        << QStringList{QStringLiteral(
               "UPDATE korva_pcp.item_tabela_pcp SET situacao = 'C', sequencial_produto = 101")}
        << base << Mensagens{};
    // Product code X1 makes the item's query fail with an invalid-number error; that database text
    // is shown at font 12 and nothing is printed.
    QTest::newRow("the item's query fails: its own error")
        << QStringList() << com([](TEtiqueta& e) { e.codigoProduto = QStringLiteral("X1"); })
        << Mensagens{{QStringLiteral("ORA-01722: invalid number"), 12}};
    // Only language 1 is registered for product 100.
    QTest::newRow("language not registered") << QStringList() << com([](TEtiqueta& e) {
        e.validaIdiomaProduto = true;
        e.idIdioma = 2;
    }) << Mensagens{{QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20}};
    QTest::newRow("language registered")
        << QStringList() << com([](TEtiqueta& e) { e.validaIdiomaProduto = true; }) << Mensagens{};
    // The limits appear with comma decimals and three places, at font 23.
    const Mensagens pesoForaDosLimites{
        {QStringLiteral("Peso inválido!") + CR +
             QStringLiteral("Deve estar entre 10,500 Kg e 12,000 Kg"),
         23}};
    // Boundaries are inclusive: 10.499 and 12.001 fail, 10.5 and 12.0 pass.
    for (double peso : {10.499, 10.5, 12.0, 12.001})
        QTest::addRow("weight %.3f between 10.5 and 12", peso)
            << QStringList() << com([&](TEtiqueta& e) {
                   e.validaPesoMinimoMaximo = true;
                   e.pesoMinimo = 10.5;
                   e.pesoMaximo = 12;
                   e.pesoLiquido = peso;
               })
            << (peso < 10.5 || peso > 12 ? pesoForaDosLimites : Mensagens{});

    // producao(dia, false) turns validarDataValidade off, which the row below shows also turns the
    // production-date check off.
    const auto producao = [&](double dia, bool valida = true) {
        return com([=](TEtiqueta& e) {
            e.validarDataValidade = valida;
            e.dataProducao = dia;
        });
    };
    // With 2 future days allowed, +2.99 still falls on day +2's date, so dates are compared, not
    // times; the next row's +3 fails and names {+3} and the limit {+2}.
    QTest::newRow("production on the last day the materials allow, late in the day")
        << QStringList() << producao(2.99) << Mensagens{};
    QTest::newRow("production a day later")
        << QStringList() << producao(3)
        << Mensagens{{QStringLiteral("Data de Produção({+3}) inválida!!") + CR +
                          QStringLiteral("A maior data possível setada nos parâmetros de "
                                         "Materiais (parâmetro \"Dias Futuro Estoque\") é {+2}.") +
                          CR +
                          QStringLiteral("Altere o parâmetro ou modifique a data de produção "
                                         "na Ordem de Produção."),
                      20}};
    QTest::newRow("production date not checked")
        << QStringList() << producao(30, false) << Mensagens{};
    // Without a materials parameter row there is no limit, even 30 days ahead.
    QTest::newRow("production date without materials parameters")
        << QStringList{QStringLiteral("DELETE FROM korva_mat.parametro_materiais")} << producao(30)
        << Mensagens{};

    // The base request does not set validarDataValidade, yet a past validity date fails.
    QTest::newRow("validity yesterday, whatever validarDataValidade says")
        << QStringList() << com([](TEtiqueta& e) { e.dataValidade = -1; })
        << Mensagens{{QStringLiteral("Data de Validade({-1}) inválida!!"), 20}};
    // Today fails too: validity must be later than today.
    QTest::newRow("validity today at midnight")
        << QStringList() << com([](TEtiqueta& e) { e.dataValidade = 0; })
        << Mensagens{{QStringLiteral("Data de Validade({+0}) inválida!!"), 20}};

    // A yield request with the given producao flag and screen operation, PR unless stated.
    auto rendimento = [&](int producaoFlag, const QString& operacao = QStringLiteral("PR")) {
        return com([=](TEtiqueta& e) {
            e.utilizaRendimento = true;
            e.producao = producaoFlag;
            e.operacaoProcessoTela = operacao;
        });
    };
    // Without OrdemIniciada order 10 counts as not started.
    QTest::newRow("yield: order not started")
        << QStringList() << rendimento(0) << Mensagens{{OrdemNaoIniciada, 25}};
    QTest::newRow("yield: order started")
        << QStringList{OrdemIniciada} << rendimento(0) << Mensagens{};
    // RE passes with no start row.
    QTest::newRow("yield: operation RE does not ask for the start")
        << QStringList() << rendimento(0, QStringLiteral("RE")) << Mensagens{};
    // With producao 1 and the order started, the product's yield parameter is asked for.
    QTest::newRow("yield: product without its parameter")
        << QStringList{OrdemIniciada} << rendimento(1)
        << Mensagens{{QStringLiteral("Rendimento ativado!!!") + CR +
                          QStringLiteral("Produto 1001 não possui \"parâmetro de rendimento\" "
                                         "cadastrado.") +
                          CR + QStringLiteral("Processo abortado!"),
                      25}};
    // Group 1 to family 4 to raw material 50, and a product (150) using material 50: with this
    // chain in place the yield check passes.
    QTest::newRow("yield: product with its parameter")
        << QStringList{OrdemIniciada,
                       QStringLiteral("INSERT INTO korva_pcp.grupo (id_grupo, id_familia) "
                                      "VALUES (1, 4)"),
                       QStringLiteral("INSERT INTO korva_pcp.familia (id_familia) VALUES (4)"),
                       QStringLiteral("INSERT INTO korva_pcp.familia_materia_prima "
                                      "(id_familia_materia_prima, id_familia, codigo_material) "
                                      "VALUES (1, 4, 50)"),
                       QStringLiteral("INSERT INTO korva_mat.material (codigo_material) VALUES "
                                      "(50)"),
                       QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, "
                                      "codigo_produto, descricao, codigo_material) VALUES (150, "
                                      "1500, 'TRASEIRO', 50)")}
        << rendimento(1) << Mensagens{};

    // A return label also needs the started order.
    QTest::newRow("raw-material return: order not started")
        << QStringList() << com([](TEtiqueta& e) { e.etiquetaRetornoMateriaPrima = true; })
        << Mensagens{{OrdemNaoIniciada, 25}};

    // The lot fails first; the zero weight, past validity, yield and return without a started
    // order then raise nothing, and only the lot's message is shown.
    QTest::newRow("after a failure the checks that need a good label stay silent")
        << QStringList() << com([](TEtiqueta& e) {
               e.numeroLote = 6;
               e.validaPeso = true;
               e.pesoLiquido = 0;
               e.dataValidade = -1;
               e.utilizaRendimento = true;
               e.etiquetaRetornoMateriaPrima = true;
           })
        << Mensagens{{QStringLiteral("Informe o Lote!"), 35}};
}

void TestLabelChecks::checks() {
    QFETCH(QStringList, preparo);
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(Mensagens, esperadas);
    // The row's preparo runs on the fresh plant before the request.
    Exec(preparo);
    Executa(etiqueta);
    QCOMPARE(dialogs.Lidas(), ComDatas(esperadas));
    // A label that fails is not printed.
    QCOMPARE(Impresso(), esperadas.isEmpty() ? QByteArray("^XA^FDISENTO^FS^XZ\r\n") : QByteArray());
}

// Per row: whether the request is a raw-material return and how many validity messages it yields.
void TestLabelChecks::failedLabelsOfAReturnStopTheRequest_data() {
    QTest::addColumn<bool>("retorno");
    QTest::addColumn<int>("mensagens");
    QTest::newRow("other labels: every label is checked") << false << 3;
    QTest::newRow("raw-material return: the first failure ends the request") << true << 1;
}

// Three labels with yesterday's validity, so each fails: a plain request checks and reports all
// three, a return stops at the first.
void TestLabelChecks::failedLabelsOfAReturnStopTheRequest() {
    QFETCH(bool, retorno);
    QFETCH(int, mensagens);
    Exec({OrdemIniciada});
    // The weighing confirmation shows only for labels that passed.
    struct Confirmacoes : PainelConfirmacao {
        int vezes = 0;
        void Mostra() override { ++vezes; }
        void Oculta() override {}
    } confirmacoes;
    TEtiqueta e = Pedido();
    e.qtdEtiquetas = 3;
    e.dataValidade = -1;
    e.etiquetaRetornoMateriaPrima = retorno;
    e.pnlConfirmaPesagem = &confirmacoes;
    Executa(e);
    QCOMPARE(
        dialogs.Lidas(),
        ComDatas(Mensagens(mensagens, {QStringLiteral("Data de Validade({-1}) inválida!!"), 20})));
    QCOMPARE(Impresso(), QByteArray());
    QCOMPARE(confirmacoes.vezes, 0);
}

// Per row: the product's unit, weights of earlier boxes, the request, the item's status
// afterwards, the print jobs received and the messages.
void TestLabelChecks::genericOrderItemConcluded_data() {
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QList<double>>("caixas"); // the weights of the item's boxes so far
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("impressas");
    QTest::addColumn<Mensagens>("esperadas");
    // The item asks for 2.5 plus 20%: 3 boxes, or 3 kg.
    TEtiqueta base = Pedido();
    base.OrdemProducaoGenerica = true;
    auto com = [&](const std::function<void(TEtiqueta&)>& muda) {
        TEtiqueta e = base;
        muda(e);
        return e;
    };
    const Mensagens retornoExcede{
        {QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"),
         35}};
    // Two boxes plus this label make 3, equal to the limit: the item stays 'A'.
    QTest::newRow("units: the label reaches the quantity")
        << "U" << QList<double>{1, 1} << base << "A" << 1 << Mensagens{};
    // Three boxes plus this label make 4, above 3: the label still prints and the item becomes
    // 'C'.
    QTest::newRow("units: the label exceeds it and concludes the item")
        << "U" << QList<double>{1, 1, 1} << base << "C" << 1 << Mensagens{};
    // Two labels: the first concludes the item and prints, the second finds it concluded and is
    // refused, so one job.
    QTest::newRow("units: the next label finds the item concluded")
        << "U" << QList<double>{1, 1, 1} << com([](TEtiqueta& e) { e.qtdEtiquetas = 2; }) << "C"
        << 1 << Mensagens{{QStringLiteral("Item já concluído!"), 35}};
    // 2 kg plus 1 kg reaches 3 kg: the item stays open.
    QTest::newRow("weight: the label reaches the quantity")
        << "KG" << QList<double>{1, 1} << com([](TEtiqueta& e) { e.pesoLiquido = 1; }) << "A" << 1
        << Mensagens{};
    // 2 kg plus 1.1 kg makes 3.1 kg: concluded.
    QTest::newRow("weight: the label exceeds it")
        << "KG" << QList<double>{1, 1} << com([](TEtiqueta& e) { e.pesoLiquido = 1.1; }) << "C" << 1
        << Mensagens{};
    // A return counts its labels: 1 box plus 3 makes 4, above 3, so it fails, nothing prints and
    // the item is concluded.
    QTest::newRow("units: a return counts its labels, fails and concludes the item")
        << "U" << QList<double>{1} << com([](TEtiqueta& e) {
               e.etiquetaRetornoMateriaPrima = true;
               e.qtdEtiquetas = 3;
           })
        << "C" << 0 << retornoExcede;
    // A return counts its return weight, not the label's: 2 + 1.5 = 3.5 kg, above 3.
    QTest::newRow("weight: a return counts its weight, fails and concludes the item")
        << "KG" << QList<double>{1, 1} << com([](TEtiqueta& e) {
               e.etiquetaRetornoMateriaPrima = true;
               e.pesoRetornoMateriaPrima = 1.5;
               e.pesoLiquido = 0.1;
           })
        << "C" << 0 << retornoExcede;
    // 2 + 0.5 = 2.5 kg stays within 3 although the label's 5 kg would exceed it.
    QTest::newRow("weight: a return within the quantity, though the label weighs more")
        << "KG" << QList<double>{1, 1} << com([](TEtiqueta& e) {
               e.etiquetaRetornoMateriaPrima = true;
               e.pesoRetornoMateriaPrima = 0.5;
               e.pesoLiquido = 5;
           })
        << "A" << 1 << Mensagens{};
    // Without OrdemProducaoGenerica, 3 boxes plus a label do not conclude the item.
    QTest::newRow("not a generic order")
        << "U" << QList<double>{1, 1, 1}
        << com([](TEtiqueta& e) { e.OrdemProducaoGenerica = false; }) << "A" << 1 << Mensagens{};
}

// The item needs 2.5 with 20% tolerance, so 3; each earlier box is a lote_entrada of order 10,
// item 20, quantity 1, with the row's weight.
void TestLabelChecks::genericOrderItemConcluded() {
    QFETCH(QString, unidade);
    QFETCH(QList<double>, caixas);
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(QString, situacao);
    QFETCH(int, impressas);
    QFETCH(Mensagens, esperadas);
    Exec({OrdemIniciada, QStringLiteral("UPDATE korva_pcp.item_tabela_pcp SET "
                                        "quantidade_produzir = 2.5, tolerancia = 20")});
    // Box ids run from 1, clear of box 99 below.
    for (int i = 0; i < caixas.size(); ++i)
        PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                                           "id_tabela_pcp, id_item_tabela_pcp, "
                                           "sequencial_produto, peso, quantidade) VALUES (:ID, "
                                           "10, 20, 100, :PESO, 1)"),
                            {{QStringLiteral("ID"), i + 1}, {QStringLiteral("PESO"), caixas[i]}});
    // A box of the item's product in another order does not count.
    PlantDatabase::Exec(QStringLiteral(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
        "sequencial_produto, peso, quantidade) VALUES (99, 11, 20, 100, 50, 1)"));
    // The unit decides whether boxes (U) or weights (KG) are counted.
    etiqueta.unidadeMedidaProduto = unidade;
    // Prints go to a listener so jobs can be counted; the port file keeps only the last label.
    LabelPrinterListener impressora;
    Executa(etiqueta, impressora.url());
    // These messages carry no dates, so no ComDatas.
    QCOMPARE(dialogs.Lidas(), esperadas);
    // The item's status after the request.
    QCOMPARE(Situacao(20), situacao);
    QCOMPARE(impressora.WaitForJobs(impressas).size(), impressas);
}

// Per row: the item, the request, the count the message names and the remaining pieces as shown;
// an empty remainder means no message.
void TestLabelChecks::traceablePiecesRemaining_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<int>("comparada");    // the count the message names
    QTest::addColumn<QString>("restante"); // the remaining pieces as the message shows them
    TEtiqueta base = Pedido();
    base.validaPcPrdRastreabilidade = true;
    // 999 pieces exceed any remainder the plant allows.
    base.qtdPC = 999;
    // Item 20: the 3,62 pieces worked out in the setup.
    QTest::newRow("deboning: raw material, group, composition and the product's boxes")
        << 20 << base << 999 << "3,62";
    // Item 22: carcasses 1 and 2.
    QTest::newRow("slaughter: graded carcasses for the sales order's destination")
        << 22 << base << 999 << "2";
    // Item 24: carcass 5.
    QTest::newRow("slaughter without a sales order: every domestic destination")
        << 24 << base << 999 << "1";
    // No item 99 in order 10: nothing remains, so 999 exceeds 0.
    QTest::newRow("no item: nothing remains") << 99 << base << 999 << "0";
    TEtiqueta cabe = base;
    cabe.qtdPC = 2;
    // 2 pieces fit under 3,62: no message, label printed.
    QTest::newRow("deboning: pieces that fit") << 20 << cabe << 0 << QString();
    TEtiqueta retorno = base;
    // A return compares its label count, 4, not its 1 piece, against 3,62.
    retorno.etiquetaRetornoMateriaPrima = true;
    retorno.qtdPC = 1;
    retorno.qtdEtiquetas = 4;
    QTest::newRow("return: its label count is compared") << 20 << retorno << 4 << "3,62";
    // Two labels fit, so the return passes.
    retorno.qtdEtiquetas = 2;
    retorno.qtdPC = 2;
    QTest::newRow("return: label count and pieces that fit") << 20 << retorno << 0 << QString();
    // Product code X1 makes a query fail: the label fails, no message is expected and nothing
    // prints.
    TEtiqueta erro = base;
    erro.codigoProduto = QStringLiteral("X1");
    QTest::newRow("an error fails the label without a message") << 20 << erro << 0 << QString();
}

void TestLabelChecks::traceablePiecesRemaining() {
    QFETCH(int, item);
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(int, comparada);
    QFETCH(QString, restante);
    Exec({
        OrdemIniciada,
        // Deboning order 10 (line 1, 'D'), item 20 of product 100 (group 1): 1.5 pieces a head.
        QStringLiteral("UPDATE korva_pcp.item_tabela_pcp SET fator_rastreabilidade_desossa = "
                       "1.5"),
        // Raw materials: 500 of group 1, 501 of group 2, 502 of no group. The weighings of the
        // group's raw material (six of 500) and those of other products (one of 501, two of 502)
        // both count: 9 heads, 13.5 pieces; the weighing of order 11 does not.
        QStringLiteral("INSERT INTO korva_pcp.grupo_materia_prima VALUES (1, 1, 500)"),
        QStringLiteral("INSERT INTO korva_pcp.grupo_materia_prima VALUES (2, 2, 501)"),
        QStringLiteral("INSERT INTO korva_pcp.ordem_producao VALUES (30, 10)"),
        QStringLiteral("INSERT INTO korva_pcp.ordem_producao VALUES (31, 11)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (1, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (2, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (3, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (4, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (5, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (6, 30, 500, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (7, 30, 501, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (8, 30, 502, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (9, 30, 502, 1)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (10, 31, 500, 1)"),
        // Boxes of the product: 2 pieces in order 10, 50 in order 11.
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(1, 10, 20, 100, 2)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(2, 11, 20, 100, 50)"),
        // The group's other products: 101 at 4 pieces a head (9 pieces, 2.25 heads; a box of
        // an item of another product does not count), 103 with factor 0 (1 piece, 1 head):
        // 3.25 heads, 4.875 pieces of 100, rounded to 4.88.
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo) VALUES (101, 1002, 'MAMINHA', 1)"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo) VALUES (103, 1003, 'FRALDA', 1)"),
        QStringLiteral("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                       "id_tabela_pcp, sequencial_produto, fator_rastreabilidade_desossa) "
                       "VALUES (21, 10, 101, 4)"),
        QStringLiteral("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                       "id_tabela_pcp, sequencial_produto, fator_rastreabilidade_desossa) "
                       "VALUES (23, 10, 103, 0)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(3, 10, 21, 101, 6)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(4, 10, 21, 101, 3)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(5, 10, 20, 101, 100)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) VALUES "
                       "(6, 10, 23, 103, 1)"),
        // Composition: 100 is made of group 3 (products 300 with 2 pieces and 301 with 1: the
        // larger, 2, counts); product 400 is made of group 1 (1 piece).
        QStringLiteral("INSERT INTO korva_pcp.familia_composicao_produto VALUES (1, 100, 3)"),
        QStringLiteral("INSERT INTO korva_pcp.familia_composicao_produto VALUES (2, 400, 1)"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo) VALUES (300, 3000, 'KIT A', 3)"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo) VALUES (301, 3010, 'KIT B', 3)"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, id_grupo) VALUES (400, 4000, 'KIT C', 5)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "sequencial_produto, quantidade) VALUES (7, 10, 300, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "sequencial_produto, quantidade) VALUES (8, 10, 300, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "sequencial_produto, quantidade) VALUES (9, 10, 301, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "sequencial_produto, quantidade) VALUES (10, 10, 400, 1)"),
        // So 13.5 - (2 + 4.88 + 3) = 3.62 pieces remain for item 20.

        // Slaughter order 12 (line 2, 'M') of yesterday: item 22 sold to destination 50
        // (model N: EX and NR count), item 24 without a sales order (domestic destination 51,
        // model S: EX only; 52 is not domestic), one piece a head.
        QStringLiteral("INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                       "descricao, tipo_processo) VALUES (2, 1, 'ABATE', 'M')"),
        QStringLiteral("INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                       "id_linha_producao, data_programacao) VALUES (12, 1, 2, trunc(sysdate) "
                       "- 1)"),
        QStringLiteral("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                       "id_tabela_pcp, sequencial_produto, fator_rastreabilidade_desossa, "
                       "id_ordem_venda) VALUES (22, 12, 100, 1, 40)"),
        QStringLiteral("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                       "id_tabela_pcp, sequencial_produto, fator_rastreabilidade_desossa) "
                       "VALUES (24, 12, 100, 1)"),
        QStringLiteral("INSERT INTO korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) "
                       "VALUES (40, 50)"),
        QStringLiteral("INSERT INTO korva_pec.destino_abate (id_destino_abate, mercado_interno, "
                       "tipo_destino, modelo_rastreabilidade) VALUES (50, 0, 'E', 'N')"),
        QStringLiteral("INSERT INTO korva_pec.destino_abate (id_destino_abate, mercado_interno, "
                       "tipo_destino, modelo_rastreabilidade) VALUES (51, 1, 'D', 'S')"),
        QStringLiteral("INSERT INTO korva_pec.destino_abate (id_destino_abate, mercado_interno, "
                       "tipo_destino, modelo_rastreabilidade) VALUES (52, 0, 'D', 'N')"),
        QStringLiteral("INSERT INTO korva_pec.ordem_compra_gado VALUES (60, 1, trunc(sysdate) - "
                       "1)"),
        QStringLiteral("INSERT INTO korva_pec.ordem_compra_gado VALUES (61, 1, trunc(sysdate) - "
                       "2)"),
        QStringLiteral("INSERT INTO korva_pec.ordem_compra_gado VALUES (62, 2, trunc(sysdate) - "
                       "1)"),
        QStringLiteral("INSERT INTO korva_pec.lote_abate VALUES (70, 60)"),
        QStringLiteral("INSERT INTO korva_pec.lote_abate VALUES (71, 61)"),
        QStringLiteral("INSERT INTO korva_pec.lote_abate VALUES (72, 62)"),
    });
    // Carcasses: lot, item, classification. Counted: 1 and 2 for item 22, 5 for item 24.
    const QList<std::tuple<int, int, int, const char*>> carcacas = {
        {1, 70, 22, "EX"}, {2, 70, 22, "NR"}, {3, 70, 22, "XX"}, {4, 71, 22, "EX"},
        {5, 70, 24, "EX"}, {6, 70, 24, "NR"}, {7, 70, 21, "EX"}, {8, 72, 22, "EX"},
    };
    // Each carcass gets a weighing row of 250 and a slaughter record of the same id in company 1.
    // For item 22 (model N) carcass 1 (EX) and 2 (NR) count; 3 (XX) does not; 4's lot 71 leads to
    // purchase 61 of two days ago and 8's lot 72 to purchase 62, whose second value is 2: neither
    // counts. For item 24 (model S) only 5 (EX) counts, not 6 (NR). Carcass 7 is item 21's.
    for (const auto& [id, lote, itemAbate, classificacao] : carcacas) {
        PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_pec.carcaca_pesagem VALUES (:ID, "
                                           "250)"),
                            {{QStringLiteral("ID"), id}});
        PlantDatabase::Exec(QStringLiteral("INSERT INTO korva_pec.registro_abate "
                                           "(id_registro_abate, codigo_empresa, id_lote_abate, "
                                           "id_carcaca_pesagem, id_item_tabela_pcp, "
                                           "resultado_classificacao) VALUES (:ID, 1, :LOTE, :ID, "
                                           ":ITEM, :CLASSE)"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("LOTE"), lote},
                             {QStringLiteral("ITEM"), itemAbate},
                             {QStringLiteral("CLASSE"), QString::fromLatin1(classificacao)}});
    }
    // The request follows the row's item.
    etiqueta.idItemTabelaPcp = item;
    // Items 22 and 24 belong to slaughter order 12; every other, item 99 included, goes to order
    // 10.
    etiqueta.idTabelaPcp = item == 22 || item == 24 ? 12 : 10;
    Executa(etiqueta);
    Mensagens esperadas;
    // Example: the first row expects "(999)" and "(3,62)", at font 18.
    if (!restante.isEmpty()) {
        esperadas.append({QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                              QStringLiteral("Quantidade de Peças informada (%1) ultrapassou a "
                                             "quantidade restante possível(%2) em Relação a "
                                             "Matéria Prima que Entrou na Produção!")
                                  .arg(comparada)
                                  .arg(restante),
                          18});
    }
    QCOMPARE(dialogs.Lidas(), esperadas);
    // The X1 row fails without a message, so its port file must be empty too.
    const bool falhaSemMensagem = etiqueta.codigoProduto == QLatin1String("X1");
    QCOMPARE(Impresso().isEmpty(), !esperadas.isEmpty() || falhaSemMensagem);
}

// Per row: the unit of product 700, the reception item's ignore flag, the request and whether the
// balance message is expected.
void TestLabelChecks::tracedOriginBalance_data() {
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<int>("ignorar");
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<bool>("falha");
    // Received 100.25 + 20 kg, produced 30 kg: 90.25 kg left.
    TEtiqueta base = Pedido();
    // Trace 70 is reception item 70 of reception 80, product 700.
    base.idRastreioOrigem = 70;
    // 91 kg, above the 90.25 kg left.
    base.pesoLiquido = 91;
    TEtiqueta cabe = base;
    // Exactly the balance passes.
    cabe.pesoLiquido = 90.25;
    TEtiqueta retorno = base;
    // A return is measured by its return weight: 95 kg exceeds 90.25 kg although the label weighs
    // 1.
    retorno.etiquetaRetornoMateriaPrima = true;
    retorno.pesoLiquido = 1;
    retorno.pesoRetornoMateriaPrima = 95;
    // Return weight 10 fits; the label's 95 kg is not compared.
    TEtiqueta retornoCabe = retorno;
    retornoCabe.pesoLiquido = 95;
    retornoCabe.pesoRetornoMateriaPrima = 10;
    QTest::newRow("KG: a label beyond the balance") << "KG" << 0 << base << true;
    // The lower-case unit is still checked.
    QTest::newRow("kg in lower case") << "kg" << 0 << base << true;
    // A unit other than kg skips the check.
    QTest::newRow("UN: not checked") << "UN" << 0 << base << false;
    QTest::newRow("a label that takes the balance") << "KG" << 0 << cabe << false;
    QTest::newRow("return: its weight beyond the balance") << "KG" << 0 << retorno << true;
    QTest::newRow("return within the balance, though the label weighs more")
        << "KG" << 0 << retornoCabe << false;
    // With the reception ignored the balance is not checked.
    QTest::newRow("ignored reception: nothing to compare") << "KG" << 1 << base << false;
}

// Received counts lots with a reception item: 100.25 + 20 = 120.25 kg. Produced counts lots of an
// order that are not lot returns: 30 kg. Lot 4 (neither) and lot 5 (a lot return) are left out and
// lot 6 belongs to trace 71, so 120.25 - 30 = 90.25 kg remain.
void TestLabelChecks::tracedOriginBalance() {
    QFETCH(QString, unidade);
    QFETCH(int, ignorar);
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(bool, falha);
    Exec({
        OrdemIniciada,
        QStringLiteral("INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, "
                       "data_recepcao, tipo_certificado) VALUES (80, "
                       "to_date('15/03/2024 14:30', 'DD/MM/YYYY HH24:MI'), 'GTA')"),
        QStringLiteral("INSERT INTO korva_pcp.recepcao_item_rastreado "
                       "(id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto, "
                       "ignorar_recepcao) VALUES (70, 80, 700, %1)")
            .arg(ignorar),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, codigo_unidade_medida) VALUES (700, 7000, 'DIANTEIRO', '%1')")
            .arg(unidade),
        // Received (a reception item), produced (an order, not a return of a lot), neither.
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso, id_item_recepcao_produto) VALUES "
                       "(1, 70, 100.25, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso, id_item_recepcao_produto) VALUES "
                       "(2, 70, 20, 2)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso, id_tabela_pcp) VALUES (3, 70, 30, 10)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso) VALUES (4, 70, 5)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso, id_tabela_pcp, id_item_lote_devolucao) VALUES "
                       "(5, 70, 7, 10, 1)"),
        QStringLiteral("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, "
                       "id_rastreio_origem, peso, id_item_recepcao_produto) VALUES "
                       "(6, 71, 500, 3)"),
    });
    Executa(etiqueta);
    // Received and produced with two decimals and a comma, the reception's id and date, and the
    // trace id.
    const Mensagens esperadas =
        falha ? Mensagens{{QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade "
                                          "recepcionada: 120,25 Kg, Quantidade Produzida 30,00 "
                                          "Kg. Ordem de Recebimento 80 de 15/03/2024 ID. "
                                          "Rastreio: 70"),
                           18}}
              : Mensagens{};
    QCOMPARE(dialogs.Lidas(), esperadas);
    QCOMPARE(Impresso().isEmpty(), falha);
}

// Per row: the return request and the messages expected.
void TestLabelChecks::returnBalance_data() {
    QTest::addColumn<TEtiqueta>("etiqueta");
    QTest::addColumn<Mensagens>("esperadas");
    // The largest balance of order 10's production orders is 10 kg.
    TEtiqueta base = Pedido();
    base.etiquetaRetornoMateriaPrima = true;
    // A return request with the given return weight.
    auto retorno = [&](double peso) {
        TEtiqueta e = base;
        e.pesoRetornoMateriaPrima = peso;
        return e;
    };
    // The shortfall in kg with three decimals, a decimal comma and dot thousands separator, at
    // font 25.
    auto semSaldo = [](const QString& falta) {
        return Mensagem{QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. "
                                       "Para esta operação é necessário que exista ao menos ") +
                            falta + QStringLiteral("Kg lançados na Entrada da Produção !"),
                        25};
    };
    // Equal to the balance of 10 passes.
    QTest::newRow("the whole balance") << retorno(10) << Mensagens{};
    // 12 - 10 = 2 short.
    QTest::newRow("beyond the balance") << retorno(12) << Mensagens{semSaldo("2,000")};
    // 1234.5 - 10 = 1224.5, shown as "1.224,500".
    QTest::newRow("thousands") << retorno(1234.5) << Mensagens{semSaldo("1.224,500")};
    // Item 99 with traceability on: nothing remains and, as a return, its single label is
    // compared; after that failure the balance is checked anyway and adds its own message.
    TEtiqueta semRastreio = retorno(12);
    semRastreio.validaPcPrdRastreabilidade = true;
    semRastreio.idItemTabelaPcp = 99;
    QTest::newRow("after a failure the balance is still checked")
        << semRastreio
        << Mensagens{{QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                          QStringLiteral("Quantidade de Peças informada (1) ultrapassou a "
                                         "quantidade restante possível(0) em Relação a Matéria "
                                         "Prima que Entrou na Produção!"),
                      18},
                     semSaldo("2,000")};
}

void TestLabelChecks::returnBalance() {
    QFETCH(TEtiqueta, etiqueta);
    QFETCH(Mensagens, esperadas);
    Exec({
        OrdemIniciada,
        QStringLiteral("INSERT INTO korva_pcp.parametros (codigo_empresa) VALUES (1)"),
        // Product 100 returns as DIANT or TRAS in company 1; COSTELA only in company 2; PONTA
        // is another product's.
        QStringLiteral("INSERT INTO korva_pcp.parametros_produto_retorno VALUES (1, 1, 100, "
                       "'DIANT')"),
        QStringLiteral("INSERT INTO korva_pcp.parametros_produto_retorno VALUES (2, 1, 100, "
                       "'TRAS')"),
        QStringLiteral("INSERT INTO korva_pcp.parametros_produto_retorno VALUES (3, 2, 100, "
                       "'COSTELA')"),
        QStringLiteral("INSERT INTO korva_pcp.parametros_produto_retorno VALUES (4, 1, 101, "
                       "'PONTA')"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, tipo_peca) VALUES (600, 6000, 'DIANTEIRO', 'DIANT')"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, tipo_peca) VALUES (601, 6010, 'TRASEIRO', 'TRAS')"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, tipo_peca) VALUES (602, 6020, 'COSTELA', 'COSTELA')"),
        QStringLiteral("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
                       "descricao, tipo_peca) VALUES (603, 6030, 'PONTA', 'PONTA')"),
        // Production order 30: 14.5 kg in, 4.5 kg returned (10 left); 31: 6 kg in, nothing
        // returned; 32 belongs to order 11.
        QStringLiteral("INSERT INTO korva_pcp.ordem_producao VALUES (30, 10)"),
        QStringLiteral("INSERT INTO korva_pcp.ordem_producao VALUES (31, 10)"),
        QStringLiteral("INSERT INTO korva_pcp.ordem_producao VALUES (32, 11)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (1, 30, 600, 10.5)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (2, 30, 601, 4)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (3, 30, 602, 100)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (4, 30, 603, 100)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (5, 31, 600, 6)"),
        QStringLiteral("INSERT INTO korva_pec.pesagem_desossa VALUES (6, 32, 600, 500)"),
        QStringLiteral("INSERT INTO korva_pec.entrada_desossa_retorno VALUES (1, 30, 3)"),
        QStringLiteral("INSERT INTO korva_pec.entrada_desossa_retorno VALUES (2, 30, 1.5)"),
    });
    // retorno(12) fails although orders 30 and 31 together hold 16 kg, so the request is compared
    // with the largest single balance, not the sum.
    Executa(etiqueta);
    QCOMPARE(dialogs.Lidas(), esperadas);
    // A return with any message prints nothing; a passing one prints its label.
    QCOMPARE(Impresso().isEmpty(), !esperadas.isEmpty());
}

QTEST_MAIN(TestLabelChecks)
#include "test_label_checks.moc"
