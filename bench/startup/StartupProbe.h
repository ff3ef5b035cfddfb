// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Start-up probe shared by the program's and the bare window's benchmark:
// times are taken from the launch moment the caller passes in PV_LAUNCH_NS
// (CLOCK_MONOTONIC nanoseconds), so both programs are measured from the same
// point, loading of shared objects included. On the measured window's first
// expose the probe waits PV_IDLE_MS (default 300) for the program to settle,
// then prints one line of figures and quits.

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSize>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace StartupProbe {

inline double MsSinceLaunch() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return (nowNs - qEnvironmentVariable("PV_LAUNCH_NS").toDouble()) / 1e6;
}

inline double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline long RssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long MappedObjects() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> objects;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains(".so"))
            objects.insert(line.mid(at));
    }
    return long(objects.size());
}

// Records the window's mapping once; `splashMs` < 0 when there is no splash.
// `window`: the measured window's size, printed for a like-sized anchor.
inline void Mapped(QSize window, double splashMs = -1) {
    static bool done = false;
    if (done)
        return;
    done = true;
    const double mappedMs = MsSinceLaunch();
    const double cpuMs = CpuMs();
    const int idleMs =
        qEnvironmentVariableIsSet("PV_IDLE_MS") ? qEnvironmentVariableIntValue("PV_IDLE_MS") : 300;
    QTimer::singleShot(idleMs, qApp, [=] {
        std::printf("mapped_ms=%.2f cpu_ms=%.2f splash_ms=%.2f idle_rss_kb=%ld objects=%ld "
                    "width=%d height=%d\n",
                    mappedMs, cpuMs, splashMs, RssKb(), MappedObjects(), window.width(),
                    window.height());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

} // namespace StartupProbe
