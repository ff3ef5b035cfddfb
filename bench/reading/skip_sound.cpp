// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a skip key (next sentence, while a reading is heard) to the
// audio start of the new sentence, against the time from Play to the audio
// start of a reading, with the engine already started for both.
//
//   skip-sound [ROUNDS] [--device]
//
// Without --device the sound goes nowhere at the pace of real sound; with
// it, to the sound server. Prints the medians in ms and their ratio.
#include "areas/WebDownload.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingAids.h"
#include "reading/ReadingController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class NoDownload : public WebDownload {
public:
    bool Downloading() const override { return false; }
    void CancelDownload() override {}
    void FetchStartUp() override {}
    void FetchTest() override {}
};

void Wait(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    bool device = false;
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--device") == 0)
            device = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    auto* memo = new QTextEdit(&window);
    auto* scanner = new TKITTScanner(&window);
    window.resize(400, 300);
    window.show();
    TTTS tts(&window);
    tts.SetOutput(device ? TTTS::Output::Device : TTTS::Output::Silent);
    NoDownload download;
    Highlighting highlighting;
    QMenu editorMenu;
    QMenu trayMenu;
    ReadingController reading({tts, *memo, *scanner, {}, download, highlighting, {}, {}, {}});
    ReadingAids aids(
        {tts, *memo, highlighting, editorMenu, nullptr, trayMenu, nullptr, {}, {}, {}});
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Sentence number %1 is read aloud now. ").arg(i + 1);
    memo->setPlainText(text);

    int starts = 0;
    int words = 0;
    QElapsedTimer clock;
    double delay = -1;
    QObject::connect(&tts, &TTTS::OnAudioStartEvent, [&] {
        if (delay < 0)
            delay = double(clock.nsecsElapsed()) / 1e6;
        ++starts;
    });
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&] { ++words; });
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&](qint64 stamp, int offset) {
        reading.TTS1WordPositionEvent(stamp, offset);
    });
    const auto measure = [&](const std::function<void()>& action) {
        const int before = starts;
        delay = -1;
        clock.start();
        action();
        Wait([&] { return starts > before; });
        return delay;
    };

    // Warm up: the engine and the sound output start.
    measure([&] { reading.btnPlayClick(); });
    std::vector<double> play;
    std::vector<double> skip;
    for (int round = 0; round < rounds; ++round) {
        tts.AudioReset();
        Wait([] { return false; }, 200);
        const double p = measure([&] { reading.btnPlayClick(); });
        const int seen = words;
        Wait([&] { return words >= seen + 3; });
        const double s = measure([&] { aids.SkipSentences(1); });
        if (p < 0 || s < 0) {
            std::fprintf(stderr, "round %d: no audio start\n", round + 1);
            return 1;
        }
        play.push_back(p);
        skip.push_back(s);
        const int heard = words;
        Wait([&] { return words >= heard + 2; });
    }
    tts.AudioReset();
    const double mp = Median(play);
    const double ms = Median(skip);
    std::printf("to audio start, median of %d (%s): Play %.1f ms, skip to the next sentence "
                "%.1f ms, ratio %.2f\n",
                rounds, device ? "sound server" : "no sound device", mp, ms, ms / mp);
    return 0;
}
