// SPDX-License-Identifier: GPL-3.0-or-later
// speech-latency: measures, against the sound actually played, when speech
// starts and when word events arrive. It records the default input (the
// sound server's monitor of the output, e.g. a null sink's monitor) while
//   A. this process speaks a sentence through TTTS on the sound device (after
//      a first sentence and AudioReset, as the program does),
//   B. parlavo-say speaks it from a file (if its path is given),
//   C. espeak-ng speaks it,
// one after the other, a given number of rounds (usage: speech-latency
// [PARLAVO-SAY [ROUNDS]]), and reports for each the time from the request to
// the first sound in the recording, for A the time of each word event
// against the moment the word is heard, and how soon AudioReset silences a
// sentence being spoken.
//
// The recording's clock: every block of samples arrives after it was
// captured, so the capture time of sample 0 is the earliest of
// (arrival - samples so far / rate) over all blocks.

#include "platform/speech/TTTS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <pulse/sample.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kLoud = 1000;

QElapsedTimer g_clock;
double NowMs() {
    return double(g_clock.nsecsElapsed()) / 1e6;
}

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Records the default input (the monitor) on a thread of its own.
struct Recorder {
    pa_simple* source = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::vector<int16_t> samples;
    double sampleZeroMs = 1e18;

    ~Recorder() {
        Finish();
        if (source)
            pa_simple_free(source);
    }
    void Finish() {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    bool Start() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(pa_usec_to_bytes(5 * PA_USEC_PER_MSEC, &spec));
        source = pa_simple_new(nullptr, "speech-latency", PA_STREAM_RECORD, nullptr, "monitor",
                               &spec, nullptr, &attr, nullptr);
        if (!source)
            return false;
        thread = std::thread([this] { Run(); });
        return true;
    }
    void Run() {
        std::vector<int16_t> block(kRate / 200);
        while (!stop) {
            if (pa_simple_read(source, block.data(), block.size() * 2, nullptr) < 0)
                return;
            const double now = NowMs();
            std::lock_guard lock(mutex);
            samples.insert(samples.end(), block.begin(), block.end());
            sampleZeroMs = std::min(sampleZeroMs, now - double(samples.size()) * 1000.0 / kRate);
        }
    }
    double TimeOf(size_t sample) const {
        std::lock_guard lock(mutex);
        return sampleZeroMs + double(sample) * 1000.0 / kRate;
    }
    // First loud sample captured at or after `ms`.
    long OnsetAfter(double ms) const {
        std::lock_guard lock(mutex);
        const double first = (ms - sampleZeroMs) * kRate / 1000.0;
        for (size_t i = size_t(std::max(0.0, first)); i < samples.size(); ++i)
            if (std::abs(int(samples[i])) > kLoud)
                return long(i);
        return -1;
    }
};

struct WordAt {
    int offset;
    qint64 streamMs;
    double eventMs;
};

// The sentence rendered into a WAV file: the sample where sound begins.
long WavOnset(const QString& sentence, const QString& path) {
    TTTS tts;
    tts.SetOutput(TTTS::Output::WavFile);
    tts.SetWavFile(path);
    tts.SetActive(true);
    bool done = false;
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { done = true; });
    tts.Speak(sentence);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tts.SetActive(false);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray wav = file.readAll();
    for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
        if (std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))) > kLoud)
            return long((i - 44) / 2);
    return -1;
}

double RunProcess(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double start = NowMs();
    process.start(program, arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    while (process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return start;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    g_clock.start();
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog, and then it rests.");
    const QString say = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;

    QTemporaryDir dir;
    const long wavOnset = WavOnset(sentence, dir.filePath(QStringLiteral("s.wav")));
    const QString sentenceFile = dir.filePath(QStringLiteral("s.txt"));
    {
        QFile file(sentenceFile);
        file.open(QIODevice::WriteOnly);
        file.write(sentence.toUtf8());
    }

    Recorder recorder;
    if (!recorder.Start()) {
        std::fprintf(stderr, "speech-latency: cannot record the default input\n");
        return 1;
    }
    // A first sound wakes the server's sink (a null sink idles at a long
    // latency); it is not measured.
    {
        TTTS tts;
        tts.SetOutput(TTTS::Output::Device);
        tts.SetActive(true);
        bool done = !tts.Active();
        QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { done = true; });
        if (!done)
            tts.Speak(QStringLiteral("Ready."));
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Wait(800);

    struct Phase {
        const char* name;
        double start;
    };
    std::vector<Phase> phases;
    std::vector<double> resets; // when AudioReset was called
    std::vector<std::vector<WordAt>> wordRuns;
    for (int round = 0; round < rounds; ++round) {
        {
            TTTS tts;
            tts.SetOutput(TTTS::Output::Device);
            tts.SetActive(true);
            if (!tts.Active()) {
                std::fprintf(stderr, "speech-latency: no sound device\n");
                return 1;
            }
            std::vector<WordAt> words;
            bool done = false;
            qint64 origin = 0; // stream ms where the sound being timed began
            QObject::connect(&tts, &TTTS::OnAudioStartEvent, [&](qint64 stamp) { origin = stamp; });
            QObject::connect(&tts, &TTTS::OnWordPositionEvent, [&](qint64 stamp, int offset) {
                words.push_back({offset, stamp - origin, NowMs()});
            });
            QObject::connect(&tts, &TTTS::OnAudioStopEvent, [&] { done = true; });
            // As the program does: something spoken before, and the engine
            // reset before the sentence.
            tts.Speak(QStringLiteral("Ready."));
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            Wait(300);
            tts.AudioReset();
            words.clear();
            done = false;
            phases.push_back({"TTTS in process", NowMs()});
            tts.Speak(sentence);
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            Wait(300);
            wordRuns.push_back(words);
        }
        Wait(500);
        {
            // AudioReset in the middle of a word.
            TTTS tts;
            tts.SetOutput(TTTS::Output::Device);
            tts.SetActive(true);
            tts.Speak(sentence + sentence);
            Wait(1000);
            resets.push_back(NowMs());
            tts.AudioReset();
            Wait(500);
        }
        if (!say.isEmpty()) {
            phases.push_back({"parlavo-say", RunProcess(say, {sentenceFile}, {})});
            Wait(800);
        }
        phases.push_back({"espeak-ng", RunProcess(QStringLiteral("espeak-ng"), {sentence}, {})});
        Wait(800);
    }
    recorder.Finish();

    std::printf("recording: %zu samples; WAV sound begins at sample %ld\n", recorder.samples.size(),
                wavOnset);
    size_t wordRun = 0;
    std::vector<double> lags;
    for (const Phase& phase : phases) {
        const long onset = recorder.OnsetAfter(phase.start);
        const double heard = onset < 0 ? -1 : recorder.TimeOf(size_t(onset));
        std::printf("%-16s first sound %7.1f ms after the request\n", phase.name,
                    onset < 0 ? -1.0 : heard - phase.start);
        if (std::string(phase.name) != "TTTS in process" || onset < 0)
            continue;
        for (const WordAt& word : wordRuns[wordRun]) {
            const double wordHeard =
                heard + (double(word.streamMs) - double(wavOnset) * 1000.0 / kRate);
            lags.push_back(word.eventMs - wordHeard);
        }
        ++wordRun;
    }
    for (double reset : resets) {
        // The last loud sample within 200 ms of the reset.
        const long from = long((reset - recorder.sampleZeroMs) * kRate / 1000.0);
        long last = -1;
        for (long i = std::max(0L, from); i < from + kRate / 5 && i < long(recorder.samples.size());
             ++i)
            if (std::abs(int(recorder.samples[size_t(i)])) > kLoud)
                last = i;
        long before = -1; // the last loud sample before the call
        for (long i = std::max(0L, from); i > from - kRate / 5 && i > 0; --i)
            if (std::abs(int(recorder.samples[size_t(i)])) > kLoud) {
                before = i;
                break;
            }
        std::printf("AudioReset       silent %7.1f ms after the call (sound %.1f ms before it)\n",
                    last < 0 ? 0.0 : recorder.TimeOf(size_t(last)) - reset,
                    before < 0 ? -1.0 : reset - recorder.TimeOf(size_t(before)));
    }
    if (!lags.empty()) {
        double sum = 0, worst = 0;
        for (double l : lags) {
            sum += l;
            worst = std::max(worst, std::abs(l));
        }
        std::printf("word events minus the moment the word is heard (%zu words): mean %.1f ms, "
                    "worst %.1f ms\n",
                    lags.size(), sum / double(lags.size()), worst);
        std::printf("each:");
        for (double l : lags)
            std::printf(" %.0f", l);
        std::printf("\n");
    }
    return 0;
}
