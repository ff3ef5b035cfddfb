// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The program's application object. Handlers are wired through the error
// report, but a failure raised where nothing catches it (a timer, a queued
// call, a module's callback) still reaches the event loop: here it is shown
// like any other failure and the program goes on, instead of ending in
// std::terminate.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
