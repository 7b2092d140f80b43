// A console run with its acquisition thread: start and stop, the thread's end handled on the main
// thread, the automatic restart after an error (also while the plant database is away), closing
// or destroying the console while the thread still finishes a reading, and every console closed
// at once (as the library's exit does).

#include "common/exception_guard.h"
#include "console/production_console.h"
#include "db/engine/fault_injection.h"
#include "plant_database.h"
#include "scripted_reading_thread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>
#include <utility>

class TestConsoleRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pararTerminaELiberaAThread();
    void fimComErro_data();
    void fimComErro();
    void reinicioAguardaOBanco_data();
    void reinicioAguardaOBanco();
    void fecharDuranteUmaLeitura();
    void destruirComAThreadRodando();
    void fechaTodosOsConsoles();

private:
    // A console shown on the plant with the "Torfresma" line chosen and monitoring on; its
    // threads are LeituraRoteirizada (the latest in thread_).
    TF_ProducaoAutomatizada* Abre();
    static void Inicia(TF_ProducaoAutomatizada* c);
    static QString Monitor(TF_ProducaoAutomatizada* c) { return c->mmMonitorar->toPlainText(); }
    // The plant database away for the statements on `tabela` ("korva_pcp.linha_producao"), or
    // back (an empty name): the embedded engine fails them as a lost server connection does; on
    // a server, the table is renamed away.
    void BancoFora(const QString& tabela);

    std::unique_ptr<PlantDatabase> plant_;
    QList<QPointer<TF_ProducaoAutomatizada>> consoles_;
    QPointer<LeituraRoteirizada> thread_;
    int threadsCriadas_ = 0;
    std::chrono::milliseconds terminoDaLeitura_{0};
    QStringList erros_;
    QString tabelaFora_;
};

void TestConsoleRun::initTestCase() {
    qputenv("ClientName", "DEMO-ESTACAO");
    setExceptionHandler([this](QObject*, const QString& m) { erros_ << m; });
}

void TestConsoleRun::init() {
    erros_.clear();
    threadsCriadas_ = 0;
    terminoDaLeitura_ = std::chrono::milliseconds(0);
    plant_ = std::make_unique<PlantDatabase>();
    TF_ProducaoAutomatizada::CriaThreadLeitura = [this](TF_ProducaoAutomatizada& console) {
        ++threadsCriadas_;
        auto t = std::make_unique<LeituraRoteirizada>(console.Estado, console);
        // The set-up's first statement: the selected line's row.
        t->CriaConsultas();
        t->Q_LinhaProducao->ParamByName(QStringLiteral("id_linha_producao"))
            .SetValue(db::FieldType::Float, 1);
        t->Q_LinhaProducao->Open();
        t->terminoDaLeitura = terminoDaLeitura_;
        thread_ = t.get();
        return static_cast<TThreadLeitura*>(t.release());
    };
}

void TestConsoleRun::cleanup() {
    if (!tabelaFora_.isEmpty())
        BancoFora(QString());
    for (const auto& c : std::as_const(consoles_))
        delete c.data();
    consoles_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(thread_.isNull());
    QCOMPARE(ThreadLeitura, nullptr);
    plant_.reset();
    TF_ProducaoAutomatizada::CriaThreadLeitura = nullptr;
    QCOMPARE(erros_, QStringList());
}

void TestConsoleRun::BancoFora(const QString& tabela) {
    const QString antes = std::exchange(tabelaFora_, tabela);
    if (!PlantDatabase::OnServer()) {
        std::optional<db::engine::FaultPlan> plano;
        if (!tabela.isEmpty()) {
            plano.emplace();
            plano->probability = 1;
            plano->match = tabela.section(QLatin1Char('.'), 1);
        }
        db::engine::setFaultPlan(plano);
        return;
    }
    const QString sql = tabela.isEmpty() ? QStringLiteral("ALTER TABLE %1_fora RENAME TO %2")
                                               .arg(antes, antes.section(QLatin1Char('.'), 1))
                                         : QStringLiteral("ALTER TABLE %1 RENAME TO %2_fora")
                                               .arg(tabela, tabela.section(QLatin1Char('.'), 1));
    auto* conexao =
        static_cast<PGconn*>(db::Database::ByName(QStringLiteral("Data_Base")).NativeHandle());
    PGresult* r = PQexec(conexao, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(conexao));
}

TF_ProducaoAutomatizada* TestConsoleRun::Abre() {
    auto* c = new TF_ProducaoAutomatizada;
    consoles_.append(c);
    c->show();
    if (!QTest::qWaitForWindowExposed(c))
        qWarning("console not exposed");
    const int i = c->DBLookupComboBox1->findText(QStringLiteral("LINHA 01 - TORFRESMA"));
    if (i < 0)
        qFatal("demo line missing");
    c->DBLookupComboBox1->setCurrentIndex(i);
    c->AtualizaBotaoInicio();
    c->cbMonitorar->click();
    return c;
}

void TestConsoleRun::Inicia(TF_ProducaoAutomatizada* c) {
    QTest::keyClick(c, Qt::Key_F10);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
}

// Stopping asks the thread to close its connections and terminate; its end runs on the main
// thread, then the object is released and the console forgets it.
void TestConsoleRun::pararTerminaELiberaAThread() {
    TF_ProducaoAutomatizada* c = Abre();
    Inicia(c);
    QCOMPARE(threadsCriadas_, 1);
    QVERIFY(thread_);
    QCOMPARE(ThreadLeitura, thread_.data());
    QTRY_VERIFY(thread_->aguardando);
    QVERIFY(thread_->isRunning());

    const QPointer<LeituraRoteirizada> t = thread_;
    QTest::keyClick(c, Qt::Key_F10);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    QCOMPARE(t->desconexoes->load(), 1);
    QVERIFY(t->Terminated());
    QVERIFY(Monitor(c).contains(QStringLiteral("Finalizando Processo")));
    // The end handler, then the release.
    QTRY_VERIFY(t.isNull());
    QCOMPARE(ThreadLeitura, nullptr);
    QCOMPARE(c->ThreadDaExecucao(), nullptr);
    QCOMPARE(c->edtprogresso->text(), QStringLiteral("Parado"));
    QVERIFY(Monitor(c).contains(QStringLiteral("leitura concluída")));
    // A new run is a new thread.
    Inicia(c);
    QCOMPARE(threadsCriadas_, 2);
    QVERIFY(thread_ && thread_ != t);
    QTest::keyClick(c, Qt::Key_F10);
}

void TestConsoleRun::fimComErro_data() {
    QTest::addColumn<bool>("terminaAoFalhar");
    QTest::addColumn<bool>("reiniciar");
    QTest::addColumn<int>("desconexoes");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("botao");
    // The body's end asks for its own termination: the console stops, or starts a new run when
    // restarting after an error is checked.
    QTest::newRow("parado") << true << false << 0 << 1 << "Iniciar";
    QTest::newRow("reiniciado") << true << true << 0 << 2 << "Parar";
    // A body that ended without that request: the stop steps close its connections (they run
    // with the ending thread still known); no restart without a terminate request.
    QTest::newRow("sem pedido") << false << true << 1 << 1 << "Iniciar";
}

// A run that ended with an error: the end handler stops the console with the ending thread still
// known as ThreadLeitura (its stop steps run, "Finalizando Processo" is logged), and clears it
// afterwards.
void TestConsoleRun::fimComErro() {
    QFETCH(bool, terminaAoFalhar);
    QFETCH(bool, reiniciar);
    QFETCH(int, desconexoes);
    QFETCH(int, threads);
    QFETCH(QString, botao);

    TF_ProducaoAutomatizada* c = Abre();
    c->cbReiniciaThread->setChecked(reiniciar);
    Inicia(c);
    QTRY_VERIFY(thread_->aguardando);
    QPointer<LeituraRoteirizada> t = thread_;
    const auto contador = t->desconexoes;
    t->terminaAoFalhar = terminaAoFalhar;
    t->falhar = true;
    c->Buffers.Acorda();

    QTRY_VERIFY(t.isNull());
    QCOMPARE(contador->load(), desconexoes);
    QVERIFY(Monitor(c).contains(QStringLiteral("falha da leitura")));
    QVERIFY(Monitor(c).contains(QStringLiteral("Finalizando Processo")));
    QCOMPARE(threadsCriadas_, threads);
    QCOMPARE(c->btnInicio->text(), botao);
    if (threads == 1) {
        QCOMPARE(ThreadLeitura, nullptr);
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Parado"));
    } else {
        QVERIFY(thread_);
        QCOMPARE(ThreadLeitura, thread_.data());
        QVERIFY(!c->vErroThread);
        QTest::keyClick(c, Qt::Key_F10);
    }
}

void TestConsoleRun::reinicioAguardaOBanco_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("depois");
    // The set-up's statement fails. The database comes back: the next try starts the run.
    QTest::newRow("banco volta") << "korva_pcp.linha_producao"
                                 << "banco volta";
    // The restart box unticked: no more tries, the console is stopped.
    QTest::newRow("caixa desmarcada") << "korva_pcp.linha_producao"
                                      << "caixa desmarcada";
    // The operator starts himself: his start fails as any start does (its error shown), and
    // the tries end.
    QTest::newRow("operador inicia") << "korva_pcp.linha_producao"
                                     << "operador inicia";
    // The set-up succeeds, the run's preparation after it fails (its thread never runs): the
    // console is stopped again and the try repeated.
    QTest::newRow("preparação falha") << "korva.config_korva"
                                      << "banco volta";
}

// A run ends on an error while the plant database is away, with the restart box ticked: the
// restart's set-up fails and is tried again on the timer, the console stopped meanwhile and
// telling why, without error dialogs.
void TestConsoleRun::reinicioAguardaOBanco() {
    QFETCH(QString, tabela);
    QFETCH(QString, depois);
    TF_ProducaoAutomatizada* c = Abre();
    c->cbReiniciaThread->setChecked(true);
    c->TimerReinicio->setInterval(20);
    Inicia(c);
    QTRY_VERIFY(thread_->aguardando);
    BancoFora(tabela);
    thread_->falhar = true;
    c->Buffers.Acorda();

    // The first try, at the end of the failed run, and several more on the timer.
    QTRY_VERIFY(threadsCriadas_ >= 4);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    QCOMPARE(c->edtprogresso->text(),
             QStringLiteral("Aguardando o banco de dados para reiniciar..."));
    QVERIFY(c->DBLookupComboBox1->isEnabled());
    QCOMPARE(ThreadLeitura, nullptr);
    QCOMPARE(c->ThreadDaExecucao(), nullptr);
    QVERIFY(Monitor(c).contains(QStringLiteral("Reinício automático falhou: ORA-")));
    QCOMPARE(erros_, QStringList());

    if (depois == QLatin1String("banco volta")) {
        BancoFora(QString());
        QTRY_COMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
        QVERIFY(!c->TimerReinicio->isActive());
        QVERIFY(thread_);
        QCOMPARE(ThreadLeitura, thread_.data());
        QTRY_VERIFY(thread_->aguardando);
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Aguardando a pesagem..."));
        QTest::keyClick(c, Qt::Key_F10);
        return;
    }
    if (depois == QLatin1String("caixa desmarcada")) {
        c->cbReiniciaThread->setChecked(false);
        QCOMPARE(c->edtprogresso->text(), QStringLiteral("Parado"));
    } else {
        // Still away: the operator's start shows its failure.
        QTest::keyClick(c, Qt::Key_F10);
        QCOMPARE(erros_.size(), 1);
        QVERIFY2(erros_.constFirst().startsWith(QLatin1String("ORA-")),
                 qPrintable(erros_.join("")));
        erros_.clear();
    }
    QVERIFY(!c->TimerReinicio->isActive());
    const int tentativas = threadsCriadas_;
    BancoFora(QString());
    QTest::qWait(200);
    QCOMPARE(threadsCriadas_, tentativas);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Iniciar"));
    QCOMPARE(ThreadLeitura, nullptr);
}

// Closing while the thread finishes a reading: the window hides at once and ThreadLeitura is
// cleared, but the console goes only after the thread's end (the thread still uses it).
void TestConsoleRun::fecharDuranteUmaLeitura() {
    terminoDaLeitura_ = std::chrono::milliseconds(300);
    TF_ProducaoAutomatizada* c = Abre();
    Inicia(c);
    QTRY_VERIFY(thread_->aguardando);
    const QPointer<TF_ProducaoAutomatizada> console(c);
    const QPointer<LeituraRoteirizada> t = thread_;

    QVERIFY(c->close());
    QVERIFY(!c->isVisible());
    QCOMPARE(ThreadLeitura, nullptr);
    QVERIFY(t->Terminated());
    QVERIFY(console);
    QTRY_VERIFY(console.isNull());
    QTRY_VERIFY(t.isNull());
    QCOMPARE(F_ProducaoAutomatizada, nullptr);
}

// Destroyed by other means while running (the application going away): the thread is stopped
// and waited for first.
void TestConsoleRun::destruirComAThreadRodando() {
    terminoDaLeitura_ = std::chrono::milliseconds(100);
    TF_ProducaoAutomatizada* c = Abre();
    Inicia(c);
    QTRY_VERIFY(thread_->aguardando);
    const QPointer<LeituraRoteirizada> t = thread_;
    delete c;
    QVERIFY(!t || t->isFinished());
    QTRY_VERIFY(t.isNull());
}

// Every console still open is closed and destroyed, the running ones after their threads' ends.
void TestConsoleRun::fechaTodosOsConsoles() {
    terminoDaLeitura_ = std::chrono::milliseconds(200);
    const QPointer<TF_ProducaoAutomatizada> parado(Abre());
    const QPointer<TF_ProducaoAutomatizada> rodando(Abre());
    Inicia(rodando);
    QTRY_VERIFY(thread_->aguardando);
    const QPointer<LeituraRoteirizada> t = thread_;

    TF_ProducaoAutomatizada::FechaTodos();
    QVERIFY(parado.isNull());
    QVERIFY(rodando.isNull());
    QVERIFY(t.isNull());
    QCOMPARE(ThreadLeitura, nullptr);
}

QTEST_MAIN(TestConsoleRun)
#include "test_console_run.moc"
