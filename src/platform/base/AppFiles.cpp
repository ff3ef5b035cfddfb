// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/AppFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& overriddenFolder() {
    // Empty until SetProgramFolder is called, and empty means there is no override.
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString AppFiles::ProgramFolder() {
    // The order of choice is the override, then the environment variable, then the folder of the
    // executable.
    if (!overriddenFolder().isEmpty())
        return withSlash(overriddenFolder());
    const QString env = qEnvironmentVariable("PARLAVO_APP_FOLDER");
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

void AppFiles::SetProgramFolder(const QString& folder) {
    // Stored as an absolute path, so a later change of the current folder does not move it.
    overriddenFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString AppFiles::Resolve(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Doubled and leading separators are dropped: "help\\x" gives ["help","x"]. An empty name
    // returns the folder with its slash.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString current = withSlash(folder);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found;
        // The exact name is tried first, so it wins over entries differing only in case. Otherwise
        // the first case-insensitive match in entryList's order is used.
        if (QFileInfo::exists(current + part)) {
            found = part;
        } else {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        // A miss returns the whole name as given, not the part already matched.
        if (found.isEmpty())
            return withSlash(folder) + parts.join(QLatin1Char('/'));
        current += found;
        // No slash is added after the last component, so the result names a file.
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return current;
}
