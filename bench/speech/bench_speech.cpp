// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of the speech component, with the silent output that
// takes samples as fast as they come (and the sound device where there is
// one).

#include "platform/speech/TTTS.h"
#include "support/BenchMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

QString MakeText(qsizetype characters) {
    const QString sentence = QStringLiteral(
        "The quick brown fox jumps over the lazy dog, and the dog does not mind at all. ");
    QString text;
    // Reserving one sentence beyond the target covers the overshoot of the last append before the
    // truncate, so the loop does not reallocate. With 60 characters, one 79-character sentence is
    // appended and then cut to 60.
    text.reserve(characters + sentence.size());
    while (text.size() < characters)
        text += sentence;
    text.truncate(characters);
    return text;
}

// Returns only once done() is true, and has no time limit. The benchmark's signal lambdas run
// inside these processEvents calls, each of which waits at most 1 ms for events.
template <typename Done> void PumpUntil(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Resident memory of this process, in KiB.
qint64 ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second statm field is resident pages. With 4096-byte pages each page is 4 KiB, so 1000
    // pages give 4000 KiB. The function returns 0 when the file cannot be read or has fewer than
    // two fields.
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// From Speak to the audio start event, which the output raises when it takes
// the first sample.
void SpeakToFirstSample(benchmark::State& state, qsizetype characters, TTTS::Output output) {
    const QString text = MakeText(characters);
    TTTS tts;
    tts.SetOutput(output);
    tts.SetActive(true);
    if (!tts.Active()) {
        state.SkipWithError("output cannot be opened");
        return;
    }
    QElapsedTimer clock;
    // -1 means no start event yet; the start lambda stores the time since clock.start().
    qint64 startedAt = -1;
    bool stopped = false;
    QObject::connect(&tts, &TTTS::OnAudioStartEvent, [&] { startedAt = clock.nsecsElapsed(); });
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { stopped = true; });
    // Only Speak up to the first sample is timed. AudioReset and the wait for the stop event stay
    // outside the measured time, so the next iteration starts from silence and its start event is
    // its own.
    for (auto _ : state) {
        // Both flags are reset before Speak; otherwise the previous iteration's values would end
        // the waits at once.
        startedAt = -1;
        stopped = false;
        clock.start();
        tts.Speak(text);
        PumpUntil([&] { return startedAt >= 0; });
        state.SetIterationTime(double(startedAt) / 1e9);
        tts.AudioReset();
        PumpUntil([&] { return stopped; });
    }
    state.counters["characters"] = double(characters);
}

void BM_SpeakToFirstSample_Sentence(benchmark::State& state) {
    SpeakToFirstSample(state, 60, TTTS::Output::SilentFast);
}
void BM_SpeakToFirstSample_1MB(benchmark::State& state) {
    // 1 << 20 is 1048576 characters, about 13,000 repeats of the sentence.
    SpeakToFirstSample(state, 1 << 20, TTTS::Output::SilentFast);
}
void BM_SpeakToFirstSample_Device_Sentence(benchmark::State& state) {
    SpeakToFirstSample(state, 60, TTTS::Output::Device);
}
void BM_SpeakToFirstSample_Device_1MB(benchmark::State& state) {
    SpeakToFirstSample(state, 1 << 20, TTTS::Output::Device);
}

// Active false then true, as a slider drag does on every step.
void ActiveToggle(benchmark::State& state, TTTS::Output output) {
    TTTS tts;
    tts.SetOutput(output);
    tts.SetModeName(QStringLiteral("Mary"));
    tts.SetActive(true);
    if (!tts.Active()) {
        state.SkipWithError("output cannot be opened");
        return;
    }
    // Each iteration times one off-and-on pair on a TTTS object that is already open.
    for (auto _ : state) {
        tts.SetActive(false);
        tts.SetActive(true);
    }
}

void BM_ActiveToggle_Silent(benchmark::State& state) {
    ActiveToggle(state, TTTS::Output::SilentFast);
}
void BM_ActiveToggle_Device(benchmark::State& state) {
    ActiveToggle(state, TTTS::Output::Device);
}

// Resident memory while speaking a long text for a few seconds, above what
// the process held with the text already in memory.
void BM_MemoryWhileSpeaking(benchmark::State& state) {
    // range(0) is the character count given by Arg: 102400 or 1048576.
    const qsizetype characters = state.range(0);
    const QString text = MakeText(characters);
    for (auto _ : state) {
        TTTS tts;
        tts.SetOutput(TTTS::Output::SilentFast);
        tts.SetActive(true);
        // Taken after the text is built and the output is opened, so growth_KiB leaves out both.
        const qint64 before = ResidentKiB();
        qint64 peak = before;
        qint64 words = 0;
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&] { ++words; });
        tts.Speak(text);
        QElapsedTimer clock;
        clock.start();
        // Resident memory is sampled about every 20 ms for three seconds; peak keeps the largest
        // value.
        while (clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            peak = std::max(peak, ResidentKiB());
        }
        tts.AudioReset();
        // A QString holds two bytes per character, so 1048576 characters give 2048 KiB.
        state.counters["text_KiB"] = double(characters * 2 / 1024);
        state.counters["growth_KiB"] = double(peak - before);
        state.counters["words_spoken"] = double(words);
    }
}

} // namespace

BENCHMARK(BM_SpeakToFirstSample_Sentence)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakToFirstSample_1MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakToFirstSample_Device_Sentence)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakToFirstSample_Device_1MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveToggle_Silent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveToggle_Device)->Unit(benchmark::kMillisecond);
// One iteration per argument, since each one runs for at least three seconds.
BENCHMARK(BM_MemoryWhileSpeaking)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
