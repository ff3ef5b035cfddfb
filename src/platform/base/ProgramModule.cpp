// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

QString Folder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString PathOf(const QString& name) {
    const QString folder = Folder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QFunctionPointer Resolve(const QString& path, const char* symbol, QString* error) {
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("the program's folder is unknown");
        return nullptr;
    }
    QLibrary module(path);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer entry = module.resolve(symbol);
    if (!entry && error)
        *error =
            QFileInfo::exists(path) ? module.errorString() : path + QStringLiteral(" is missing");
    return entry;
}

} // namespace ProgramModule
