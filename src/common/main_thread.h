#pragma once

#include "db/lock_order.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <type_traits>

// True on the application's main thread (and when there is no application object yet).
inline bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs fn on the main thread and returns its result: directly when called there, otherwise
// through a blocking queued call that waits until the main thread has run it. An exception of
// fn travels back to the caller.
//
// The main thread may itself be waiting for a ranked lock (db/lock_order.h), so a caller on
// another thread must hold none: debug builds stop with a fatal message when one is held.
template <class Fn> auto runOnMainThread(Fn fn) -> decltype(fn()) {
    using Result = decltype(fn());
    if (isMainThread())
        return fn();
    lockorder::assertNoneHeld("waiting for the main thread");
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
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
            QCoreApplication::instance(),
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
