// A console run with its acquisition thread: start and stop, the thread's end handled on the main
// thread, closing or destroying the console while the thread still finishes a reading, and every
// console closed at once (as the library's exit does).

#include "common/exception_guard.h"
#include "console/production_console.h"
#include "plant_database.h"
#include "scripted_reading_thread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

class TestConsoleRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pararTerminaELiberaAThread();
    void fimComErro_data();
    void fimComErro();
    void fecharDuranteUmaLeitura();
    void destruirComAThreadRodando();
    void fechaTodosOsConsoles();

private:
    // A console shown on the plant with the "Torfresma" line chosen and monitoring on; its
    // threads are LeituraRoteirizada (the latest in thread_).
    TF_ProducaoAutomatizada* Abre();
    static void Inicia(TF_ProducaoAutomatizada* c);
    static QString Monitor(TF_ProducaoAutomatizada* c) { return c->mmMonitorar->toPlainText(); }

    std::unique_ptr<PlantDatabase> plant_;
    QList<QPointer<TF_ProducaoAutomatizada>> consoles_;
    QPointer<LeituraRoteirizada> thread_;
    int threadsCriadas_ = 0;
    std::chrono::milliseconds terminoDaLeitura_{0};
    QStringList erros_;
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
        auto* t = new LeituraRoteirizada(console.Estado, console);
        t->terminoDaLeitura = terminoDaLeitura_;
        thread_ = t;
        return static_cast<TThreadLeitura*>(t);
    };
}

void TestConsoleRun::cleanup() {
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
