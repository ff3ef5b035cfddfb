// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a test or a benchmark finds the build and the sources, told at run
// time: the running program sits in a folder of the build (tests-bin/,
// bench-bin/), and the build's CMakeCache.txt names the sources. Nothing of
// a clone's own path is compiled in, so a second clone of the tree compiles
// to the same objects as the first (and ccache gives them back).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringView>

#include <cstdio>
#include <cstdlib>

namespace BuildPaths {

namespace Detail {
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline QString Join(const QString& folder, QStringView relative) {
    QString path = folder;
    if (!relative.isEmpty()) {
        path += QLatin1Char('/');
        path += relative;
    }
    return path;
}
} // namespace Detail

// The build folder: the one above the running program's folder.
inline QString Build(QStringView relative = {}) {
    static const QString folder = [] {
        const QFileInfo self(QStringLiteral("/proc/self/exe"));
        QDir dir = QFileInfo(self.canonicalFilePath()).dir();
        if (!dir.cdUp() || !dir.exists(QStringLiteral("CMakeCache.txt")))
            Detail::Fail("This test runs from its own folder in the build folder "
                         "(tests-bin/ or bench-bin/ beside CMakeCache.txt)");
        return dir.path();
    }();
    return Detail::Join(folder, relative);
}

// The program's folder in the build (the program, its tools and modules,
// the shipped files).
inline QString App(QStringView relative = {}) {
    return Detail::Join(Build(u"parlavo"), relative);
}

// The top of the source tree, as the build was configured from it.
inline QString Source(QStringView relative = {}) {
    static const QString folder = [] {
        QFile cache(Build(u"CMakeCache.txt"));
        if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
            while (!cache.atEnd()) {
                const QByteArray line = cache.readLine().trimmed();
                if (line.startsWith(key))
                    return QString::fromLocal8Bit(line.mid(key.size()));
            }
        }
        Detail::Fail("The build folder's CMakeCache.txt does not name the sources");
    }();
    return Detail::Join(folder, relative);
}

// The files shipped beside the program, in the sources.
inline QString Shipped(QStringView relative = {}) {
    return Detail::Join(Source(u"dist"), relative);
}

} // namespace BuildPaths
