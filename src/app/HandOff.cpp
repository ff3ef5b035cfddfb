// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HandOff.h"

#include "app/CommandLine.h"
#include "app/TfrmMain.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/TMainInstance.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

void Complain(const QString& text) {
    std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

QString HandOff::HandOffText(const QStringList& arguments, const QString& workingFolder) {
    bool clip = false;
    QString text = CommandLine::TrimEnd(CommandLine::Text(arguments, &clip));
    // The running instance works in a folder of its own: a document named
    // relative to this launch's folder is named in full before it goes.
    if (clip || text == CommandLine::SelectionOption || text.isEmpty() ||
        !QDir::isRelativePath(text))
        return text;
    return QDir(workingFolder).absoluteFilePath(text);
}

int HandOff::CheckSecondLaunch(TMainInstance& instance, const QStringList& arguments,
                               int timeoutMs) {
    switch (instance.Claim()) {
    case TMainInstance::Role::First:
        return -1;
    case TMainInstance::Role::Alone:
        Complain(QStringLiteral("cannot check for a running instance (%1); starting anyway.")
                     .arg(instance.ErrorText()));
        return -1;
    case TMainInstance::Role::Unreachable:
        // Starting anyway would make a second instance beside a live one.
        Complain(QStringLiteral("another instance runs but could not be reached (%1); nothing "
                                "was handed over, and no second instance is started.")
                     .arg(instance.ErrorText()));
        return 2;
    case TMainInstance::Role::Second:
        break;
    }
    // An empty text still brings the running instance to the front.
    const QString text = HandOffText(arguments, QDir::currentPath());
    switch (instance.HandOff(text, timeoutMs)) {
    case TMainInstance::HandOffResult::Done:
        return 0;
    case TMainInstance::HandOffResult::NoAnswer:
        Complain(QStringLiteral("the running instance did not answer within %1 seconds; "
                                "nothing was handed over.")
                     .arg(timeoutMs / 1000.0));
        return 2;
    case TMainInstance::HandOffResult::Refused:
        break;
    }
    Complain(QStringLiteral("the running instance refused the command line (%1).")
                 .arg(instance.ErrorText()));
    return 3;
}

void HandOff::Serve(TMainInstance& instance, TfrmMain& frm) {
    QPointer<TfrmMain> window(&frm);
    instance.SetHandler([window](const QString& text) {
        if (!window)
            return;
        try {
            window->Launch().WMHandOff(text);
        } catch (...) {
            // The waiting launch is answered first; the failure's message box
            // comes after, so it does not hold the other process.
            const std::exception_ptr failure = std::current_exception();
            QTimer::singleShot(0, window, [failure] {
                ErrorReport::Guard([failure] { std::rethrow_exception(failure); });
            });
        }
    });
}
