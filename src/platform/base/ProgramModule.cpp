// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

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
    const auto fail = [error](const QString& why) -> QFunctionPointer {
        if (error)
            *error = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("the program's folder is unknown"));
    if (!QDir::isAbsolutePath(path))
        return fail(path + QStringLiteral(" is not a full path"));
    if (!QFileInfo::exists(path))
        return fail(path + QStringLiteral(" is missing"));
    // The system's loader is given the full path, so it searches nothing and
    // tries no other name and no other folder. The module is never closed.
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return fail(QString::fromLocal8Bit(::dlerror()));
    void* entry = ::dlsym(module, symbol);
    if (!entry)
        return fail(QStringLiteral("%1 has no %2").arg(path, QLatin1String(symbol)));
    return reinterpret_cast<QFunctionPointer>(entry);
}

} // namespace ProgramModule
