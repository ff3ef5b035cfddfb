// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/AudioOutput.h"

#include "platform/speech/SampleSink.h"
#include "platform/speech/engine/PlaybackReporter.h"
#include "platform/speech/engine/SampleQueue.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <vector>

PumpOutput::PumpOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate,
                       bool realTime)
    : m_queue(queue), m_reporter(reporter), m_sampleRate(sampleRate), m_realTime(realTime) {}

PumpOutput::~PumpOutput() {
    Stop();
}

bool PumpOutput::Start() {
    // If Open fails, no thread is started, and Stop later does nothing.
    if (!Open())
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// A no-op unless the thread runs. m_stop is set under m_mutex so the timed wait cannot miss it.
// Closing the queue wakes a reader in WaitReadable and a writer in Push. Joining before Close
// keeps Consume from running after the device is closed.
void PumpOutput::Stop() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_queue.Close();
    m_thread.join();
    Close();
}

void PumpOutput::Run() {
    using Clock = std::chrono::steady_clock;
    // Real time goes in steps of 10 ms, so a word is reported within 10 ms
    // of the moment its sound would play. As fast as they come, samples are
    // taken half a queue at a time, so the two threads seldom wake each other.
    const qsizetype chunk = m_realTime ? m_sampleRate / 100 : m_queue.Capacity();
    const qsizetype want = m_realTime ? 1 : std::max<qsizetype>(chunk / 2, 1);
    std::vector<int16_t> buffer(size_t(std::max<qsizetype>(chunk, 1)));
    bool clocked = false;
    Clock::time_point clockStart;
    qint64 played = 0;
    while (!m_stop) {
        if (m_realTime && clocked) {
            // The deadline is measured from the start of the run, not from the last wake, so late
            // wakes do not add up. After 2205 samples at 22050 Hz it is 100 000 µs.
            const auto due =
                clockStart + std::chrono::microseconds(played * 1000000 / m_sampleRate);
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, due, [&] { return m_stop.load(); }))
                break;
        }
        StreamRead read;
        {
            // Reading, output, reporting and the drained notice happen as one step for anyone else
            // taking m_step.
            std::lock_guard step(m_step);
            read = m_queue.Read(buffer.data(), chunk);
            if (read.samples > 0)
                Consume(buffer.data(), read.samples);
            m_reporter.Report(read);
            for (const StreamMark& mark : read.marks) {
                if (mark.kind == StreamMark::Kind::End)
                    Drained();
            }
        }
        if (read.samples > 0) {
            if (!clocked) {
                clocked = true;
                clockStart = Clock::now();
                played = 0;
            }
            played += read.samples;
        }
        // With nothing read, the clock is dropped, so sound after a gap starts timing anew instead
        // of rushing to catch up. If marks came through, the loop goes round at once; otherwise it
        // waits up to 50 ms.
        if (read.samples == 0) {
            clocked = false;
            if (m_queue.Closed())
                break;
            if (read.marks.empty())
                m_queue.WaitReadable(50, want);
        }
    }
}

// --- WAV file -------------------------------------------------------------

struct WavFileOutput::File {
    QFile file;
    qint64 dataBytes = 0;
    int sampleRate;
    File(const QString& path, int rate) : file(path), sampleRate(rate) {}

    // Writes the 44-byte PCM header with the current sizes. The RIFF size is 36 + data, and the
    // byte rate is rate × 2 (44100 at 22050 Hz). Writing then resumes where it was, and at least
    // at byte 44, so samples never overwrite the header.
    void WriteHeader() {
        QByteArray header(44, '\0');
        auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, header.data() + at); };
        auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, header.data() + at); };
        auto tag = [&](int at, const char* fourCC) { header.replace(at, 4, fourCC, 4); };
        tag(0, "RIFF");
        put32(4, quint32(36 + dataBytes));
        tag(8, "WAVE");
        tag(12, "fmt ");
        put32(16, 16);
        put16(20, 1); // PCM
        put16(22, 1); // mono
        put32(24, quint32(sampleRate));
        put32(28, quint32(sampleRate * 2));
        put16(32, 2);
        put16(34, 16);
        tag(36, "data");
        put32(40, quint32(dataBytes));
        const qint64 at = file.pos();
        file.seek(0);
        file.write(header);
        file.seek(std::max<qint64>(at, 44));
        file.flush();
    }
};

WavFileOutput::WavFileOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate,
                             const QString& path)
    : PumpOutput(queue, reporter, sampleRate, false),
      m_file(std::make_unique<File>(path, sampleRate)) {}

// Stop runs here because the base destructor could not reach this class's Close or Consume. The
// thread is joined while the file still exists.
WavFileOutput::~WavFileOutput() {
    Stop();
}

bool WavFileOutput::Open() {
    if (!m_file->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_file->WriteHeader();
    return true;
}

// Raw bytes are written only at full volume on a little-endian host. Otherwise each sample is
// scaled and stored little-endian: at volume 128, 1000 becomes 1000 × 128 / 255 = 501.
void WavFileOutput::Consume(const int16_t* samples, qsizetype count) {
    const int volume = Volume();
    const qint64 bytes = count * 2;
    if (volume >= 255 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        m_file->file.write(reinterpret_cast<const char*>(samples), bytes);
    } else {
        m_scratch.resize(size_t(bytes));
        char* out = m_scratch.data();
        for (qsizetype i = 0; i < count; ++i) {
            const int scaled = volume >= 255 ? samples[i] : samples[i] * volume / 255;
            qToLittleEndian<qint16>(qint16(scaled), out + i * 2);
        }
        m_file->file.write(out, bytes);
    }
    m_file->dataBytes += bytes;
}

// The header is rewritten at each end of queued speech, so the file is a complete WAV up to that
// point.
void WavFileOutput::Drained() {
    m_file->WriteHeader();
}

void WavFileOutput::Close() {
    // A file that failed to open gets no header.
    if (m_file->file.isOpen()) {
        m_file->WriteHeader();
        m_file->file.close();
    }
}

// --- the owner's sink -----------------------------------------------------

SinkOutput::SinkOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate,
                       SampleSink& sink)
    : PumpOutput(queue, reporter, sampleRate, false), m_sink(sink), m_sampleRate(sampleRate) {}

SinkOutput::~SinkOutput() {
    Stop();
}

// If the sink refuses the rate, Start fails and no thread runs.
bool SinkOutput::Open() {
    return m_sink.Begin(m_sampleRate);
}

// Samples are scaled the same way as for the WAV file but stay in native order, since the sink
// takes int16_t.
void SinkOutput::Consume(const int16_t* samples, qsizetype count) {
    const int volume = Volume();
    if (volume >= 255) {
        m_sink.Write(samples, count);
        return;
    }
    m_scratch.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        m_scratch[size_t(i)] = int16_t(samples[i] * volume / 255);
    m_sink.Write(m_scratch.data(), count);
}
