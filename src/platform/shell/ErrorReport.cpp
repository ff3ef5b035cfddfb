// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/ErrorReport.h"

#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"

#include <QtGlobal>

namespace ErrorReport {

// Appends a full stop only when the last character sorts after '.': "Saved" becomes "Saved.",
// while "Saved.", "Saved!" ('!' sorts before '.') and "(x)" stay as they are, and an empty message
// stays empty.
QString MessageText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Show(const QString& message) {
    Dialogs::Critical(QStringLiteral("Parlavo 2000"), MessageText(message));
}

void ShowCurrentException() {
    try {
        // Rethrows the exception being handled so it can be sorted by type; this is only valid
        // when called from inside a catch handler.
        throw;
    } catch (const Failure& failure) {
        Show(failure.message());
    } catch (const std::exception& e) {
        // what() gives narrow bytes, read here in the local 8-bit encoding.
        Show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Show(QStringLiteral("Unknown failure"));
    }
}

namespace {
#ifdef QT_NO_DEBUG
// Release builds default to reporting a wiring fault and going on; debug builds default to
// stopping.
bool g_strictWiring = false;
#else
bool g_strictWiring = true;
#endif
} // namespace

void MissingSender(const char* senderClass) {
    // qFatal ends the program, so the qCritical below runs only when wiring is not strict.
    if (g_strictWiring)
        qFatal("Wiring fault: a signal of a %s that was never built", senderClass);
    qCritical("Wiring fault: a signal of a %s that was never built; it stays unconnected",
              senderClass);
}

void SetStrictWiring(bool strict) {
    g_strictWiring = strict;
}

} // namespace ErrorReport
