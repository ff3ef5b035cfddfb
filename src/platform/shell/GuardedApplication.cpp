// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/GuardedApplication.h"

#include "platform/shell/ErrorReport.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // An exception that escapes any event handler lands here; it is shown, and the event
        // counts as not handled.
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::ShowCurrentException();
        return false;
    }
}
