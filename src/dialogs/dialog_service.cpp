#include "dialogs/dialog_service.h"

#include "dialogs/standard_message.h"

#include <QApplication>
#include <QThread>
#include <atomic>
#include <exception>

namespace {

// Runs fn on the main thread and returns its result: directly when called there, otherwise
// through a blocking queued call that waits until the main thread has answered. Exceptions
// travel back to the calling thread.
template <class Fn> auto onMainThread(Fn fn) -> decltype(fn()) {
    using Result = decltype(fn());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return fn();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            app,
            [&] {
                try {
                    fn();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            app,
            [&] {
                try {
                    result = fn();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }
}

bool widgetsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

class DefaultDialogService : public DialogService {
public:
    QMessageBox::StandardButton messageBox(const QString& text, const QString& caption,
                                           QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) override {
        return onMainThread([&] {
            if (!widgetsAvailable()) {
                qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
                return QMessageBox::NoButton;
            }
            QMessageBox box(icon, caption, text, buttons);
            box.setWindowModality(Qt::ApplicationModal);
            return QMessageBox::StandardButton(box.exec());
        });
    }

    void standardMessage(const QString& text, int fontSize, bool errorSound) override {
        onMainThread([&] {
            if (!widgetsAvailable()) {
                qWarning("%s", qUtf8Printable(text));
                return;
            }
            ExibeMensagemPadrao(text, fontSize, errorSound);
        });
    }
};

DefaultDialogService defaultService;
std::atomic<DialogService*> installed{nullptr};

} // namespace

DialogService& DialogService::current() {
    DialogService* service = installed.load();
    return service ? *service : defaultService;
}

void DialogService::install(DialogService* service) {
    installed.store(service);
}
