/*
 * Turns an exception into a message and shows it on the main thread. handleException extracts the
 * text and moves to the main thread through runOnMainThread. There it calls the installed handler,
 * falling back to a plain error box and finally to a log line. The handler is read and replaced
 * under a mutex.
 */
#include "exception_guard.h"

#include "db/database_error.h"
#include "dialog_service.h"
#include "main_thread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtGlobal>

namespace {

QMutex handlerMutex;
ExceptionHandler installedHandler;

void plainErrorBox(const QString& message) {
    DialogService::current().messageBox(
        message, QCoreApplication::translate("ExceptionGuard", "Erro"), DialogService::Critical);
}

void handleOnMainThread(const QString& message, QObject* sender) noexcept {
    // An exception raised while an exception is being shown goes to the plain box.
    static int depth = 0;
    ExceptionHandler handler;
    {
        QMutexLocker lock(&handlerMutex);
        // Copied under the mutex and called after the mutex is released, so the handler may itself
        // call setExceptionHandler.
        handler = installedHandler;
    }
    ++depth;
    try {
        if (handler && depth == 1)
            handler(sender, message);
        else
            plainErrorBox(message);
    } catch (...) {
        const QString failure = exceptionMessage(std::current_exception());
        try {
            plainErrorBox(message + QStringLiteral("\n\n") + failure);
        } catch (...) {
            qCritical("Unhandled error: %s / %s", qUtf8Printable(message), qUtf8Printable(failure));
        }
    }
    --depth;
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    QMutexLocker lock(&handlerMutex);
    installedHandler = std::move(handler);
}

QString exceptionMessage(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const db::DatabaseError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QCoreApplication::translate("ExceptionGuard", "Erro desconhecido.");
    }
}

void handleException(const std::exception_ptr& e, QObject* sender) noexcept {
    QString message;
    try {
        message = exceptionMessage(e);
    } catch (...) {
        message = QStringLiteral("?");
    }
    // Without an application object there is no main thread to post to, so the message goes only
    // to the log.
    if (!QCoreApplication::instance()) {
        qCritical("Unhandled error: %s", qUtf8Printable(message));
        return;
    }
    try {
        runOnMainThread([&] { handleOnMainThread(message, sender); });
    } catch (...) {
        qCritical("Unhandled error: %s", qUtf8Printable(message));
    }
}
