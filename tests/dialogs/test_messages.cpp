/*
 * Checks the message dialogs: the standard message form, the error sound, the dialog service
 * across threads and the exception guard. Each test arms an OnModal callback that receives the
 * dialog opened by the call after it, inspects it and closes it, so the blocking call returns and
 * the test can check afterwards what the callback saw. initTestCase points the configuration
 * variable at an ini file in a temporary directory, so setting changes stay in that file. cleanup
 * removes the installed dialog service, the exception handler and the sound setting, so each test
 * starts from the defaults.
 */
#include "common/exception_guard.h"
#include "common/installation_settings.h"
#include "db/database_error.h"
#include "dialogs/dialog_service.h"
#include "dialogs/error_sound.h"
#include "dialogs/standard_message.h"
#include "modal_dialog.h"
#include "recording_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <thread>

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        useWidgetDialogsByDefault();
        QVERIFY(settingsDir_.isValid());
        // The ini file lives in settingsDir_, which is kept for the whole run because it belongs
        // to the test object.
        qputenv("PRODUCAO_AUTOMATIZADA_CONFIG",
                settingsDir_.filePath(QStringLiteral("instalacao.ini")).toLocal8Bit());
    }
    void cleanup() {
        DialogService::install(nullptr);
        // An empty function resets the handler; the guard test installs one that throws for one of
        // its messages.
        setExceptionHandler({});
        // Removing the key lets ErrorSoundFile fall back to the resource file checked at the start
        // of errorSoundFileOrBeep.
        installationSettings()->remove(QStringLiteral("dialogs/errorSoundFile"));
    }

    // Trimmed text in the given size, only "Ok" visible, modal; the form is released.
    void standardMessageShowsTrimmedTextWithOk() {
        bool inspected = false;
        // The callback runs while the form is open and clicks Ok itself, so ExibeMensagemPadrao
        // can return.
        const auto modal1 = OnModal([&](QWidget* w) {
            auto* form = qobject_cast<TF_MensagemPadrao*>(w);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Mensagem"));
            QCOMPARE(form->lblMsg->text(), QStringLiteral("Etiqueta não impressa!\nLinha 2"));
            QCOMPARE(form->lblMsg->font().pointSize(), 22);
            QVERIFY(form->lblMsg->font().bold());
            QVERIFY(form->isModal());
            QVERIFY(form->btnOk->isVisible());
            QVERIFY(!form->btnSim->isVisible());
            QVERIFY(!form->btnNao->isVisible());
            QCOMPARE(form->btnOk->text(), QStringLiteral("Ok"));
            QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
            inspected = true;
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        });
        // The input has a leading space and tab and trailing spaces and a newline; the expected
        // label keeps only the inner text with its one line break.
        ExibeMensagemPadrao(QStringLiteral(" \t Etiqueta não impressa!\nLinha 2  \n"), 22, false);
        // Checked after the call returns, so a form that never opened fails here instead of
        // passing with no checks run.
        QVERIFY(inspected);
        // Lets pending events run before looking for leftover forms among the top-level widgets.
        QApplication::processEvents();
        QVERIFY(findChildren().isEmpty());
    }

    // Lines broken by CR (alone or before LF) show as lines, as LF does.
    void standardMessageBreaksLinesAtCarriageReturns() {
        QString shown;
        const auto modal = OnModal([&](QWidget* w) {
            shown = qobject_cast<TF_MensagemPadrao*>(w)->lblMsg->text();
            static_cast<QDialog*>(w)->accept();
        });
        // The lone CR, the CR LF pair and the trailing CR CR give three lines; the trailing breaks
        // are trimmed like other whitespace.
        ExibeMensagemPadrao(QStringLiteral("Peso inválido!\rDeve estar\r\nentre\r\r"), 20, false);
        QCOMPARE(shown, QStringLiteral("Peso inválido!\nDeve estar\nentre"));
    }

    // The sound setting names the file; a missing file gives the beep instead.
    void errorSoundFileOrBeep() {
        // With no setting the file is the one in the Qt resources, which must exist for
        // TocaSomErro to report success.
        QCOMPARE(ErrorSoundFile(), QStringLiteral(":/dialogs/sounds/erro.wav"));
        QVERIFY(QFile::exists(ErrorSoundFile()));
        QVERIFY(TocaSomErro());
        // Points the setting at a file that was never created in the temporary directory.
        installationSettings()->setValue(QStringLiteral("dialogs/errorSoundFile"),
                                         settingsDir_.filePath(QStringLiteral("nao-existe.wav")));
        QVERIFY(!TocaSomErro());
        // Showing the dialog with the sound and a missing file still shows the message.
        const auto modal2 = OnModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        ExibeMensagemPadrao(QStringLiteral("x"), 12, true);
    }

    // A call from another thread waits until the main thread answered; on the main thread
    // the box is shown directly.
    void serviceBlocksWorkerUntilAnswered() {
        DialogService::Button answer = DialogService::NoButton;
        std::atomic<bool> done{false};
        bool boxSeen = false;
        // The callback runs on the main thread while the worker is inside messageBox; the 50 ms
        // wait gives a worker that returned too early time to set done.
        const auto modal3 = OnModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Continuar?"));
            QTest::qWait(50);
            QVERIFY(!done); // the worker is still waiting for the answer
            boxSeen = true;
            box->button(QMessageBox::No)->click();
        });
        // The worker asks a Yes/No question; the answer it gets is No, the button clicked in the
        // callback.
        std::thread worker([&] {
            answer = DialogService::current().messageBox(
                QStringLiteral("Continuar?"), QStringLiteral("Pergunta"), DialogService::Question,
                DialogService::Yes | DialogService::No);
            done = true;
        });
        // QTRY_VERIFY keeps the main event loop running, which is where the box asked for by the
        // worker gets shown.
        QTRY_VERIFY(done);
        worker.join();
        QVERIFY(boxSeen);
        QCOMPARE(answer, DialogService::No);

        // On the main thread the box opens directly; the callback clicks Ok, and that is the value
        // messageBox returns.
        const auto modal4 = OnModal(
            [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
        QCOMPARE(DialogService::current().messageBox(QStringLiteral("Aviso"), QString(),
                                                     DialogService::Warning),
                 DialogService::Ok);

        bool standardShown = false;
        const auto modal5 = OnModal([&](QWidget* w) {
            standardShown = qobject_cast<TF_MensagemPadrao*>(w) != nullptr;
            static_cast<QDialog*>(w)->accept();
        });
        // standardMessage from a worker thread must also show a TF_MensagemPadrao, which the
        // callback checks for.
        std::thread labelThread(
            [] { DialogService::current().standardMessage(QStringLiteral("Erro"), 20, false); });
        QTRY_VERIFY(standardShown);
        labelThread.join();
    }

    // The guard hands every exception to the handler on the main thread, with its message; a
    // failing handler falls back to the plain error box.
    void guardHandsExceptionsToHandler() {
        // Installed as the service, so dialogs.texts() later shows which error boxes were asked
        // for.
        RecordingDialogs dialogs;
        DialogService::install(&dialogs);
        QStringList handled;
        QObject sender;
        QObject* seenSender = nullptr;
        // The handler asserts that it runs on the main thread, even for the exception thrown in
        // the worker thread, and throws for one message so that the fallback is tested.
        setExceptionHandler([&](QObject* s, const QString& message) {
            QVERIFY(QThread::currentThread() == qApp->thread());
            seenSender = s;
            handled << message;
            if (message == QLatin1String("falha no tratamento"))
                throw std::runtime_error("tratador quebrado");
        });
        // guarded returns false when the body throws and passes the given sender on to the
        // handler.
        QVERIFY(
            !guarded([] { throw db::DatabaseError(QStringLiteral("ORA-00001: único")); }, &sender));
        QCOMPARE(seenSender, &sender);
        // A body that does not throw returns true.
        QVERIFY(guarded([] {}));
        // guard wraps a callable into one that catches in the same way, so slot(1) passes and
        // slot(2) hands 'ação inválida' to the handler.
        auto slot = guard([](int n) {
            if (n > 1)
                throw std::runtime_error("ação inválida");
        });
        slot(1);
        slot(2);
        // A thrown int is not a std exception, so its message becomes 'Erro desconhecido.'; it
        // comes from a worker, so QTRY_COMPARE waits until the handler has run for it.
        std::thread worker([] { guarded([] { throw 42; }); });
        QTRY_COMPARE(handled.size(), 3);
        worker.join();
        // The messages arrive in the order of the throws: the database error, the slot, the
        // worker.
        QCOMPARE(handled,
                 (QStringList{QStringLiteral("ORA-00001: único"), QStringLiteral("ação inválida"),
                              QStringLiteral("Erro desconhecido.")}));
        // Up to here the handler took every exception, so no error box was asked for.
        QVERIFY(dialogs.texts().isEmpty());
        // The handler throws for this message; the guard then asks for one box that holds both the
        // original message and the handler's.
        guarded([] { throw std::runtime_error("falha no tratamento"); });
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("falha no tratamento")));
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("tratador quebrado")));
    }

private:
    // Collects the standard message forms still open as top-level widgets, to prove that a closed
    // form is released.
    static QList<TF_MensagemPadrao*> findChildren() {
        QList<TF_MensagemPadrao*> forms;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<TF_MensagemPadrao*>(w))
                forms << f;
        }
        return forms;
    }
    // Holds the ini file named in initTestCase and is removed with the test object.
    QTemporaryDir settingsDir_;
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
