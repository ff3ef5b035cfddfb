// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/HandOff.h"
#include "app/LaunchOptions.h"
#include "app/Program.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/GuardedApplication.h"
#include "platform/shell/TMainInstance.h"

#include <malloc.h>

int main(int argc, char* argv[]) {
    // Big blocks (a document's text and layout) are mapped on their own:
    // they grow without being copied and go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // --help and --version are answered on the terminal, before any window
    // and before a running instance is looked for (they need no display).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const int exitCode = LaunchOptions::Answer(LaunchOptions::Classify(arguments), arguments);
        exitCode >= 0)
        return exitCode;

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlavo 2000"));
    arguments = QCoreApplication::arguments().mid(1);

    // Before anything slow: a second launch hands over and ends here.
    TMainInstance instance(QApplication::applicationName());
    if (const int exitCode = HandOff::CheckSecondLaunch(instance, arguments); exitCode >= 0)
        return exitCode;

    CommandLine::SetArguments(arguments);
    try {
        return Program::Run(app, &instance);
    } catch (...) {
        // The main window could not be made: say why rather than abort.
        ErrorReport::ShowCurrentException();
        return 1;
    }
}
