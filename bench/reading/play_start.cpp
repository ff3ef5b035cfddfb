// SPDX-License-Identifier: GPL-3.0-or-later
// Play's start against espeak-ng's for documents of growing size: from the
// Play button to the reading's first sound handed to the sound server, and
// from espeak-ng's launch on the same text (`-f FILE`) to
// its first sound handed over (both noted by the pv-handoff-probe, preloaded
// into both).
//
//   play-start [--rounds N] [SIZE_KB...]       (default: 1 1000 10000 20000)
//
// With PV_PLAY_NATURAL=1 Play speaks with the natural voices.
// Needs a sound server. Each of our rounds is a fresh process (this program
// with --once): the document goes into an editor in pieces as File > Open
// puts it there, the program says a word first (so the engine is loaded
// and the stream open, as in a program that has spoken before), then Play is
// clicked.
// Rounds alternate which side goes first. Prints, per size, the medians and
// the median of the per-round ratios with their range.
#include "platform/richtext/DocumentFeed.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingController.h"
#include "support/ReadingRig.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Prose in paragraphs of five sentences.
QByteArray Prose(qsizetype bytes) {
    static const char* const kSentences[] = {
        "The quick brown fox jumps over the lazy dog, and then it rests in the shade.",
        "A reader speaks every word of the text aloud, one clause after another.",
        "When the evening comes, the lamps are lit along the narrow streets of the town.",
        "Numbers such as 1999 and 2024 are read as words; so are dates like May 5.",
        "She asked whether the train would leave on time, but nobody could tell her.",
    };
    QByteArray text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i) {
        text += kSentences[i % 5];
        text += i % 5 == 4 ? '\n' : ' ';
    }
    return text;
}

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int Once(int argc, char* argv[], const QString& path) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    auto* memo = new QTextEdit(&window);
    auto* scanner = new TKITTScanner(&window);
    // Not shown: what Play costs is measured, not the editor's layout of
    // the text, which a shown editor does lazily, from the top, anyway.
    window.resize(640, 480);
    memo->resize(600, 400);
    TTTS tts(&window);
    tts.SetOutput(TTTS::Output::Device);
    // espeak-ng's voices, as the anchor speaks; the natural ones with
    // PV_PLAY_NATURAL=1.
    tts.SetVoices(qEnvironmentVariableIsSet("PV_PLAY_NATURAL") ? TTTS::Voices::Natural
                                                               : TTTS::Voices::Compact);
    NoDownload download;
    Highlighting highlighting;
    ReadingController reading({tts, *memo, *scanner, {}, download, highlighting, {}, {}, {}});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    DocumentFeed& feed = DocumentFeed::Start(*memo->document(), QTextCharFormat());
    feed.Append(QString::fromUtf8(file.readAll()));
    feed.End();
    // Play on a document that is all in.
    QDeadlineTimer loaded(300000);
    while (DocumentFeed::Running(*memo->document()) && !loaded.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The program has spoken before: the engine is loaded and the sound
    // server's stream is open.
    tts.EnsureActive();
    bool warm = false;
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { warm = true; });
    tts.Speak(QStringLiteral("Ready."));
    QDeadlineTimer settle(20000);
    while (!warm && !settle.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QDeadlineTimer rest(500);
    while (!rest.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The sound handed over after the click is noted by the probe, which
    // notes the next one once its file is gone.
    const QString mark = qEnvironmentVariable("PV_HANDOFF_FILE");
    QFile::remove(mark);
    const double click = NowMs();
    reading.btnPlayClick();
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    QFile noted(mark);
    if (!noted.open(QIODevice::ReadOnly))
        return 1;
    std::printf("%.2f\n", noted.readAll().trimmed().toDouble() / 1e6 - click);
    std::fflush(stdout);
    // Ends without waiting for the reading (or the feed) to finish.
    std::_Exit(0);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Ours(const QString& path, const QString& probe, const QString& mark) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("PV_HANDOFF_FILE"), mark);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), path});
    double ms = -1;
    if (!child.waitForFinished(600000) ||
        std::sscanf(child.readAllStandardOutput().constData(), "%lf", &ms) != 1)
        return -1;
    return ms;
}

double Espeak(const QString& path, const QString& probe, const QString& mark) {
    QFile::remove(mark);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("PV_HANDOFF_FILE"), mark);
    child.setProcessEnvironment(env);
    const double start = NowMs();
    child.start(QStringLiteral("espeak-ng"), {QStringLiteral("-f"), path});
    // The first sound is all that is measured.
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !QFile::exists(mark);)
        child.waitForFinished(2);
    child.kill();
    child.waitForFinished();
    QFile noted(mark);
    if (!noted.open(QIODevice::ReadOnly))
        return -1;
    return noted.readAll().trimmed().toDouble() / 1e6 - start;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0)
        return Once(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    int rounds = 9;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {1, 1000, 10000, 20000};
    const QString probe = QCoreApplication::applicationDirPath() + u"/libpv-handoff-probe.so";
    if (!QFile::exists(probe)) {
        std::fprintf(stderr, "play-start: build pv-handoff-probe first\n");
        return 1;
    }
    QTemporaryDir work;
    const QString mark = work.filePath(QStringLiteral("handoff"));
    std::printf("%-8s %10s %10s  %s\n", "size", "Play", "espeak-ng", "ratio (range)");
    for (const int kb : sizes) {
        const QString path = work.filePath(QStringLiteral("text%1.txt").arg(kb));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Prose(qsizetype(kb) * 1000)) < 0)
            return 1;
        file.close();
        std::vector<double> ours, anchor, ratios;
        for (int round = 0; round < rounds; ++round) {
            double a = -1, b = -1;
            if (round % 2) {
                b = Espeak(path, probe, mark);
                a = Ours(path, probe, mark);
            } else {
                a = Ours(path, probe, mark);
                b = Espeak(path, probe, mark);
            }
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "%d KB, round %d: no sound (%s), left out\n", kb, round + 1,
                             a < 0 ? "Play" : "espeak-ng");
                continue;
            }
            ours.push_back(a);
            anchor.push_back(b);
            ratios.push_back(a / b);
        }
        if (ratios.empty())
            continue;
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-8s %7.1f ms %7.1f ms  %.2fx (%.2f-%.2f)\n",
                    qPrintable(QStringLiteral("%1 KB").arg(kb)), Median(ours), Median(anchor),
                    Median(ratios), ratios.front(), ratios.back());
        std::fflush(stdout);
    }
    return 0;
}
