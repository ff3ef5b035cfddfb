// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a skip key (next sentence, while a reading is heard) to the
// audio start of the new sentence, against the time from Play to the audio
// start of a reading, with the engine already started for both.
//
//   skip-sound [ROUNDS] [--device]
//
// Without --device the sound goes nowhere at the pace of real sound; with
// it, to the sound server. Prints the medians in ms and their ratio.
#include "reading/ReadingAids.h"
#include "support/ReadingRig.h"

#include <QApplication>
#include <QMenu>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace BenchSupport;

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
    ReadingRig rig(device ? TTTS::Output::Device : TTTS::Output::Silent);
    TTTS& tts = rig.tts;
    ReadingController& reading = rig.reading;
    QMenu editorMenu;
    QMenu trayMenu;
    ReadingAids aids({tts,
                      reading,
                      *rig.memo,
                      rig.highlighting,
                      editorMenu,
                      nullptr,
                      trayMenu,
                      nullptr,
                      {},
                      {},
                      {}});
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Sentence number %1 is read aloud now. ").arg(i + 1);
    rig.memo->setPlainText(text);

    int words = 0;
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&] { ++words; });
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&](qint64 stamp, int offset) {
        reading.TTS1WordPositionEvent(stamp, offset);
    });

    // Warm up: the engine and the sound output start.
    MsToSound(tts, [&] { reading.btnPlayClick(); });
    std::vector<double> play;
    std::vector<double> skip;
    for (int round = 0; round < rounds; ++round) {
        tts.AudioReset();
        Wait([] { return false; }, 200);
        const double p = MsToSound(tts, [&] { reading.btnPlayClick(); });
        const int seen = words;
        Wait([&] { return words >= seen + 3; });
        const double s = MsToSound(tts, [&] { aids.SkipSentences(1); });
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
