#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Exceptions never leave the library's event handlers: every slot, lambda and event override
// of the library runs its body through guarded() (or is connected through guard()), which
// hands whatever it throws to the library's exception handler instead of letting it reach
// Qt's event loop or the host.

// Shows an exception to the operator. The library's error dialog installs its Translate here;
// without one the message goes to a plain error box.
using ExceptionHandler = std::function<void(QObject* sender, const QString& message)>;

// Installs the handler (an empty one restores the plain error box). Call on the main thread.
void setExceptionHandler(ExceptionHandler handler);

// The exception's own message: a database error's message, what() of a standard exception
// (UTF-8), or a fixed text for anything else.
QString exceptionMessage(const std::exception_ptr& e);

// Hands an exception to the handler on the main thread (a call from another thread waits for
// it). Never throws: a failing handler falls back to the plain error box, and that failing to a
// log line.
void handleException(const std::exception_ptr& e, QObject* sender = nullptr) noexcept;

// Runs fn, handing any exception to handleException. Returns true when fn did not throw.
template <class Fn> bool guarded(Fn&& fn, QObject* sender = nullptr) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        handleException(std::current_exception(), sender);
        return false;
    }
}

// A callable for connect(): runs fn under guarded(), with the signal's arguments when fn takes
// them. A fn that takes none gets a callable of no parameters, so that Qt passes nothing (some
// signals carry a private tag that a queued call does not pass on).
template <class Fn> auto guard(Fn fn, QObject* sender = nullptr) {
    if constexpr (std::is_invocable_v<Fn&>) {
        return [fn = std::move(fn), sender]() mutable -> void { guarded(fn, sender); };
    } else {
        // The explicit return type and the constraint let Qt probe the argument count without
        // instantiating the body.
        return [
            fn = std::move(fn), sender
        ](auto&&... args) mutable -> void requires(std::is_invocable_v<Fn&, decltype(args)...>) {
            guarded([&] { fn(std::forward<decltype(args)>(args)...); }, sender);
        };
    }
}
