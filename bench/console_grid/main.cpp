// The console's grid refresh for a day of 10,000 readings against running the grid's statement
// alone. The refresh is what the operator's button (or the acquisition thread's queued call)
// does: close, bind and open the readings statement, reset the grid's model and paint the rows
// the window shows. Target: the refresh costs at most twice the bare statement.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/console_grid/bench_console_grid

#include "common/exception_guard.h"
#include "console/console_statements.h"
#include "console/production_console.h"
#include "console/readings_grid_model.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/query.h"
#include "db/transaction.h"
#include "demo_plant.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each of the 10,000 readings writes one log row, so the console's day holds 10,000 readings; the
// row-count check in main expects at least two thirds of them.
constexpr int kLeituras = 10000;
// An odd count, so mediana's v[size / 2] picks the true middle: index 7 of 15.
constexpr int kRepeticoes = 15;

// A day of readings on lines 1 to 4: every third without a pre-label (errors of the line),
// half of the others with their registered box, messages of several error codes.
void diaDeLeituras(db::Database& base) {
    // Index 0 goes with readings that have a registered box; the others are picked by i % 4 as
    // mensagens[1 + i % 4].
    const char* const mensagens[] = {
        "Gerado Lote Entrada",
        "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
        "ERROR_0008: Peso abaixo do permitido", "ERROR_0013: Quantidade de OP acima do permitido",
        "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"};
    // All rows of the day are committed together by the Commit after the loop.
    db::Transaction t(base);
    db::Query pre, caixa, log;
    pre.SetSQL(QStringLiteral(
        "insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
        "sequencial_produto, "
        "peso_liquido, data_criacao) values (:id, :linha, 1001, 19.5, trunc(sysdate))"));
    caixa.SetSQL(QStringLiteral(
        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "peso, quantidade, tara_total, id_tabela_pcp) values (:id, :numero, 1001, :peso, 12, 0.8, "
        "5001)"));
    log.SetSQL(QStringLiteral(
        "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
        "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro, id_tabela_pcp) values "
        "(:id, "
        ":linha, :pre, :caixa, trunc(sysdate) + :segundo / 86400, :msg, 5001)"));
    for (int i = 0; i < kLeituras; ++i) {
        const int id = 300000 + i;
        const int linha = 1 + i % 4;
        const bool comPreEtiqueta = i % 3 != 0;
        const bool comCaixa = comPreEtiqueta && i % 2 == 0;
        if (comPreEtiqueta) {
            pre.ParamByName(QStringLiteral("id")).SetAsFloat(id);
            pre.ParamByName(QStringLiteral("linha")).SetAsFloat(linha);
            pre.ExecSQL();
        }
        if (comCaixa) {
            caixa.ParamByName(QStringLiteral("id")).SetAsFloat(id);
            caixa.ParamByName(QStringLiteral("numero"))
                .SetAsString(QStringLiteral("%1").arg(id, 11, 10, QLatin1Char('0')));
            // Weights cycle from 18.0 to 22.9 kg every 50 readings, e.g. i = 37 gives 21.7.
            caixa.ParamByName(QStringLiteral("peso")).SetAsFloat(18 + (i % 50) / 10.0);
            caixa.ExecSQL();
        }
        log.ParamByName(QStringLiteral("id")).SetAsFloat(id);
        log.ParamByName(QStringLiteral("linha")).SetAsFloat(linha);
        // A null QVariant with a Float type binds NULL, so readings without a pre-label or box log
        // no reference to one.
        log.ParamByName(QStringLiteral("pre"))
            .SetValue(db::FieldType::Float, comPreEtiqueta ? QVariant(id) : QVariant());
        log.ParamByName(QStringLiteral("caixa"))
            .SetValue(db::FieldType::Float, comCaixa ? QVariant(id) : QVariant());
        // The SQL divides by 86400, placing reading i at i * 8 seconds after midnight; the last,
        // 9999 * 8 = 79,992 s, still falls within today.
        log.ParamByName(QStringLiteral("segundo")).SetAsFloat(i * 8);
        log.ParamByName(QStringLiteral("msg"))
            .SetAsString(QString::fromUtf8(comCaixa ? mensagens[0] : mensagens[1 + i % 4]));
        log.ExecSQL();
    }
    t.Commit();
}

// The vector is taken by value, so sorting it leaves the caller's samples in measurement order.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the console is drawn offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ClientName", "DEMO-ESTACAO");
    QApplication app(argc, argv);
    // Any error reported through the handler ends the run with status 1, so no timing is printed
    // from a failed refresh.
    setExceptionHandler([](QObject*, const QString& m) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(m));
        std::exit(1);
    });
    PlantaDemo planta;
    db::Database base(QStringLiteral("Data_Base"));
    base.AdoptHandle(planta.Handle());
    diaDeLeituras(base);

    auto* console = new TF_ProducaoAutomatizada;
    console->show();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as an operator's
    // pick would; processEvents then lets the console handle it before timing.
    const int todas = console->DBLookupComboBox1->findText(QStringLiteral("TODAS"));
    console->DBLookupComboBox1->setCurrentIndex(todas);
    emit console->DBLookupComboBox1->activated(todas);
    QApplication::processEvents();

    // The bare statement binds the date shown in the console, so both sides read the same day.
    const double hoje = db::toDateTimeNumber(console->cxDateEdit1->date());
    db::Query bare;
    // The bare query is prepared from the console's own MainTable statement, so both sides run
    // identical SQL.
    PreparaConsulta(bare, *InstrucaoDoConsole(QStringLiteral("MainTable")));

    std::vector<double> tempoBare, tempoGrade;
    int linhas = 0;
    for (int r = 0; r < kRepeticoes; ++r) {
        QElapsedTimer t;
        t.start();
        // Closing before rebinding makes every repetition re-execute the statement rather than
        // reuse an open result.
        bare.Close();
        bare.ParamByName(QStringLiteral("data_criacao")).SetAsDate(hoje);
        bare.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(0);
        bare.Open();
        tempoBare.push_back(t.nsecsElapsed() / 1e6);
        linhas = bare.RecordCount();

        t.restart();
        console->btnatualizarClick();
        // repaint paints synchronously, so the cost of drawing the visible rows falls inside the
        // timed span.
        console->cxGrid1->viewport()->repaint();
        tempoGrade.push_back(t.nsecsElapsed() / 1e6);
    }
    // The grid must show exactly the rows the statement returned, and at least 6,666, two thirds
    // of the day.
    if (console->DS_MainTable->rowCount() != linhas || linhas < kLeituras * 2 / 3) {
        std::fprintf(stderr, "unexpected row count %d / %d\n", console->DS_MainTable->rowCount(),
                     linhas);
        return 1;
    }
    // Medians damp outliers; the target holds when the refresh median is at most twice the
    // statement median.
    const double b = mediana(tempoBare), g = mediana(tempoGrade);
    std::printf("readings of the day (all lines): %d rows\n", linhas);
    std::printf("MainTable statement alone: %.1f ms (median of %d)\n", b, kRepeticoes);
    std::printf("grid refresh (statement + model reset + paint): %.1f ms (median of %d)\n", g,
                kRepeticoes);
    std::printf("ratio refresh / statement: %.2f (target <= 2.00) %s\n", g / b,
                g <= 2 * b ? "OK" : "ABOVE TARGET");
    delete console;
    return 0;
}
