// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/BuildPaths.h"

// Runs the built pvdoc tool, as the tests of its commands do.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

struct Run {
    int exitCode = -1; // -1 when pvdoc crashed or did not end within a minute
    QByteArray out;
    QByteArray err;
};

// pvdoc with `args`, in `folder` (the test's own when empty).
inline Run Pvdoc(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(BuildPaths::App(u"pvdoc"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace TestSupport
