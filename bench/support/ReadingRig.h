// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reading benchmarks share: a window with the editor and the
// speech component, a reading controller over them, the time from an action
// to the sound's onset, and the median of a series.

#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingController.h"
#include "support/NoDownload.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <vector>

namespace BenchSupport {

// The editor, the scanner and the speech component in a shown window, and
// the reading controller that reads the editor's text with them.
struct ReadingRig {
    explicit ReadingRig(TTTS::Output output)
        : memo(new QTextEdit(&window)), scanner(new TKITTScanner(&window)) {
        window.resize(400, 300);
        window.show();
        tts.SetOutput(output);
    }

    QWidget window;
    QTextEdit* memo;
    TKITTScanner* scanner;
    TTTS tts{&window};
    NoDownload download;
    Highlighting highlighting;
    ReadingController reading{{tts, *memo, *scanner, {}, download, highlighting, {}, {}, {}}};
};

// Handles events until `done` holds or `ms` have passed.
inline void Wait(const std::function<bool()>& done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Runs `action` and returns the ms until the speech component's next audio
// start, or -1 when none comes within 20 s.
inline double MsToSound(TTTS& tts, const std::function<void()>& action) {
    bool started = false;
    QElapsedTimer clock;
    double delay = -1;
    const auto onStart = QObject::connect(&tts, &TTTS::OnAudioStartEvent, [&] {
        if (!started)
            delay = double(clock.nsecsElapsed()) / 1e6;
        started = true;
    });
    clock.start();
    action();
    Wait([&] { return started; });
    QObject::disconnect(onStart);
    return delay;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace BenchSupport
