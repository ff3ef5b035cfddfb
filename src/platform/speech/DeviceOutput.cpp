#include "platform/speech/AudioOutput.h"

#include "platform/speech/PlaybackReporter.h"
#include "platform/speech/SampleQueue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <deque>
#include <vector>

namespace {

// Sound the server is asked to hold ahead of what is heard.
constexpr int kServerBufferMs = 50;
// How often the server is topped up and the heard position checked for
// words that have begun.
constexpr int kTickMs = 4;

// Lives on the audio thread. Keeps the sound server topped up from the queue
// and tells the reporter which words are now heard: a word is reported when
// its first sample reaches the listener, not when it is handed to the server.
// Each block handed over is heard once the server has played what it held
// before it (its buffer less its free space at that moment).
class SinkDriver : public QObject {
public:
    SinkDriver(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate)
        : m_queue(queue), m_reporter(reporter), m_sampleRate(sampleRate) {
        m_clock.start();
    }

    bool Open(const QAudioDevice& device, const QAudioFormat& format) {
        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(qsizetype(m_sampleRate) * 2 * kServerBufferMs / 1000);
        return Restart();
    }

    bool Restart() {
        Forget();
        m_pausedAt = -1;
        m_io = m_sink->start();
        m_timer.start(kTickMs, Qt::PreciseTimer, this);
        return m_io && m_sink->error() == QAudio::NoError &&
               m_sink->state() != QAudio::StoppedState;
    }

    void Close() {
        m_timer.stop();
        m_io = nullptr;
        if (m_sink)
            m_sink->stop();
    }

    // Deletes the sink while this object is whole: the sink runs the event
    // loop as it goes.
    void Shutdown() {
        Close();
        delete m_sink;
        m_sink = nullptr;
    }

    QAudioSink* Sink() const { return m_sink; }

    void Suspend() {
        m_sink->suspend();
        m_pausedAt = m_clock.nsecsElapsed();
    }

    void Resume() {
        m_sink->resume();
        if (m_pausedAt < 0)
            return;
        const qint64 paused = m_clock.nsecsElapsed() - m_pausedAt;
        for (Block& block : m_blocks)
            block.heardAt += paused;
        m_pausedAt = -1;
    }

    void Wake() { Feed(); }

    // Tops the server up from the queue.
    void Feed() {
        if (!m_io || m_pausedAt >= 0)
            return;
        const qint64 free = m_sink->bytesFree() / 2;
        if (free <= 0)
            return;
        const qint64 held = m_sink->bufferSize() / 2 - free; // not yet played
        m_buffer.resize(size_t(free));
        const StreamRead read = m_queue.Read(m_buffer.data(), free);
        if (read.generation != m_generation) {
            m_generation = read.generation;
            Forget();
        }
        if (read.samples > 0) {
            const qint64 start = read.position - read.samples;
            if (m_reported < 0)
                m_reported = start;
            m_blocks.push_back(
                {m_clock.nsecsElapsed() + held * 1000000000 / m_sampleRate, start, read.samples});
        }
        if (read.samples > 0 || !read.marks.empty())
            m_handedUpTo = read.position;
        m_pending.insert(m_pending.end(), read.marks.begin(), read.marks.end());
        if (read.samples > 0)
            m_io->write(reinterpret_cast<const char*>(m_buffer.data()), read.samples * 2);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        Feed();
        Watch();
    }

private:
    struct Block {
        qint64 heardAt; // ns on m_clock when its first sample is heard
        qint64 position;
        qint64 samples;
    };

    void Forget() {
        m_blocks.clear();
        m_pending.clear();
        m_reported = -1;
        m_handedUpTo = -1;
    }

    // Reports what has been heard since the last look.
    void Watch() {
        if (!m_sink || m_pausedAt >= 0)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        while (m_blocks.size() > 1 && m_blocks[1].heardAt <= now)
            m_blocks.pop_front();
        if (m_blocks.empty()) {
            if (!m_pending.empty()) // marks without sound of their own
                Report(m_handedUpTo);
            return;
        }
        const Block& block = m_blocks.front();
        if (block.heardAt > now)
            return;
        const qint64 into = (now - block.heardAt) * m_sampleRate / 1000000000;
        Report(block.position + std::min(block.samples, into));
    }

    void Report(qint64 heard) {
        StreamRead read;
        read.generation = m_generation;
        read.position = heard;
        read.samples = m_reported >= 0 ? std::max<qint64>(0, heard - m_reported) : 0;
        const bool drained = heard >= m_handedUpTo;
        while (!m_pending.empty()) {
            const StreamMark& mark = m_pending.front();
            const bool reached = mark.sample < heard || (drained && mark.sample <= heard);
            if (!reached)
                break;
            read.marks.push_back(mark);
            m_pending.pop_front();
        }
        if (read.samples == 0 && read.marks.empty())
            return;
        m_reported = std::max(m_reported, heard);
        m_reporter.Report(read);
    }

    SampleQueue& m_queue;
    PlaybackReporter& m_reporter;
    int m_sampleRate;
    QAudioSink* m_sink = nullptr;
    QIODevice* m_io = nullptr; // the sink's input while started
    std::vector<int16_t> m_buffer;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_pausedAt = -1; // ns on m_clock, while suspended
    quint64 m_generation = 0;
    std::deque<Block> m_blocks;       // handed over, the first one being heard
    std::deque<StreamMark> m_pending; // handed over, not yet heard
    qint64 m_reported = -1;           // stream position reported as heard
    qint64 m_handedUpTo = -1;         // stream position after the last handed sample
};

} // namespace

struct DeviceOutput::Sink {
    SampleQueue& queue;
    PlaybackReporter& reporter;
    int sampleRate;
    QThread thread;
    SinkDriver* driver = nullptr; // lives on `thread`
    QObject* context = nullptr;   // lives on `thread`, for calls run there

    Sink(SampleQueue& q, PlaybackReporter& r, int rate) : queue(q), reporter(r), sampleRate(rate) {}

    // Runs `f` on the audio thread and waits for it.
    template <typename F> void OnThread(F f) {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }
};

DeviceOutput::DeviceOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate)
    : m_sink(std::make_unique<Sink>(queue, reporter, sampleRate)) {}

DeviceOutput::~DeviceOutput() {
    Stop();
}

bool DeviceOutput::Start() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(m_sink->sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    Sink& s = *m_sink;
    s.driver = new SinkDriver(s.queue, s.reporter, s.sampleRate);
    s.driver->moveToThread(&s.thread);
    s.context = new QObject;
    s.context->moveToThread(&s.thread);
    s.thread.setObjectName(QStringLiteral("speech-audio"));
    s.thread.start();
    bool started = false;
    s.OnThread([&] { started = s.driver->Open(device, format); });
    SinkDriver* driver = s.driver;
    s.queue.SetReadableCallback([driver] {
        // The sink stops asking for samples when there are none; this wakes it.
        QMetaObject::invokeMethod(
            driver, [driver] { driver->Wake(); }, Qt::QueuedConnection);
    });
    if (!started)
        Stop();
    return started;
}

void DeviceOutput::Stop() {
    Sink& s = *m_sink;
    if (!s.driver)
        return;
    s.queue.SetReadableCallback(nullptr);
    s.OnThread([&] {
        s.driver->Shutdown();
        delete s.driver;
    });
    s.driver = nullptr;
    s.thread.quit();
    s.thread.wait();
    delete s.context;
    s.context = nullptr;
}

void DeviceOutput::SetPaused(bool paused) {
    Sink& s = *m_sink;
    if (!s.driver)
        return;
    s.OnThread([&] {
        if (paused)
            s.driver->Suspend();
        else
            s.driver->Resume();
    });
}

void DeviceOutput::Flush() {
    Sink& s = *m_sink;
    if (!s.driver)
        return;
    s.OnThread([&] {
        s.driver->Close();
        s.driver->Restart();
    });
}

void DeviceOutput::SetVolume(int volume) {
    Sink& s = *m_sink;
    if (!s.driver)
        return;
    s.OnThread([&] { s.driver->Sink()->setVolume(qreal(volume) / 255.0); });
}
