// SPDX-License-Identifier: GPL-3.0-or-later
#include "SayExport.h"

#include "SayOptions.h"

#include "platform/audiofile/AudioExport.h"
#include "platform/base/Failure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

// Rounds the milliseconds up to whole seconds, so 1 ms shows as 0:01 and 61000 ms as 1:01; minutes
// are not wrapped into hours, so 3600000 ms shows as 60:00.
QString Clock(qint64 ms) {
    const qint64 s = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int SaveAsSound(const SayOptions& options, const QString& text) {
    AudioExportRequest request;
    request.text = text;
    // Standard input ("-") gives no title; a file gives its name without the last suffix, so
    // "notes.day.txt" becomes "notes.day".
    request.title = options.input == u"-" ? QString() : QFileInfo(options.input).completeBaseName();
    request.path = options.outFile;
    request.subtitles = AudioKinds::SubtitleFromName(options.subtitles);
    request.mode = options.mode;
    // -1 stands for a speed or pitch not given on the command line.
    request.speed = options.speed.value_or(-1);
    request.pitch = options.pitch.value_or(-1);
    // The progress line uses a carriage return and an erase-to-end escape, so it is written only
    // when standard error is a terminal.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    AudioExport save;
    QString error;
    // Set once a progress line has been written, so that a newline ends it after the loop.
    bool shown = false;
    QObject::connect(&save, &AudioExport::Progress, &save, [&](double done, qint64 left) {
        if (!terminal)
            return;
        shown = true;
        const QString line =
            QStringLiteral("\r%1: %2% done").arg(options.outFile).arg(int(done * 100));
        const QString eta = left >= 0 ? QStringLiteral(", %1 left").arg(Clock(left)) : QString();
        std::fprintf(stderr, "%s%s\033[K", qPrintable(line), qPrintable(eta));
        std::fflush(stderr);
    });
    // An empty reason means the export succeeded; any reason ends the event loop either way.
    QObject::connect(&save, &AudioExport::Finished, &save, [&](const QString& why) {
        error = why;
        QCoreApplication::quit();
    });
    // A failure thrown while starting returns 2 before the event loop runs; a failure reported
    // through Finished returns 1.
    try {
        save.Start(request);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "parlavo-say: %s\n", qPrintable(failure.message()));
        return 2;
    }
    QCoreApplication::exec();
    if (shown)
        std::fputs("\n", stderr);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "parlavo-say: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
