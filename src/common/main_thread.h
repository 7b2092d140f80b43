#pragma once

#include "db/lock_order.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>

// True on the application's main thread (and when there is no application object yet).
inline bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

namespace mainthread_detail {
// One call posted to the main thread. Both hand-overs go through its mutex: what the caller
// wrote before posting it (Post) is taken by the main thread before the call runs (Begin), and
// the calling thread waits for its end (Finish, Wait).
struct PostedCall {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    void Post() { std::lock_guard lock(mutex); }
    void Begin() { std::lock_guard lock(mutex); }
    void Finish() {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return done; });
    }
};

// Held by the posted closure: ends the call when the closure goes without having run (the
// application shutting down deletes pending events), so that the caller never waits forever.
class PostedCallEnd {
public:
    explicit PostedCallEnd(std::shared_ptr<PostedCall> call) : call_(std::move(call)) {}
    PostedCallEnd(PostedCallEnd&& other) noexcept = default;
    PostedCallEnd(const PostedCallEnd&) = delete;
    PostedCallEnd& operator=(const PostedCallEnd&) = delete;
    PostedCallEnd& operator=(PostedCallEnd&&) = delete;
    ~PostedCallEnd() {
        if (call_)
            call_->Finish();
    }
    PostedCall& call() const { return *call_; }

private:
    std::shared_ptr<PostedCall> call_;
};
} // namespace mainthread_detail

// Runs fn on the main thread and returns its result: directly when called there, otherwise
// through a queued call on the main thread while the caller waits for its end. An exception of
// fn travels back to the caller.
//
// The main thread may itself be waiting for a ranked lock (db/lock_order.h), so a caller on
// another thread must hold none that the main thread takes (the print lock, which it never takes,
// may be held): debug builds stop with a fatal message when one is held.
//
// The wait is this program's own (a mutex and a condition variable, not a blocking queued call
// inside Qt): what fn reads from the caller's stack and what it writes back are handed over
// through it, in both directions (Qt's event queue, which carries the call, is not seen by tools
// that see only this program's synchronisation, such as the thread sanitizer), and the posted
// closure touches nothing of the caller after the hand-over.
template <class Fn> auto runOnMainThread(Fn fn) -> decltype(fn()) {
    using Result = decltype(fn());
    if (isMainThread())
        return fn();
    lockorder::assertMayWaitForMainThread();
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    auto call = std::make_shared<mainthread_detail::PostedCall>();
    mainthread_detail::PostedCallEnd end(call);
    call->Post();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&fn, &failure, &result, end = std::move(end)] {
            end.call().Begin();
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
            end.call().Finish();
        },
        Qt::QueuedConnection);
    call->Wait();
    if (failure)
        std::rethrow_exception(failure);
    if (!result)
        throw std::runtime_error("the main thread did not run the call");
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}
