// The acquisition thread as the console runs it, on a demo plant: the "Asuan" set-up failures
// and their log rows, the restart timer of an "Asuan" line, and a stop that arrives while a
// reading is being weighed (the reading is finished first).

#include "acquisition/biblioteca_opc.h"
#include "common/exception_guard.h"
#include "console/production_console.h"
#include "modbus_server.h"
#include "plant_database.h"
#include "pseudo_terminal.h"
#include "recording_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestAcquisitionConsole : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void asuanSetUpFailures_data();
    void asuanSetUpFailures();
    void asuanRestartTimer();
    void stopWhileWeighing();

private:
    TF_ProducaoAutomatizada* Abre(const QString& linha);
    // The log's messages of the readings since the test began, oldest first, as "line|message".
    static QStringList Log();
    static void Inicia(TF_ProducaoAutomatizada* c) { QTest::keyClick(c, Qt::Key_F10); }
    void AguardaFim(QPointer<TThreadLeitura> thread);

    std::unique_ptr<PlantDatabase> plant_;
    QPointer<TF_ProducaoAutomatizada> console_;
    RecordingDialogs dialogs_;
    QStringList erros_;
    QTemporaryDir pasta_;
};

void TestAcquisitionConsole::initTestCase() {
    qputenv("ClientName", "DEMO-ESTACAO");
    qputenv("PRODUCAO_AUTOMATIZADA_CONFIG",
            pasta_.filePath(QStringLiteral("instalacao.ini")).toLocal8Bit());
    setExceptionHandler([this](QObject*, const QString& m) { erros_ << m; });
    DialogService::install(&dialogs_);
}

void TestAcquisitionConsole::init() {
    erros_.clear();
    dialogs_.clear();
    plant_ = std::make_unique<PlantDatabase>();
    // The demo plant's own box and its log row stay out of the counts.
    PlantDatabase::Exec(
        QStringLiteral("DELETE korva_pcp.producao_automatica WHERE id_producao_automatica = 900"));
}

void TestAcquisitionConsole::cleanup() {
    if (console_) {
        const QPointer<TThreadLeitura> thread = console_->ThreadDaExecucao();
        delete console_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(thread.isNull());
    }
    BibliotecaOPC::DefinePasta(QString());
    plant_.reset();
    QVERIFY2(erros_.isEmpty(), qPrintable(erros_.join(QLatin1Char('\n'))));
}

TF_ProducaoAutomatizada* TestAcquisitionConsole::Abre(const QString& linha) {
    console_ = new TF_ProducaoAutomatizada;
    console_->show();
    if (!QTest::qWaitForWindowExposed(console_))
        qWarning("console not exposed");
    const int i = console_->DBLookupComboBox1->findText(linha);
    if (i < 0)
        qFatal("demo line missing");
    console_->DBLookupComboBox1->setCurrentIndex(i);
    emit console_->DBLookupComboBox1->activated(i);
    console_->cbMonitorar->click();
    return console_;
}

QStringList TestAcquisitionConsole::Log() {
    db::Query q;
    q.SetSQL(QStringLiteral("SELECT NVL(TO_CHAR(id_linha_producao), '-') || '|' || mensagem_erro "
                            "R FROM korva_pcp.producao_automatica ORDER BY "
                            "id_producao_automatica"));
    q.Open();
    QStringList l;
    for (q.First(); !q.Eof(); q.Next())
        l << q.Fields(0).AsString();
    return l;
}

void TestAcquisitionConsole::AguardaFim(QPointer<TThreadLeitura> thread) {
    QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 15000);
}

void TestAcquisitionConsole::asuanSetUpFailures_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("caixas");
    const QString e9994 =
        QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
    const QString e9995 =
        QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
    const QString e9996 = QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura "
                                         "divergente ou não parametrizada");
    const QStringList itens(34, QStringLiteral("0|") + e9996);
    // No library in the program's folder: the tags are not loaded (logged with the selected
    // line), the connection fails without a box, every item addition is logged with line 0,
    // and the running thread logs its failing DTR read once.
    QTest::newRow("library missing") << "biblioteca"
                                     << (QStringList{QStringLiteral("3|") + e9994} + itens +
                                         QStringList{QStringLiteral("3|") + e9996})
                                     << QStringList();
    // A server that cannot be reached: its box, then the item additions.
    QTest::newRow("server unreachable")
        << "servidor" << (itens + QStringList{QStringLiteral("3|") + e9996})
        << QStringList{QStringLiteral(".:: Advertência ::."), e9995};
    // An item name that is no item of the library: that addition alone is logged.
    QTest::newRow("bad item name")
        << "nomes" << QStringList{QStringLiteral("0|") + e9996} << QStringList();
}

void TestAcquisitionConsole::asuanSetUpFailures() {
    QFETCH(QString, caso);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, caixas);
    QTemporaryDir vazia;
    ModbusServer plc;
    QVERIFY(plc.start("127.0.0.1", 0));
    const quint16 porta = quint16(plc.port());
    BibliotecaOPC::DefinePasta(caso == QLatin1String("biblioteca") ? vazia.path()
                                                                   : QStringLiteral(WTCLIENT_DIR));
    if (caso == QLatin1String("servidor"))
        plc.stop();
    PlantDatabase::Exec(
        QStringLiteral("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = :s, "
                       "plc_tag_identificador = :i WHERE estacao = 'DEMO-ESTACAO'"),
        {{QStringLiteral("s"), QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(porta)},
         {QStringLiteral("i"),
          caso == QLatin1String("nomes") ? QStringLiteral("DTR") : QStringLiteral("HR99")}});
    TF_ProducaoAutomatizada* c = Abre(QStringLiteral("LINHA 03 - ASUAN"));
    Inicia(c);
    // Set-up failures flag the console but do not stop its start.
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
    QVERIFY(c->ThreadDaExecucao());
    QCOMPARE(dialogs_.captionsAndTexts(), caixas);
    QTRY_COMPARE_WITH_TIMEOUT(Log(), linhas, 10000);
    // No more rows while the PLC stays as it is.
    QTest::qWait(300);
    QCOMPARE(Log(), linhas);
    const QPointer<TThreadLeitura> thread = c->ThreadDaExecucao();
    Inicia(c);
    AguardaFim(thread);
}

// Every tick of the restart timer stops the run and starts a new thread, which connects to the
// PLC again; the console stays running.
void TestAcquisitionConsole::asuanRestartTimer() {
    ModbusServer plc;
    QVERIFY(plc.start("127.0.0.1", 0));
    BibliotecaOPC::DefinePasta(QStringLiteral(WTCLIENT_DIR));
    PlantDatabase::Exec(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = "
                                       "'modbus-tcp://127.0.0.1:%1' WHERE estacao = "
                                       "'DEMO-ESTACAO'")
                            .arg(plc.port()));
    TF_ProducaoAutomatizada* c = Abre(QStringLiteral("LINHA 03 - ASUAN"));
    c->TimerThread->setInterval(400);
    Inicia(c);
    QVERIFY(c->TimerThread->isActive());
    QPointer<TThreadLeitura> primeira = c->ThreadDaExecucao();
    QVERIFY(primeira);
    // Ready for the first box: DSR = 1.
    // (the write is queued to this, the main, thread: the test waits running its events)
    QTRY_COMPARE_WITH_TIMEOUT(plc.value(98), uint16_t(1), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(c->ThreadDaExecucao() && c->ThreadDaExecucao() != primeira, 5000);
    AguardaFim(primeira);
    QCOMPARE(c->btnInicio->text(), QStringLiteral("Parar"));
    QCOMPARE(Log(), QStringList());
    c->TimerThread->setInterval(1500000);
    const QPointer<TThreadLeitura> segunda = c->ThreadDaExecucao();
    Inicia(c);
    QVERIFY(!c->TimerThread->isActive());
    AguardaFim(segunda);
    // Stopped: DSR back to 0.
    QCOMPARE(plc.value(98), uint16_t(0));
}

// A stop while a box is being weighed: the reading is finished (its row written) before the
// thread ends.
void TestAcquisitionConsole::stopWhileWeighing() {
    PseudoTerminal balanca, leitor;
    QVERIFY(balanca.ok() && leitor.ok());
    const QString prefixo = pasta_.filePath(QStringLiteral("ttyS"));
    QVERIFY(balanca.linkAs(prefixo + QLatin1Char('0')));
    QVERIFY(leitor.linkAs(prefixo + QLatin1Char('1')));
    qputenv("PA_SERIAL_DEVICE_PREFIX", prefixo.toLocal8Bit());
    PlantDatabase::Exec(QStringLiteral(
        "UPDATE korva_pcp.linha_producao SET timeout_pesagem = 1500 WHERE id_linha_producao = 4"));
    TF_ProducaoAutomatizada* c = Abre(QStringLiteral("LINHA 04 - BALANÇA E LEITOR SERIAL"));
    Inicia(c);
    QVERIFY2(c->ThreadDaExecucao(), qPrintable(dialogs_.texts().join(QLatin1Char('\n'))));
    const QPointer<TThreadLeitura> thread = c->ThreadDaExecucao();
    QTRY_VERIFY(c->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."));
    // The barcode of a known pre-label: its weighing runs until the line's time-out.
    leitor.write("0000012340000100036R1010%\r");
    QTRY_COMPARE(c->edtprogresso->text(), QStringLiteral("Lendo Peso..."));
    Inicia(c); // stop while weighing
    AguardaFim(thread);
    qunsetenv("PA_SERIAL_DEVICE_PREFIX");
    // No weight arrived during the weighing: the reading was finished with its error.
    QCOMPARE(Log(), QStringList{QStringLiteral("4|ERROR_0002: Não leitura de peso na balança")});
}

QTEST_MAIN(TestAcquisitionConsole)
#include "test_acquisition_console.moc"
