// SPDX-License-Identifier: GPL-3.0-or-later
// Time from the Play button to the audio start of a reading: the program's
// first reading (which loads and starts the speech engine) and a second one.
//
//   first-word [ROUNDS] [--device] [--activated] [--compact]
//
// Each round is a fresh process (this program again, with --once), since
// only the first reading of a process starts the engine. Without --device
// the sound goes nowhere at the pace of real sound; with it, to the sound
// server. With --activated the component is activated a second before Play,
// as the main window's first activation does. With --compact espeak-ng's
// voices speak instead of the natural ones. Prints the medians in ms.
#include "support/ReadingRig.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace BenchSupport;

// Clicks Play and returns the ms until the audio starts, then lets the
// reading end; -1 when it does not start.
double ReadOnce(ReadingController& reading, TTTS& tts) {
    bool stopped = false;
    const auto onStop = QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { stopped = true; });
    const double delay = MsToSound(tts, [&] { reading.btnPlayClick(); });
    if (delay >= 0)
        Wait([&] { return stopped; });
    QObject::disconnect(onStop);
    return delay;
}

int Once(int argc, char* argv[], bool device, bool activated, bool compact) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReadingRig rig(device ? TTTS::Output::Device : TTTS::Output::Silent);
    TTTS& tts = rig.tts;
    tts.SetVoices(compact ? TTTS::Voices::Compact : TTTS::Voices::Natural);
    rig.memo->setPlainText(QStringLiteral("The first words of the reading."));
    QApplication::processEvents();
    if (activated) {
        tts.EnsureActive();
        QDeadlineTimer settle(1000);
        while (!settle.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    const double first = ReadOnce(rig.reading, tts);
    const double second = ReadOnce(rig.reading, tts);
    std::printf("%.1f %.1f\n", first, second);
    return first < 0 || second < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    bool device = false;
    bool once = false;
    bool activated = false;
    bool compact = false;
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--device") == 0)
            device = true;
        else if (std::strcmp(argv[i], "--activated") == 0)
            activated = true;
        else if (std::strcmp(argv[i], "--compact") == 0)
            compact = true;
        else if (std::strcmp(argv[i], "--once") == 0)
            once = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (once)
        return Once(argc, argv, device, activated, compact);

    QCoreApplication app(argc, argv);
    std::vector<double> first;
    std::vector<double> second;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        QStringList arguments{QStringLiteral("--once")};
        if (device)
            arguments << QStringLiteral("--device");
        if (activated)
            arguments << QStringLiteral("--activated");
        if (compact)
            arguments << QStringLiteral("--compact");
        child.start(QCoreApplication::applicationFilePath(), arguments);
        double a = -1;
        double b = -1;
        if (!child.waitForFinished(60000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &a, &b) != 2) {
            std::fprintf(stderr, "round %d: no reading started\n", round + 1);
            return 1;
        }
        first.push_back(a);
        second.push_back(b);
    }
    std::printf("Play to audio start, median of %d (%s%s): first reading %.1f ms, second "
                "reading %.1f ms\n",
                rounds, device ? "sound server" : "no sound device",
                activated ? ", activated a second before" : "", Median(first), Median(second));
    return 0;
}
