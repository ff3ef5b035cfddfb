// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PlaybackReporter;
class SampleQueue;
class SampleSink;

// Where the samples of a SampleQueue go. An output takes samples from the
// queue at its own pace and tells the reporter what it has handed on.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when the output cannot be opened.
    virtual bool Start() = 0;
    // Stops taking samples; called before the output goes.
    virtual void Stop() = 0;
    // Holds (true) or lets go (false) of what the output has already taken.
    virtual void SetPaused(bool) {}
    // Drops whatever the output has taken but not yet played.
    virtual void Flush() {}
    // Stream volume 0..255.
    virtual void SetVolume(int volume) = 0;
};

// Takes samples on its own thread, either as fast as they come or at the
// pace of real sound, and hands them to Consume().
class PumpOutput : public AudioOutput {
public:
    PumpOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate, bool realTime);
    ~PumpOutput() override;
    bool Start() override;
    void Stop() override;
    void SetVolume(int volume) override { m_volume = volume; }
    // Returns once any block being taken has been reported: after a pause
    // or a flush, nothing more is reported until the queue gives more.
    void SetPaused(bool) override { Barrier(); }
    void Flush() override { Barrier(); }

protected:
    virtual bool Open() { return true; }
    virtual void Consume(const int16_t*, qsizetype) {}
    virtual void Drained() {}
    virtual void Close() {}
    int Volume() const { return m_volume; }

private:
    void Run();
    void Barrier() { std::lock_guard step(m_step); }

    SampleQueue& m_queue;
    PlaybackReporter& m_reporter;
    int m_sampleRate;
    bool m_realTime;
    std::atomic<int> m_volume{255};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::mutex m_step; // held while a block is taken and reported
    std::thread m_thread;
};

// Nowhere: samples are only counted.
class SilentOutput : public PumpOutput {
public:
    using PumpOutput::PumpOutput;
};

// A 16-bit mono WAV file, written as fast as the samples come; the header is
// brought up to date whenever the queue drains and when the output stops.
class WavFileOutput : public PumpOutput {
public:
    WavFileOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate,
                  const QString& path);
    ~WavFileOutput() override;

protected:
    bool Open() override;
    void Consume(const int16_t* samples, qsizetype count) override;
    void Drained() override;
    void Close() override;

private:
    struct File;
    std::unique_ptr<File> m_file;
    std::vector<char> m_scratch; // samples scaled to the volume
};

// The owner's sink, fed as fast as the samples come.
class SinkOutput : public PumpOutput {
public:
    SinkOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate, SampleSink& sink);
    ~SinkOutput() override;

protected:
    bool Open() override;
    void Consume(const int16_t* samples, qsizetype count) override;

private:
    SampleSink& m_sink;
    int m_sampleRate;
    std::vector<int16_t> m_scratch; // samples scaled to the volume
};

// The sound server (PulseAudio, or PipeWire through its pulse server), over
// libpulse with a main loop on a thread of its own.
class DeviceOutput : public AudioOutput {
public:
    DeviceOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate);
    ~DeviceOutput() override;
    bool Start() override;
    void Stop() override;
    void SetPaused(bool paused) override;
    void Flush() override;
    void SetVolume(int volume) override;
    // Starts opening a connection to the sound server on a thread of its
    // own; the first device output to start at this rate takes it over.
    static void Prepare(int sampleRate);

private:
    struct Sink;
    struct Ahead;
    bool Adopt();
    std::unique_ptr<Sink> m_sink;
};
