/*
 * Drives the production console window with QtTest, as an operator would on a demonstration plant
 * database. initTestCase sets the workstation name in the environment and sends every message
 * caught by the exception guard into erros_. init builds a new PlantDatabase and clears the
 * reading-thread factory hook. Each test opens a console through Abre, chooses lines, presses F10
 * or clicks, and checks widgets, data sets and the globals F_ProducaoAutomatizada and
 * ThreadLeitura. cleanup deletes the console, expects the global pointer cleared, drops the
 * database and fails the test if any caught error is still recorded.
 */
#include "common/exception_guard.h"
#include "console/production_console.h"
#include "console/readings_grid_model.h"
#include "db/datetime.h"
#include "dialogs/preview.h"
#include "peripherals/packet_splitter.h"
#include "plant_database.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The console window offscreen on a demo plant, workstation DEMO-ESTACAO.
class TestProductionConsole : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests, so the variable is set before any console is built; aoExibir
    // expects this name in the station field.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot adds rows that QtTest feeds to the slot of the same name, running that test
    // once per row.
    void aoExibir_data();
    void aoExibir();
    void tamanhoDoConsole_data();
    void tamanhoDoConsole();
    void cabecalhoInteiro_data();
    void cabecalhoInteiro();
    void painelInicio_data();
    void painelInicio();
    void iniciarEPararComF10();
    void construcaoDaLeituraAbandonada();
    void temporizadorReiniciaExecucao();
    void statusVermelhoSoParado_data();
    void statusVermelhoSoParado();
    void corDaMensagem_data();
    void corDaMensagem();
    void gradeDoDia();
    void usuarioSemLinhaVeSoTodas();
    void tabelaDeErrosCarregaLogoUmaVez();
    void monitoragemDeOutraThread();
    void portaAberta();
    void portaSemRespostaEsgotaTempo();
    void recepcaoGuardaTextoEAcordaQuemEspera();
    void fecharDestroiConsole();

private:
    // A console shown on the plant, after its show step.
    TF_ProducaoAutomatizada* Abre();
    // Chooses the line of that description as the operator does.
    static void EscolheLinha(TF_ProducaoAutomatizada* c, const QString& descricao);
    // Inserts one reading-log row for the given line and pre-label, timed today plus id/100000 of
    // a day; an empty message is stored as null.
    static void Log(int id, int linha, const QVariant& preEtiqueta, const QString& mensagem);
    // The width a line edit has for its text: inside its frame, text margins and the 2 pixels it
    // keeps on each side.
    static int LarguraUtilDoTexto(const QLineEdit* edit);

    // Built anew in init and released in cleanup only after the console is deleted.
    std::unique_ptr<PlantDatabase> plant_;
    // A QPointer turns null when the console deletes itself, as in fecharDestroiConsole, so
    // cleanup's delete then does nothing.
    QPointer<TF_ProducaoAutomatizada> console_;
    // Tests that expect an error must clear this themselves, or cleanup fails.
    QStringList erros_;
};

void TestProductionConsole::initTestCase() {
    qputenv("ClientName", "DEMO-ESTACAO");
    // The handler captures this, so messages from any console in any test land in the same list.
    setExceptionHandler([this](QObject*, const QString& m) { erros_ << m; });
}

void TestProductionConsole::init() {
    erros_.clear();
    plant_ = std::make_unique<PlantDatabase>();
    // A test may leave a factory lambda here; clearing it makes starts fall back to the console's
    // own behaviour.
    TF_ProducaoAutomatizada::CriaThreadLeitura = nullptr;
}

void TestProductionConsole::cleanup() {
    // Deletion comes first: the global pointer is expected to be cleared by the console's
    // destruction, before the database it used goes away.
    delete console_;
    QCOMPARE(F_ProducaoAutomatizada, nullptr);
    plant_.reset();
    // The factory of construcaoDaLeituraAbandonada captures locals by reference, so it must not
    // outlive its test.
    TF_ProducaoAutomatizada::CriaThreadLeitura = nullptr;
    QCOMPARE(erros_, QStringList());
}

// The console is created on the heap and kept in console_ so cleanup can delete it.
TF_ProducaoAutomatizada* TestProductionConsole::Abre() {
    console_ = new TF_ProducaoAutomatizada;
    console_->show();
    // Only a warning: offscreen exposure may not be reported, and the tests go on.
    if (!QTest::qWaitForWindowExposed(console_))
        qWarning("console not exposed");
    return console_;
}

// A QVERIFY2 failure here returns from this helper only; QtTest still marks the test failed.
void TestProductionConsole::EscolheLinha(TF_ProducaoAutomatizada* c, const QString& descricao) {
    const int i = c->DBLookupComboBox1->findText(descricao);
    QVERIFY2(i >= 0, qPrintable(descricao));
    c->DBLookupComboBox1->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so it
    // is emitted by hand to reach the console's handler.
    emit c->DBLookupComboBox1->activated(i);
}

void TestProductionConsole::Log(int id, int linha, const QVariant& preEtiqueta,
                                const QString& mensagem) {
    // trunc(sysdate) plus a day fraction gives a time today: id 910 adds 0.0091 day, about 786
    // seconds, roughly 00:13:06, so a higher id is a later time on the same day.
    PlantDatabase::Exec(QStringLiteral("insert into korva_pcp.producao_automatica "
                                       "(id_producao_automatica, id_linha_producao, "
                                       "id_pre_etiqueta, data_criacao, mensagem_erro) values (:id, "
                                       ":linha, :pre, trunc(sysdate) + :id / 100000, :msg)"),
                        {{"id", id},
                         {"linha", linha},
                         {"pre", preEtiqueta},
                         {"msg", mensagem.isEmpty() ? QVariant() : QVariant(mensagem)}});
}

void TestProductionConsole::aoExibir_data() {
    QTest::addColumn<QString>("primeiraLinha");
    QTest::addColumn<QString>("titulo");
    // The caption follows the supplier of the first line of the list.
    QTest::newRow("Torfresma") << ""
                               << "Produção Automática - Conexão Balança/Leitor Serial";
    QTest::newRow("Asuan") << "A LINHA ASUAN"
                           << "Produção Automática - Asuan";
}

void TestProductionConsole::aoExibir() {
    QFETCH(QString, primeiraLinha);
    QFETCH(QString, titulo);
    // The empty row leaves the line descriptions as they are in the database.
    if (!primeiraLinha.isEmpty())
        PlantDatabase::Exec(QStringLiteral("update korva_pcp.linha_producao set descricao = :d "
                                           "where id_linha_producao = 3"),
                            {{"d", primeiraLinha}});
    TF_ProducaoAutomatizada* c = Abre();
    QCOMPARE(F_ProducaoAutomatizada, c);
    QCOMPARE(c->windowTitle(), titulo);
    // Opens maximised, with close and maximise buttons but no minimise button.
    QVERIFY(c->windowState() & Qt::WindowMaximized);
    QVERIFY(c->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(c->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(c->windowFlags() & Qt::WindowMinimizeButtonHint));

    // Five entries, none chosen yet: the start panel waits for a line.
    QCOMPARE(c->DBLookupComboBox1->count(), 5);
    QCOMPARE(c->DBLookupComboBox1->currentText(), QString());
    QCOMPARE(c->cxDateEdit1->date(), db::fromDateTimeNumber(PlantDatabase::Hoje()).date());
    QCOMPARE(c->edtestacao->text(), QStringLiteral("DEMO-ESTACAO"));
    QCOMPARE(c->TextoEstacao(), QStringLiteral("DEMO-ESTACAO"));
    QVERIFY(!c->edtestacao->isEnabled());
    QCOMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
    QCOMPARE(c->edtprogresso->palette().color(QPalette::Text), QColor(Qt::black));
    // No line is chosen, so the start panel is disabled and grey.
    QVERIFY(!c->pnInicio->isEnabled());
    QCOMPARE(c->CorPainelInicio(), QColor(160, 160, 164));
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    QCOMPARE(c->codigoSIF.load(), 4321);
    QCOMPARE(c->codControleConexao, 10);
    QVERIFY(!c->TimerThread->isActive());
    // 1500000 ms is 25 minutes between restart ticks; the timer is idle until a start.
    QCOMPARE(c->TimerThread->interval(), 1500000);
    // The data sets the thread reads: the first line's processes and the station's scale.
    QCOMPARE(c->Q_Processo.RecordCount(), 1);
    QCOMPARE(c->Q_ParametrosProducao.RecordCount(), 1);
    QVERIFY(c->Q_ValidaTodasLinhasAplipack.Active());
    QVERIFY(c->Q_ValidaTodasLinhasTorfresma.Active());

    // Hidden as designed.
    for (QWidget* w :
         {static_cast<QWidget*>(c->Label7), static_cast<QWidget*>(c->Label8),
          static_cast<QWidget*>(c->cbReiniciaThread), static_cast<QWidget*>(c->cbMonitorar),
          static_cast<QWidget*>(c->pnlLog), static_cast<QWidget*>(c->mmMonitorar)})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(!c->cbReiniciaThread->isChecked());
    QVERIFY(!c->cbMonitorar->isChecked());
    QCOMPARE(c->Label4->text(), QStringLiteral("Legendas:"));
    QCOMPARE(c->pnERROR_9999->palette().color(QPalette::Window), QColor(255, 117, 117));
    QCOMPARE(c->pnERROR_0005->palette().color(QPalette::Window), QColor(255, 255, 128));
    QCOMPARE(c->btnatualizar->toolTip(), QStringLiteral("Atualiza Informações"));
    QCOMPARE(c->btnTabelaErros->toolTip(), QStringLiteral("Tabela de Erros PLC/ERP"));
}

// Builds a frame style option from the edit, with a frame width only when the edit has a frame,
// and asks the style for the contents rectangle. For example, a 150-pixel contents rectangle with
// no text margins leaves 146 pixels for text.
int TestProductionConsole::LarguraUtilDoTexto(const QLineEdit* edit) {
    QStyleOptionFrame opcao;
    opcao.initFrom(edit);
    opcao.rect = edit->rect();
    opcao.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, edit)
                          : 0;
    opcao.state |= QStyle::State_Sunken;
    const QRect conteudo =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, edit) -
        edit->textMargins();
    // Two pixels on each side, so four in all.
    return conteudo.width() - 2 * 2;
}

void TestProductionConsole::tamanhoDoConsole_data() {
    QTest::addColumn<QString>("estacao");
    // True only for a station name longer than the header can show at 760 pixels.
    QTest::addColumn<bool>("maisLargo"); // wider than the smallest width
    QTest::newRow("demonstração") << "DEMO-ESTACAO" << false;
    // Fifteen characters, the longest computer name.
    QTest::newRow("quinze letras") << "EMBALAGEM-LIN04" << false;
    // A name longer than the header has room for at the smallest width widens the console.
    QTest::newRow("nome longo") << "ESTACAO-DE-EMBALAGEM-AUTOMATICA-DA-LINHA-04" << true;
}

// The console opens at its designed size within the screen. At its smallest it fits an
// 800 x 600 screen with its frame and shows a dozen readings; it is never narrower than its
// header needs.
void TestProductionConsole::tamanhoDoConsole() {
    QFETCH(QString, estacao);
    QFETCH(bool, maisLargo);
    {
        // Built but never shown, then destroyed at the closing brace before the tested console
        // opens.
        TF_ProducaoAutomatizada antes;
        // The designed size is clipped to the screen: on an 800 x 600 available area it becomes
        // 800 x 568.
        QCOMPARE(antes.size(), QSize(1137, 568).boundedTo(antes.screen()->availableSize()));
    }
    TF_ProducaoAutomatizada* c = Abre();
    c->edtestacao->setText(estacao);
    // The layout gives the window the minimum size the header needs.
    QTRY_VERIFY(c->minimumWidth() >= c->Panel1->minimumSizeHint().width());
    if (maisLargo)
        QVERIFY2(c->minimumWidth() > 760, qPrintable(QString::number(c->minimumWidth())));
    else
        QCOMPARE(c->minimumWidth(), 760);
    // The grid must fit its header plus a dozen rows at the default row height.
    QVERIFY(c->cxGrid1->minimumHeight() >=
            c->cxGrid1->horizontalHeader()->height() +
                12 * c->cxGrid1->verticalHeader()->defaultSectionSize());
    // 520 pixels leaves room for the window frame on a 600-pixel-high screen.
    QVERIFY2(c->minimumHeight() <= 520, qPrintable(QString::number(c->minimumHeight())));
}

void TestProductionConsole::cabecalhoInteiro_data() {
    // An empty QSize selects the console's minimum size; expandedTo raises any other size to at
    // least the minimum in each dimension.
    QTest::addColumn<QSize>("tamanho"); // empty: the console's minimum size
    QTest::addColumn<bool>("maximizado");
    QTest::addColumn<QString>("estacao");
    const QString longo = QStringLiteral("ESTACAO-DE-EMBALAGEM-AUTOMATICA-DA-LINHA-04");
    QTest::newRow("mínimo") << QSize() << false << "DEMO-ESTACAO";
    QTest::newRow("mínimo, quinze letras") << QSize() << false << "EMBALAGEM-LIN04";
    QTest::newRow("mínimo, nome longo") << QSize() << false << longo;
    // As the demonstration opens it: maximised on the screen (about 800 pixels wide offscreen).
    QTest::newRow("maximizado") << QSize() << true << "DEMO-ESTACAO";
    QTest::newRow("projetado") << QSize(1137, 568) << false << "DEMO-ESTACAO";
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false << "DEMO-ESTACAO";
    QTest::newRow("1920 x 1080, nome longo") << QSize(1920, 1080) << false << longo;
}

// The header's controls never overlap nor get less than they need, the line list included
// with the longest line, and the workstation's name is shown whole, from the console's minimum
// size up.
void TestProductionConsole::cabecalhoInteiro() {
    QFETCH(QSize, tamanho);
    QFETCH(bool, maximizado);
    QFETCH(QString, estacao);
    TF_ProducaoAutomatizada* c = Abre();
    c->edtestacao->setText(estacao);
    EscolheLinha(c, QStringLiteral("LINHA 04 - BALANÇA E LEITOR SERIAL"));
    QTRY_VERIFY(c->minimumWidth() >= c->Panel1->minimumSizeHint().width());
    if (maximizado) {
        QVERIFY(c->isMaximized());
    } else {
        // Leaves the maximised state first, since a maximised window ignores resize.
        c->setWindowState(Qt::WindowNoState);
        const QSize esperado =
            tamanho.isEmpty() ? c->minimumSize() : tamanho.expandedTo(c->minimumSize());
        c->resize(esperado);
        QTRY_COMPARE(c->size(), esperado);
    }
    // Flushes pending layout requests so the geometries checked below reflect the new size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The header panel sits at the top and spans the full width.
    QCOMPARE(c->Panel1->geometry(), QRect(0, 0, c->width(), c->Panel1->height()));

    const QList<QWidget*> cabecalho{c->Label1, c->DBLookupComboBox1, c->Label2,   c->cxDateEdit1,
                                    c->Label3, c->edtestacao,        c->pnInicio, c->edtprogresso};
    // Each header widget must be a child of the panel, lie inside it and have at least its minimum
    // size hint and minimum size.
    for (int i = 0; i < cabecalho.size(); ++i) {
        QWidget* w = cabecalho.at(i);
        const QString nome = w->metaObject()->className() + QLatin1Char(' ') + w->objectName();
        QCOMPARE(w->parentWidget(), c->Panel1);
        QVERIFY2(c->Panel1->rect().contains(w->geometry()), qPrintable(nome));
        const QSize necessario = w->minimumSizeHint().expandedTo(w->minimumSize());
        QVERIFY2(w->width() >= necessario.width() && w->height() >= necessario.height(),
                 qPrintable(nome + QStringLiteral(": %1x%2 < %3x%4")
                                       .arg(w->width())
                                       .arg(w->height())
                                       .arg(necessario.width())
                                       .arg(necessario.height())));
        // j starts after i, so each pair is checked once: eight widgets give 28 pairs.
        for (int j = i + 1; j < cabecalho.size(); ++j)
            QVERIFY2(!w->geometry().intersects(cabecalho.at(j)->geometry()),
                     qPrintable(nome + QStringLiteral(" / ") + cabecalho.at(j)->objectName()));
    }
    // The station name, measured in the edit's font, must fit the width computed by
    // LarguraUtilDoTexto.
    QVERIFY2(c->edtestacao->fontMetrics().horizontalAdvance(estacao) <=
                 LarguraUtilDoTexto(c->edtestacao),
             qPrintable(QString::number(c->edtestacao->width())));
}

void TestProductionConsole::painelInicio_data() {
    QTest::addColumn<bool>("estacao");
    QTest::addColumn<bool>("linha");
    QTest::addColumn<bool>("data");
    QTest::addColumn<bool>("habilitado");
    // Only the row with all three inputs enables the panel.
    QTest::newRow("tudo informado") << true << true << true << true;
    QTest::newRow("sem estação") << false << true << true << false;
    QTest::newRow("sem linha") << true << false << true << false;
    QTest::newRow("sem data") << true << true << false << false;
    QTest::newRow("nada") << false << false << false << false;
}

// The start panel is green and enabled only with a workstation, a line and a date; otherwise
// grey, and neither F10 nor the button start anything.
void TestProductionConsole::painelInicio() {
    QFETCH(bool, estacao);
    QFETCH(bool, linha);
    QFETCH(bool, data);
    QFETCH(bool, habilitado);
    TF_ProducaoAutomatizada* c = Abre();
    if (!estacao)
        c->edtestacao->clear();
    if (linha)
        EscolheLinha(c, QStringLiteral("LINHA 02 - APLIPACK"));
    if (!data)
        c->cxDateEdit1->setDate(c->cxDateEdit1->minimumDate());
    // Re-evaluates the panel once all three inputs are set.
    c->AtualizaBotaoInicio();

    QCOMPARE(c->pnInicio->isEnabled(), habilitado);
    QCOMPARE(c->CorPainelInicio(), habilitado ? QColor(0, 128, 0) : QColor(160, 160, 164));
    // F10 and the click both act only when enabled: F10 starts and the click then stops.
    QTest::keyClick(c, Qt::Key_F10);
    QTest::mouseClick(c->btnInicio, Qt::LeftButton);
    // Either way the button ends on "Iniciar"; only the status text tells whether a start
    // happened.
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    if (habilitado) {
        // F10 and then the button: started and stopped again.
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Parado"));
    } else {
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
    }
}

void TestProductionConsole::iniciarEPararComF10() {
    TF_ProducaoAutomatizada* c = Abre();
    EscolheLinha(c, QStringLiteral("LINHA 04 - BALANÇA E LEITOR SERIAL"));
    QCOMPARE(c->Q_Empresa.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsInteger(), 4);
    QCOMPARE(c->Q_Processo.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO_PROCESSO")).AsInteger(),
             14);

    // F10 with the focus on the line list.
    c->DBLookupComboBox1->setFocus();
    // F10 is sent to the focused combo box and is still expected to reach the console.
    QTest::keyClick(c->DBLookupComboBox1, Qt::Key_F10);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
    QCOMPARE(c->CorPainelInicio(), QColor(204, 0, 0));
    QCOMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando a pesagem..."));
    QCOMPARE(c->edtprogresso->palette().color(QPalette::Text), QColor(Qt::black));
    // While running, the line and the date cannot change.
    QVERIFY(!c->DBLookupComboBox1->isEnabled());
    QVERIFY(!c->cxDateEdit1->isEnabled());
    // The close button is removed while running.
    QVERIFY(!(c->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(c->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Changing window flags hides a widget in Qt, so visibility is checked after each change.
    QVERIFY(c->isVisible());
    QVERIFY(!c->vErroThread);
    // init left no factory, and no reading-thread object is expected to remain.
    QCOMPARE(ThreadLeitura, nullptr);
    // Running, the panel keeps its colour when re-evaluated.
    c->AtualizaBotaoInicio();
    QCOMPARE(c->CorPainelInicio(), QColor(204, 0, 0));
    QVERIFY(c->pnInicio->isEnabled());

    QTest::keyClick(c, Qt::Key_F10);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    QCOMPARE(c->CorPainelInicio(), QColor(0, 128, 0));
    QCOMPARE(c->edtprogresso->text(), QStringLiteral("Parado"));
    // "Parado" is shown in red, as statusVermelhoSoParado checks for the exact text.
    QCOMPARE(c->edtprogresso->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(c->DBLookupComboBox1->isEnabled());
    QVERIFY(c->cxDateEdit1->isEnabled());
    QVERIFY(c->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(c->isVisible());
    // The show step ran once: the status is not reset by the window coming back.
    QCOMPARE(c->DBLookupComboBox1->currentText(),
             QStringLiteral("LINHA 04 - BALANÇA E LEITOR SERIAL"));
}

// A thread whose set-up was abandoned leaves the console stopped; a failing one is shown.
void TestProductionConsole::construcaoDaLeituraAbandonada() {
    TF_ProducaoAutomatizada* c = Abre();
    EscolheLinha(c, QStringLiteral("LINHA 01 - TORFRESMA"));
    int chamadas = 0;
    // Called on each start with the console; the first call returns null, the second throws.
    TF_ProducaoAutomatizada::CriaThreadLeitura = [&](TF_ProducaoAutomatizada& console) {
        ++chamadas;
        if (&console != c)
            qFatal("another console");
        if (chamadas == 2)
            throw std::runtime_error("porta ocupada");
        return static_cast<TThreadLeitura*>(nullptr);
    };
    // Both starts, abandoned and failed, must leave the console stopped with the initial message
    // and the controls enabled.
    for (int i = 1; i <= 2; ++i) {
        QTest::mouseClick(c->btnInicio, Qt::LeftButton);
        QCOMPARE(chamadas, i);
        QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
        QVERIFY(c->DBLookupComboBox1->isEnabled());
        QCOMPARE(ThreadLeitura, nullptr);
    }
    // Only the thrown message reaches the exception handler; it is cleared so cleanup passes.
    QCOMPARE(erros_, QStringList{"porta ocupada"});
    erros_.clear();
}

// The restart tick stops and starts again: the console ends running.
void TestProductionConsole::temporizadorReiniciaExecucao() {
    TF_ProducaoAutomatizada* c = Abre();
    EscolheLinha(c, QStringLiteral("LINHA 03 - ASUAN"));
    QTest::keyClick(c, Qt::Key_F10);
    // A different text makes the restart visible when the status returns to the waiting message.
    c->edtprogresso->setText(QStringLiteral("Lendo Peso..."));
    // A 1 ms interval fires at once instead of after 25 minutes.
    c->TimerThread->setInterval(1);
    c->TimerThread->start();
    QTRY_COMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando a pesagem..."));
    // Stopped after the first visible restart so no further ticks run during the checks.
    c->TimerThread->stop();
    // After stopping and starting again, the console is still running.
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
    QVERIFY(!c->DBLookupComboBox1->isEnabled());
}

void TestProductionConsole::statusVermelhoSoParado_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("vermelho");
    QTest::newRow("Parado") << "Parado" << true;
    // Only the exact text "Parado" turns red: case and a trailing blank matter.
    QTest::newRow("minúsculas") << "parado" << false;
    QTest::newRow("com espaço") << "Parado " << false;
    QTest::newRow("aguardando") << "ERP Disponível - Aguardando..." << false;
    QTest::newRow("vazio") << "" << false;
}

void TestProductionConsole::statusVermelhoSoParado() {
    QFETCH(QString, texto);
    QFETCH(bool, vermelho);
    TF_ProducaoAutomatizada* c = Abre();
    // Passing through "Parado" and "x" first shows the colour comes from the latest text, not from
    // an earlier one.
    c->edtprogresso->setText(QStringLiteral("Parado"));
    c->edtprogresso->setText(QStringLiteral("x"));
    c->edtprogresso->setText(texto);
    QCOMPARE(c->edtprogresso->palette().color(QPalette::Text),
             vermelho ? QColor(Qt::red) : QColor(Qt::black));
}

void TestProductionConsole::corDaMensagem_data() {
    QTest::addColumn<QVariant>("mensagem");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QColor>("cor");
    // A default QColor is invalid and means no colour.
    const QColor geral(255, 117, 117), caixa(255, 255, 128), nenhuma;
    QTest::newRow("caixa já utilizada")
        << QVariant("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)") << 5
        << caixa;
    QTest::newRow("0013") << QVariant("ERROR_0013: Quantidade de OP acima do permitido") << 13
                          << geral;
    QTest::newRow("9999") << QVariant("ERROR_9999: Erro geral") << 9999 << geral;
    QTest::newRow("0001") << QVariant("ERROR_0001") << 1 << geral;
    QTest::newRow("0004") << QVariant("ERROR_0004: x") << 4 << geral;
    QTest::newRow("0006") << QVariant("ERROR_0006: x") << 6 << geral;
    QTest::newRow("0023") << QVariant("ERROR_0023: NO LEIDO") << 23 << geral;
    // In these rows only codes above zero get a colour, and only 5 gets the box colour.
    QTest::newRow("0000") << QVariant("ERROR_0000") << 0 << nenhuma;
    QTest::newRow("sucesso") << QVariant("Gerado Lote Entrada") << 0 << nenhuma;
    QTest::newRow("nulo") << QVariant() << 0 << nenhuma;
    QTest::newRow("vazio") << QVariant(QString()) << 0 << nenhuma;
    QTest::newRow("minúsculas") << QVariant("error_0005") << 0 << nenhuma;
    // Blanks around are trimmed first.
    QTest::newRow("brancos") << QVariant("  ERROR_0005  ") << 5 << caixa;
    // One character before: positions 7 to 10 are "R_00", no number.
    QTest::newRow("um caractere antes") << QVariant("xERROR_0005: x") << 0 << nenhuma;
    // Fewer than four digits are still read: "ERROR_12" gives 12.
    QTest::newRow("código curto") << QVariant("ERROR_12") << 12 << geral;
    // A negative code is parsed but gets no colour.
    QTest::newRow("negativo") << QVariant("ERROR_-005") << -5 << nenhuma;
    QTest::newRow("ERROR no meio") << QVariant("Falha: ERROR ao gravar") << 0 << nenhuma;
}

void TestProductionConsole::corDaMensagem() {
    QFETCH(QVariant, mensagem);
    QFETCH(int, codigo);
    QFETCH(QColor, cor);
    QCOMPARE(CodigoErroDaMensagem(mensagem), codigo);
    // The general colour is passed first and the box colour second.
    QCOMPARE(CorDaMensagem(mensagem, QColor(255, 117, 117), QColor(255, 255, 128)), cor);
}

// The grid of the day for a line, and for every line with "TODAS": texts, alignment and the
// colour of each row.
void TestProductionConsole::gradeDoDia() {
    Log(910, 1, 100001, QStringLiteral("ERROR_0008: Peso abaixo do permitido"));
    Log(911, 1, 100003,
        QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"));
    // This reading has no pre-label, stored as null.
    Log(912, 1, QVariant(),
        QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"));
    Log(913, 2, 100011, QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido"));

    TF_ProducaoAutomatizada* c = Abre();
    // Before any line is chosen the model is empty.
    QCOMPARE(c->DS_MainTable->rowCount(), 0);
    EscolheLinha(c, QStringLiteral("LINHA 01 - TORFRESMA"));
    // The grid loads only when refreshed with the button.
    QTest::mouseClick(c->btnatualizar, Qt::LeftButton);
    ModeloLeituras* m = c->DS_MainTable;
    QCOMPARE(m->rowCount(), 4);

    const QStringList titulos{"Registro",   "Serial", "Produto",      "Descrição",
                              "Peso Bruto", "Tara",   "Peso Liquido", "Qtd",
                              "OP",         "Número", "Mensagem"};
    // Designed widths, in pixels, one per column.
    const QList<int> larguras{70, 55, 61, 203, 79, 56, 79, 49, 73, 80, 280};
    for (int col = 0; col < titulos.size(); ++col) {
        QCOMPARE(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), titulos.at(col));
        QCOMPARE(c->cxGrid1->columnWidth(col), larguras.at(col));
    }
    // The gross weight column is right aligned.
    QCOMPARE(m->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    // Newest first; box 900 is the last.
    const QColor geral(255, 117, 117), caixa(255, 255, 128), branco(Qt::white);
    // Rows 0 to 2 are the logs 912, 911 and 910; row 3 is box 900 with a success message and a
    // white background.
    const QList<QColor> cores{geral, caixa, geral, branco};
    for (int r = 0; r < 4; ++r)
        for (int col : {0, 10})
            QCOMPARE(m->data(m->index(r, col), Qt::BackgroundRole).value<QColor>(), cores.at(r));
    const QStringList caixa900{
        db::fromDateTimeNumber(PlantDatabase::Hoje()).toString(QStringLiteral("dd/MM/yyyy")) +
            QStringLiteral(" 06:00:00"),
        "100092",
        "1234",
        "CONTRA FILÉ BOVINO RESFRIADO",
        "20,340",
        "0,800",
        "19,540",
        "12",
        "5001",
        "00000900001",
        "Gerado Lote Entrada"};
    for (int col = 0; col < caixa900.size(); ++col)
        QCOMPARE(m->data(m->index(3, col), Qt::DisplayRole).toString(), caixa900.at(col));
    QCOMPARE(m->data(m->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("100003"));
    // The reading 910 has no gross weight, shown as an empty text.
    QCOMPARE(m->data(m->index(2, 4), Qt::DisplayRole).toString(), QString());

    EscolheLinha(c, QStringLiteral("TODAS"));
    QTest::mouseClick(c->btnatualizar, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("100011"));

    // Another date: nothing.
    c->cxDateEdit1->setDate(c->cxDateEdit1->date().addDays(-1));
    QTest::mouseClick(c->btnatualizar, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 0);
    // Thousands are grouped with a dot and the sign is kept.
    QCOMPARE(FormataPeso(1234.5), QStringLiteral("1.234,500"));
    QCOMPARE(FormataPeso(-0.5), QStringLiteral("-0,500"));
}

void TestProductionConsole::usuarioSemLinhaVeSoTodas() {
    // VISITANTE is expected to have no line of its own, so only TODAS is listed.
    plant_->Reconnect(QStringLiteral("VISITANTE"));
    TF_ProducaoAutomatizada* c = Abre();
    QCOMPARE(c->DBLookupComboBox1->count(), 1);
    QCOMPARE(c->DBLookupComboBox1->itemText(0), QStringLiteral("TODAS"));
    EscolheLinha(c, QStringLiteral("TODAS"));
    // TODAS counts as a line, so the start panel is enabled with the default station and date.
    QVERIFY(c->pnInicio->isEnabled());
}

// The preview of the error table; the company logo is read on the first showing only.
void TestProductionConsole::tabelaDeErrosCarregaLogoUmaVez() {
    TF_ProducaoAutomatizada* c = Abre();
    // The logo element is looked up in the error report before any showing.
    const report::Element* imagem = c->ppRListError.findElement(QStringLiteral("ppImage2"));
    QVERIFY(imagem && imagem->image.isNull());
    QCOMPARE(c->ppImage2Tag, 0);

    int paginas = 0;
    // Clicking the button blocks while the modal preview runs, so a timer started before the click
    // closes it.
    auto fechaPreview = [&paginas] {
        auto* timer = new QTimer;
        timer->setInterval(20);
        // Polls every 20 ms until the active modal widget is a preview that has run, then reads
        // its page count.
        QObject::connect(timer, &QTimer::timeout, [timer, &paginas] {
            auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
            if (!preview || !preview->Executed)
                return;
            paginas = preview->PageCount();
            // The timer has no parent, so deleteLater is what releases it.
            timer->deleteLater();
            preview->close();
        });
        timer->start();
    };

    fechaPreview();
    QTest::mouseClick(c->btnTabelaErros, Qt::LeftButton);
    // Two pages, and the tag records that the logo was loaded.
    QCOMPARE(paginas, 2);
    QCOMPARE(c->ppImage2Tag, 1);
    const QImage logo = imagem->image;
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.size(), QSize(40, 16));
    // The closed preview leaves no child behind on the console.
    QCOMPARE(c->findChildren<TF_Preview*>().size(), 0);

    // Another logo in the database: the table keeps the one it has.
    QImage outro(64, 64, QImage::Format_RGB32);
    outro.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    outro.save(&buffer, "PNG");
    // Stores a different 64 x 64 blue PNG in every company row.
    PlantDatabase::Exec(QStringLiteral("update korva_fis.empresa set logotipo = :l"), {{"l", png}});
    paginas = 0;
    fechaPreview();
    QTest::mouseClick(c->btnTabelaErros, Qt::LeftButton);
    QCOMPARE(paginas, 2);
    // With the tag already set, the second showing keeps the first logo.
    QCOMPARE(imagem->image, logo);
}

void TestProductionConsole::monitoragemDeOutraThread() {
    TF_ProducaoAutomatizada* c = Abre();
    // Monitoring off: nothing is logged.
    std::thread([c] { c->Monitoragem(QStringLiteral("antes")); }).join();
    // Delivers any queued update before the log is read.
    QCoreApplication::processEvents();
    QCOMPARE(c->mmMonitorar->toPlainText(), QString());

    c->mmMonitorar->setPlainText(QStringLiteral("velho"));
    // Turning monitoring on shows the log panel and clears the earlier text.
    c->cbMonitorar->click();
    QVERIFY(c->pnlLog->isVisibleTo(c));
    QVERIFY(c->mmMonitorar->isVisibleTo(c));
    QCOMPARE(c->mmMonitorar->toPlainText(), QString());
    // Three messages come from a worker thread and one from the main thread, so four blocks are
    // expected.
    std::thread([c] {
        for (int i = 0; i < 3; ++i)
            c->Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: %1").arg(i));
    }).join();
    c->Monitoragem(QStringLiteral("Finalizando Processo"));
    // Cross-thread messages arrive through events, hence the polling compare.
    QTRY_COMPARE(c->mmMonitorar->document()->blockCount(), 4);
    const QStringList linhas = c->mmMonitorar->toPlainText().split(QLatin1Char('\n'));
    // Each line is a timestamp with milliseconds, a colon and a blank, then the message.
    const QRegularExpression formato(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: (.*)$"));
    QStringList textos;
    for (const QString& l : linhas) {
        const auto m = formato.match(l);
        QVERIFY2(m.hasMatch(), qPrintable(l));
        textos << m.captured(1);
    }
    // Only presence is checked, not the order of the messages.
    QVERIFY(textos.contains(QStringLiteral("Finalizando Processo")));
    QVERIFY(textos.contains(QStringLiteral("Valor Retorno GetValue(PLC) valido: 2")));

    // Turning monitoring off hides the panel, and later messages are not added.
    c->cbMonitorar->click();
    QVERIFY(!c->pnlLog->isVisibleTo(c));
    c->Monitoragem(QStringLiteral("depois"));
    QVERIFY(!c->mmMonitorar->toPlainText().contains(QLatin1String("depois")));
}

void TestProductionConsole::portaAberta() {
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    const int aberta = servidor.serverPort();
    // A listening port answers.
    QVERIFY(TF_ProducaoAutomatizada::PortIsOpen(aberta, QStringLiteral("127.0.0.1")));
    servidor.close();
    // Once the server is closed the same port refuses, so the check fails.
    QVERIFY(!TF_ProducaoAutomatizada::PortIsOpen(aberta, QStringLiteral("127.0.0.1")));
}

// A listener whose backlog is full answers no new connection: the attempt is given up after the
// connect time-out instead of being refused at once, and the same port answers again once the
// waiting connections are taken.
void TestProductionConsole::portaSemRespostaEsgotaTempo() {
    QTcpServer servidor;
    // A zero backlog with accepting paused lets only a few connections wait before new ones go
    // unanswered.
    servidor.setListenBacklogSize(0);
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    servidor.pauseAccepting();
    const quint16 porta = servidor.serverPort();
    const QString endereco = QStringLiteral("127.0.0.1");

    // Connections nobody accepts fill the backlog; the first one left waiting shows it is full.
    std::vector<std::unique_ptr<QTcpSocket>> naFila;
    bool cheia = false;
    // Capped at 64 tries so the loop ends even if the backlog never fills.
    while (!cheia && naFila.size() < 64) {
        auto cliente = std::make_unique<QTcpSocket>();
        cliente->connectToHost(QHostAddress::LocalHost, porta);
        // A connection not made within 500 ms marks the backlog full; that socket is dropped and
        // not queued.
        cheia = !cliente->waitForConnected(500);
        if (!cheia)
            naFila.push_back(std::move(cliente));
    }
    QVERIFY(cheia);
    QVERIFY(!naFila.empty());

    QElapsedTimer t;
    t.start();
    QVERIFY(!TF_ProducaoAutomatizada::PortIsOpen(porta, endereco));
    const qint64 decorrido = t.elapsed();
    // At least 150 ms shows the check waited for a time-out rather than being refused at once, and
    // under 2000 ms shows it gave up in time.
    QVERIFY2(decorrido >= 150 && decorrido < 2000, qPrintable(QString::number(decorrido)));

    servidor.resumeAccepting();
    std::size_t aceitas = 0;
    // Accepts every queued connection; nextPendingConnection returns null once none is left,
    // ending the inner loop.
    while (aceitas < naFila.size()) {
        QVERIFY(servidor.waitForNewConnection(2000));
        while (QTcpSocket* aceita = servidor.nextPendingConnection()) {
            delete aceita;
            ++aceitas;
        }
    }
    // With the backlog drained, the same port answers again.
    QVERIFY(TF_ProducaoAutomatizada::PortIsOpen(porta, endereco));
}

// Each handler replaces the text it keeps; a thread waiting on the buffers wakes when a text
// arrives instead of polling.
void TestProductionConsole::recepcaoGuardaTextoEAcordaQuemEspera() {
    TF_ProducaoAutomatizada* c = Abre();
    BuffersRecepcao& b = c->Buffers;

    // A waiter blocks until the reader's packet is stored.
    std::atomic<bool> acordou{false};
    QString visto;
    // The version is read before the waiter starts, so a change made before it begins waiting
    // still wakes it.
    const quint64 versao = b.Versao();
    std::thread espera([&] {
        // Waits for a change past that version, giving up after 10 seconds.
        b.AguardaAlteracao(versao, BuffersRecepcao::Relogio::now() + std::chrono::seconds(10));
        visto = b.Texto(BuffersRecepcao::vRetornoComPortLeitor);
        acordou = true;
    });
    // After 100 ms the waiter must still be blocked.
    QTest::qWait(100);
    QVERIFY(!acordou);
    // The thread's reader splitter (owned by the console) with the console's handler.
    auto* leitor = new PacketSplitter(c);
    c->LigaDataPacketLeitor(leitor);
    // The leading control byte, the blank and the CR LF are expected to be removed from the stored
    // text.
    leitor->Recebe(QByteArray("\x02 0000012340000100001\r\n"));
    espera.join();
    QVERIFY(acordou);
    QCOMPARE(visto, QStringLiteral("0000012340000100001"));
    // A bare packet replaces the previous text as it is.
    leitor->Recebe(QByteArray("0000012340000100002"));
    QCOMPARE(b.Texto(BuffersRecepcao::vRetornoComPortLeitor),
             QStringLiteral("0000012340000100002"));
    // The literal is split because a hex escape takes every following hex digit, and "E" is one;
    // together they would form a single different character.
    c->DataPacketBalancaPacket(QStringLiteral("\x02"
                                              "E 0020340 kg\x03"));
    // The control bytes around the scale reading are removed.
    QCOMPARE(b.Texto(BuffersRecepcao::vRetornoComPortBalanca), QStringLiteral("E 0020340 kg"));

    // "Aplipack": the supplier's server sends to our client socket (text trimmed).
    QTcpServer fornecedor;
    QVERIFY(fornecedor.listen(QHostAddress::LocalHost));
    auto* cliente = new QTcpSocket(c);
    c->LigassClientAutomatizacao(cliente);
    cliente->connectToHost(QHostAddress::LocalHost, fornecedor.serverPort());
    QVERIFY(fornecedor.waitForNewConnection(2000));
    QTcpSocket* lado = fornecedor.nextPendingConnection();
    QTRY_COMPARE(cliente->state(), QAbstractSocket::ConnectedState);
    // Each text is waited for before the next is sent, so the buffer holds each in turn; blanks
    // around the first are trimmed.
    for (const char* texto : {"  APK0011;20340;12  ", "APK0012;19800;10"}) {
        lado->write(texto);
        lado->flush();
        QTRY_COMPARE(b.Texto(BuffersRecepcao::vRetornossClientAutomatizacao),
                     QString::fromLatin1(texto).trimmed());
    }
    // A dropped connection is no error for the console.
    lado->abort();
    QTRY_COMPARE(cliente->state(), QAbstractSocket::UnconnectedState);

    // "Torfresma": the supplier connects to our server socket (text as received).
    auto* servidor = new QTcpServer(c);
    c->LigassServerAutomatizacao(servidor);
    QVERIFY(servidor->listen(QHostAddress::LocalHost));
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, servidor->serverPort());
    QVERIFY(esteira.waitForConnected(2000));
    // The server-side text keeps its CR LF.
    esteira.write("0000012340000100001R1012%20340g\r\n");
    esteira.flush();
    QTRY_COMPARE(b.Texto(BuffersRecepcao::vRetornossServerAutomatizacao),
                 QStringLiteral("0000012340000100001R1012%20340g\r\n"));
    // Checked here as well as in cleanup so a failure points at the socket handling.
    QCOMPARE(erros_, QStringList());
}

void TestProductionConsole::fecharDestroiConsole() {
    TF_ProducaoAutomatizada* c = Abre();
    EscolheLinha(c, QStringLiteral("LINHA 02 - APLIPACK"));
    // Closed while running, with the line chosen.
    QTest::keyClick(c, Qt::Key_F10);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
    // Closing is accepted while running, and the console is expected to delete itself and clear
    // both globals.
    QVERIFY(c->close());
    QTRY_VERIFY(console_.isNull());
    QCOMPARE(ThreadLeitura, nullptr);
    QCOMPARE(F_ProducaoAutomatizada, nullptr);

    // Shown modally: the call returns once the console has closed itself.
    auto* modal = new TF_ProducaoAutomatizada;
    console_ = modal;
    // Runs inside the modal call after 200 ms; a failing check returns from the lambda only.
    QTimer::singleShot(200, modal, [modal] {
        QVERIFY(modal->isVisible());
        QCOMPARE(modal->windowModality(), Qt::ApplicationModal);
        modal->close();
    });
    // Blocks until the console closes, and the console is expected to be deleted by then.
    modal->ExibeModal();
    QVERIFY(console_.isNull());
}

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestProductionConsole)
#include "test_production_console.moc"
