// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <dlfcn.h>

namespace {

// The Debian packages of the libraries the modules bring with them, so that
// a missing one can be named. A name that starts with `library` is found; a
// "%1" in the package's name is the number that follows `library` (which
// then ends with ".so."): "libpoppler.so.126" is in "libpoppler126", as each
// new version of the library comes in a package of its own.
struct Provider {
    const char* library;
    const char* package;
};
constexpr Provider kProviders[] = {
    {"libespeak-ng.so", "espeak-ng"},
    {"libpcaudio.so", "libpcaudio0"},
    {"libsonic.so", "libsonic0"},
    {"libpulse.so", "libpulse0"},
    {"libflite", "libflite1"},
    {"libexttextcat-2.0.so", "libexttextcat-2.0-0"},
    {"libsndfile.so", "libsndfile1"},
    {"libsamplerate.so", "libsamplerate0"},
    {"libpoppler.so.", "libpoppler%1"},
    {"libzip.so.", "libzip%1"},
    {"libxml2.so", "libxml2"},
    {"libQt6Network.so", "libqt6network6"},
    {"libQt6PrintSupport.so", "libqt6printsupport6"},
    {"libQt6Widgets.so", "libqt6widgets6"},
    {"libcups.so", "libcups2"},
};

const QString kReinstall = QStringLiteral("Reinstall Parlavo 2000.");

QString Advice(const QString& library) {
    for (const Provider& provider : kProviders) {
        const QLatin1StringView prefix(provider.library);
        if (!library.startsWith(prefix))
            continue;
        QString package(QLatin1StringView(provider.package));
        if (package.contains(QStringLiteral("%1"))) {
            // The version: the first number after ".so." (the prefix ends
            // with it).
            const QString version = library.mid(prefix.size()).section(u'.', 0, 0);
            bool number = false;
            version.toUInt(&number);
            if (!number)
                break;
            package = package.arg(version);
        }
        return QStringLiteral("Install the %1 package.").arg(package);
    }
    return QStringLiteral("Install the package that provides it, or reinstall Parlavo 2000.");
}

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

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
        return fail(QStringLiteral("%1 has no %2").arg(path, QLatin1StringView(symbol)));
    return reinterpret_cast<QFunctionPointer>(entry);
}

QString PlainReason(const QString& path, const QString& loaderError) {
    const QString name = NameOf(path);
    // "LIBRARY: cannot open shared object file: No such file or directory"
    static const QString cannotOpen = QStringLiteral(": cannot open shared object file");
    const qsizetype at = loaderError.indexOf(cannotOpen);
    if (at > 0) {
        const QString library = loaderError.left(at).section(QStringLiteral(": "), -1);
        const QString cause = loaderError.mid(at + cannotOpen.size()).section(u':', -1).trimmed();
        if (library == path || NameOf(library) == name)
            return QStringLiteral("%1 could not be read (%2). %3").arg(path, cause, kReinstall);
        return QStringLiteral("%1 could not be loaded. %2").arg(library, Advice(library));
    }
    if (loaderError.contains(QStringLiteral("invalid ELF header")) ||
        loaderError.contains(QStringLiteral("file too short")) ||
        loaderError.contains(QStringLiteral("wrong ELF class")))
        return QStringLiteral("%1 is damaged or is not a module of this program. %2")
            .arg(path, kReinstall);
    // An undefined symbol, a library version not found, and the like: the
    // module was built against other libraries than those installed.
    return QStringLiteral("%1 does not fit the libraries installed (%2). %3")
        .arg(name, loaderError.section(QStringLiteral(": "), 1).trimmed(), kReinstall);
}

void* Load(const QString& path, const char* interfaceId, std::uint32_t version,
           const QString& unavailable, QString* message) noexcept {
    QString reason;
    void* object = nullptr;
    try {
        const QString name = NameOf(path);
        QString error;
        const auto entry = reinterpret_cast<PvModuleEntry>(Resolve(path, kPvModuleEntry, &error));
        const PvModule* table = nullptr;
        if (path.isEmpty()) {
            reason = QStringLiteral("the program's folder could not be found.");
        } else if (!QDir::isAbsolutePath(path)) {
            reason = QStringLiteral("%1 is not a full path.").arg(path);
        } else if (!QFileInfo::exists(path)) {
            reason = QStringLiteral("%1 is missing from %2. %3")
                         .arg(name, QFileInfo(path).absolutePath(), kReinstall);
        } else if (!entry &&
                   error.endsWith(QStringLiteral(" has no ") + QLatin1StringView(kPvModuleEntry))) {
            reason = QStringLiteral("%1 is not a module of this version of Parlavo 2000. %2")
                         .arg(path, kReinstall);
        } else if (!entry) {
            reason = PlainReason(path, error);
        } else if (table = entry();
                   !table || !table->interfaceId || qstrcmp(table->interfaceId, interfaceId) != 0) {
            reason = QStringLiteral("%1 is not the module it should be (it serves %2, not %3). %4")
                         .arg(path,
                              QLatin1StringView(table && table->interfaceId ? table->interfaceId
                                                                            : "nothing"),
                              QLatin1StringView(interfaceId), kReinstall);
        } else if (table->version != version) {
            reason = QStringLiteral("%1 is from another version of Parlavo 2000 (it serves "
                                    "version %2 of %3, this program needs version %4). %5")
                         .arg(path)
                         .arg(table->version)
                         .arg(QLatin1StringView(interfaceId))
                         .arg(version)
                         .arg(kReinstall);
        } else if (object = table->create(); !object) {
            reason = QStringLiteral("%1 could not start.").arg(path);
        }
        if (object)
            return object;
        const QString said = unavailable + QStringLiteral(": ") + reason;
        std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(said));
        if (message)
            *message = said;
    } catch (...) {
        // Out of memory while making the message: the module stays unloaded.
    }
    return nullptr;
}

} // namespace ProgramModule
