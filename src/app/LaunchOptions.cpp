// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LaunchOptions.h"

#include <cstdio>

#ifndef PV_VERSION
// The fallback used when the build defines no version.
#define PV_VERSION "unknown"
#endif

namespace LaunchOptions {

Request Classify(const QStringList& arguments) {
    // Help and version count wherever they stand, and the first one met decides, e.g. "a.txt
    // --version -h" gives Version.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Request::Help;
        if (argument == QLatin1String("--version"))
            return Request::Version;
    }
    // Only the first argument is tested for an unknown "--" option; "-clip" and "-sel" start with
    // a single dash, so they pass as Run.
    if (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--")))
        return Request::Unknown;
    return Request::Run;
}

QString Usage() {
    return QStringLiteral(
        "usage: Parlavo2000 [-clip | -sel | FILE]\n"
        "Reads text aloud: the document FILE, or with -clip what is on the clipboard\n"
        "(with -sel the text last selected in any program).\n"
        "When Parlavo 2000 already runs, the running program is handed the request.\n"
        "\n"
        "  -clip        read the clipboard aloud\n"
        "  -sel         read the primary selection aloud\n"
        "  -h, --help   show this help and exit\n"
        "  --version    show the version and exit\n");
}

QString VersionText() {
    return QStringLiteral("Parlavo 2000 %1\n").arg(QLatin1String(PV_VERSION));
}

int Answer(Request request, const QStringList& arguments) {
    switch (request) {
    case Request::Run:
        return -1;
    case Request::Help:
        // Converted to the local 8-bit encoding and flushed, so the text reaches the terminal
        // before the process exits.
        std::fputs(Usage().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    case Request::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    case Request::Unknown:
        // Classify returns Unknown only for a non-empty list, so first() has an element to name
        // here.
        std::fprintf(stderr, "Parlavo2000: unknown option %s\n%s",
                     arguments.first().toLocal8Bit().constData(),
                     Usage().toLocal8Bit().constData());
        std::fflush(stderr);
        return 2;
    }
    // Reached only for a value outside the enumerators, which is then treated as Run.
    return -1;
}

} // namespace LaunchOptions
