// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/HandOff.h"
#include "app/Program.h"
#include "platform/shell/TMainInstance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlavo 2000"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    // Before anything slow: a second launch hands over and ends here.
    TMainInstance instance(QApplication::applicationName());
    if (const int exitCode = HandOff::CheckSecondLaunch(instance, arguments); exitCode >= 0)
        return exitCode;

    CommandLine::SetArguments(arguments);
    return Program::Run(app, &instance);
}
