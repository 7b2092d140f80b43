// Renders the production console offscreen on a demo plant with a day of readings of several
// error codes, stopped (at its designed size, at its minimum size and at 1920 x 1080) and
// running, and prints the error-code table to a PDF, into the folder given as the first
// argument.

#include "common/exception_guard.h"
#include "console/production_console.h"
#include "db/database.h"
#include "db/engine/plant.h"
#include "db/query.h"
#include "report/query_data_source.h"
#include "schema/plant_schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

// Runs one statement through a fresh db::Query and binds each map entry to the parameter of the
// same name before executing it. A QVariant with no value binds a SQL null, and the readings below
// rely on that for their missing pre-labels and boxes.
void executa(const QString& sql, const QVariantMap& parametros = {}) {
    db::Query q;
    q.SetSQL(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.ParamByName(it.key()).SetValue(it.value());
    q.ExecSQL();
}

// Readings of line 1 through the morning: registered boxes and refused readings.
void leiturasDoDia() {
    // One scanner reading. A preEtiqueta of 0 stands for no pre-label and is bound as null. When
    // caixa is true, a box row with peso is written before the log row. The refused readings carry
    // only their error message.
    const struct {
        int preEtiqueta;
        bool caixa;
        double peso;
        const char* mensagem;
    } leituras[] = {
        {100001, true, 19.87, "Gerado Lote Entrada"},
        {100002, true, 21.02, "Gerado Lote Entrada"},
        {100092, false, 0, "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"},
        {100003, false, 0, "ERROR_0008: Peso abaixo do permitido"},
        {100003, true, 18.44, "Gerado Lote Entrada"},
        {0, false, 0, "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"},
        {100004, true, 20.15, "Gerado Lote Entrada"},
        {100090, false, 0, "ERROR_0018: Coleta de amostra não realizada!"},
        {100005, false, 0, "ERROR_0013: Quantidade de OP acima do permitido"},
        {100092, false, 0, "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"},
        {100006, true, 22.61, "Gerado Lote Entrada"},
        {0, false, 0, "ERROR_0001: Não leitura de pré-etiqueta na balança"},
    };
    // Incremented before use, so the twelve readings get ids 1001 to 1012. The same id is used as
    // both the box id and the log id, which ties each box row to its own log row through
    // id_lote_entrada.
    int id = 1000;
    for (const auto& l : leituras) {
        ++id;
        // Box number: id 1001 padded to eight digits gives "00001001", and the literal "001" after
        // the placeholder makes "00001001001".
        if (l.caixa)
            executa(QStringLiteral(
                        "insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                        "data_producao, sequencial_produto, peso, quantidade, tara_total, "
                        "id_tabela_pcp, id_item_tabela_pcp, id_linha_producao) values "
                        "(:id, :numero, trunc(sysdate), 1001, :peso, 12, 0.8, 5001, 6001, 1)"),
                    {{"id", id},
                     {"numero", QStringLiteral("%1001").arg(id, 8, 10, QLatin1Char('0'))},
                     {"peso", l.peso}});
        // data_criacao is counted in days. 7/24 is 07:00 and n/96 adds n quarter-hours, so reading
        // 1001 lands at 07:15 and 1012 at 10:00, in the order of the array.
        executa(QStringLiteral("insert into korva_pcp.producao_automatica (id_producao_automatica, "
                               "id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_criacao, "
                               "mensagem_erro, id_tabela_pcp) values (:id, 1, :pre, :caixa, "
                               "trunc(sysdate) + 7 / 24 + :n / 96, :msg, 5001)"),
                {{"id", id},
                 {"pre", l.preEtiqueta ? QVariant(l.preEtiqueta) : QVariant()},
                 {"caixa", l.caixa ? QVariant(id) : QVariant()},
                 {"n", id - 1000},
                 {"msg", QString::fromUtf8(l.mensagem)}});
    }
}

// Saves a grab of the widget (QPixmap::save picks the format from the suffix) and reports the
// result on stdout, so a failed write is visible in the log as well as in the return value.
bool grava(QWidget* w, const QString& arquivo) {
    const bool ok = w->grab().save(arquivo);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(arquivo));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication and before any query runs, so every later read of ClientName sees
    // the same station name that the parameter tests use.
    qputenv("ClientName", "DEMO-ESTACAO");
    QApplication app(argc, argv);
    // With no argument, the images go to the working directory. mkpath also creates any missing
    // parent folders.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(pasta);
    int falhas = 0;
    // falhas is captured by reference, so any error reported while the console is being driven
    // makes the exit status 1 at the end of main, even when every file was written.
    setExceptionHandler([&falhas](QObject*, const QString& m) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(m));
        ++falhas;
    });

    QTemporaryDir dir;
    sqlite3* handle = db::engine::openPlantFile(dir.filePath(QStringLiteral("plant.db")),
                                                QStringLiteral("KORVA"), true);
    // The schema has to exist before the demo plant is loaded into its tables.
    db::engine::createPlantSchema(*db::engine::Session::of(handle));
    db::engine::loadDemoPlant(*db::engine::Session::of(handle));
    int resultado = 0;
    {
        // This scope ends the database object and the console before the plant handle is closed at
        // the end of main.
        db::Database base(QStringLiteral("Data_Base"));
        base.AdoptHandle(handle);
        // Called after AdoptHandle, so its queries reach the plant through Data_Base.
        leiturasDoDia();

        auto* console = new TF_ProducaoAutomatizada;
        console->show();
        // A window that was never exposed is only reported. The captures still run.
        if (!QTest::qWaitForWindowExposed(console))
            std::fprintf(stderr, "console not exposed\n");
        // The window at its designed size rather than the offscreen screen's.
        console->setWindowState(Qt::WindowNoState);
        console->resize(1137, 568);
        // findText returns -1 when the line is missing, which leaves the combo with no selection.
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run what a
        // user's pick would run.
        const int linha =
            console->DBLookupComboBox1->findText(QStringLiteral("LINHA 01 - TORFRESMA"));
        console->DBLookupComboBox1->setCurrentIndex(linha);
        emit console->DBLookupComboBox1->activated(linha);
        console->btnatualizarClick();
        // Gives the event loop time to lay out and paint the refreshed grid before the grab.
        QTest::qWait(50);
        if (!grava(console, pasta + QStringLiteral("/console_parado.png")))
            resultado = 1;

        // The header at the console's smallest size and on a large screen.
        const struct {
            QSize tamanho;
            const char* arquivo;
        } tamanhos[] = {{console->minimumSize(), "/console_minimo.png"},
                        {QSize(1920, 1080), "/console_1920x1080.png"}};
        for (const auto& t : tamanhos) {
            console->resize(t.tamanho);
            QTest::qWait(50);
            // Prints the size actually reached, since resize is clamped to the widget's minimum
            // and maximum sizes.
            std::printf("%dx%d: ", console->width(), console->height());
            if (!grava(console, pasta + QLatin1String(t.arquivo)))
                resultado = 1;
        }

        console->btnInicioClick();
        // Starting the console is followed by a reset of state and size, so the running capture
        // has the same 1137 x 568 frame as the stopped one.
        console->setWindowState(Qt::WindowNoState);
        console->resize(1137, 568);
        QTest::qWait(50);
        if (!grava(console, pasta + QStringLiteral("/console_executando.png")))
            resultado = 1;

        // Closing and reopening re-runs the query, so the report reads the error table from its
        // first row.
        console->Q_ListError.Close();
        console->Q_ListError.Open();
        console->ppRListError.setDataSource(
            std::make_shared<report::QueryDataSource>(console->Q_ListError));
        const QString pdf = pasta + QStringLiteral("/tabela_erros.pdf");
        const bool ok = console->ppRListError.exportPdf(pdf);
        std::printf("%s %s (%d pages)\n", ok ? "wrote" : "FAILED", qPrintable(pdf),
                    console->ppRListError.pageCount());
        if (!ok)
            resultado = 1;
        delete console;
    }
    db::engine::closePlantFile(handle);
    // The exit status is 1 when any capture or the PDF failed, or when the exception handler was
    // called at least once.
    return resultado || falhas ? 1 : 0;
}
