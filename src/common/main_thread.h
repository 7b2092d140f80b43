#pragma once

#include "db/lock_order.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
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
// another thread must hold none that the main thread takes (the print lock, which it never takes,
// may be held): debug builds stop with a fatal message when one is held.
template <class Fn> auto runOnMainThread(Fn fn) -> decltype(fn()) {
    using Result = decltype(fn());
    if (isMainThread())
        return fn();
    lockorder::assertMayWaitForMainThread();
    // The blocking queued call orders the two threads inside Qt; the hand-over of what fn reads
    // and what it returns is also ordered through `handOver`, so that tools that see only this
    // program's own synchronisation (the thread sanitizer) see the order too.
    std::mutex handOver;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    { std::lock_guard lock(handOver); }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            std::lock_guard lock(handOver);
            try {
                if constexpr (std::is_void_v<Result>) {
                    fn();
                    result = true;
                } else {
                    result = fn();
                }
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    std::lock_guard lock(handOver);
    if (failure)
        std::rethrow_exception(failure);
    if (!result)
        throw std::runtime_error("the main thread did not run the call");
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}
