// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <QString>
#include <exception>
#include <utility>

// The program's one error report. Handlers throw; the signal wiring runs each
// handler inside Guard, which shows the failure in a critical message box
// titled "Parlavo 2000" and lets the program go on.
namespace ErrorReport {

// The text shown for a failure's message: a full stop is added when the last
// character sorts after '.' (a letter, a digit, '?', ...).
QString MessageText(const QString& message);

// Shows the message box for a failure message (through Dialogs, so tests can
// see it).
void Show(const QString& message);

// Shows the failure held by the current exception.
void ShowCurrentException();

// Runs f; a failure it throws is shown and goes no further.
template <class F> void Guard(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        ShowCurrentException();
    }
}

// Wraps a handler for connecting it to a signal: the returned callable runs
// the handler inside Guard.
template <class F> auto Guarded(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        Guard([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

// A control was wired before it was built (renamed, or its builder forgot
// it): the button would be dead. Debug builds and strict wiring stop the
// program at once; otherwise the fault is written to standard error and the
// program goes on without that connection.
void MissingSender(const char* senderClass);
// Makes every missing sender stop the program, also in a release build
// (the tests' main windows do).
void SetStrictWiring(bool strict);

// Runs `handler` from `signal` of `sender`, inside the error report; the
// signal's arguments are dropped. A missing sender is a wiring fault (see
// MissingSender) and connects nothing.
template <class Sender, class Signal, class Handler>
void Wire(QObject* context, Sender* sender, Signal signal, Handler handler) {
    if (!sender) {
        MissingSender(Sender::staticMetaObject.className());
        return;
    }
    QObject::connect(sender, signal, context, Guarded([handler](auto&&...) { handler(); }));
}

} // namespace ErrorReport
