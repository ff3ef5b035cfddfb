#include "platform/speech/AudioOutput.h"

#include "platform/speech/PlaybackReporter.h"
#include "platform/speech/SampleQueue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBasicTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimerEvent>
#include <deque>

namespace {

// Sound the server is asked to hold ahead of what is heard. The sink hands
// over 20 ms at a time, so this must hold a few of those.
constexpr int kServerBufferMs = 60;
// How often the heard position is checked for words that have begun.
constexpr int kWatchMs = 4;

class SinkDriver;

// The sink pulls samples from the queue through this device.
class QueueDevice : public QIODevice {
public:
    explicit QueueDevice(SinkDriver& driver) : m_driver(driver) {}
    bool isSequential() const override { return true; }
    // The stream never ends: when the queue is empty the sink waits for more.
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SinkDriver& m_driver;
};

// Lives on the audio thread. Feeds the sink and, by the sink's count of the
// sound actually played, tells the reporter which words are now heard: a word
// is reported when its first sample reaches the listener, not when it is
// handed to the server.
class SinkDriver : public QObject {
public:
    SinkDriver(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate)
        : m_queue(queue), m_reporter(reporter), m_sampleRate(sampleRate) {}

    bool Open(const QAudioDevice& device, const QAudioFormat& format) {
        m_device = new QueueDevice(*this);
        m_device->setParent(this);
        m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(qsizetype(m_sampleRate) * 2 * kServerBufferMs / 1000);
        return Restart();
    }

    bool Restart() {
        m_handed = 0;
        m_base = -1;
        m_reported = -1;
        m_pending.clear();
        m_sink->start(m_device);
        m_timer.start(kWatchMs, Qt::PreciseTimer, this);
        return m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState;
    }

    void Close() {
        m_timer.stop();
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
    void Wake() {
        if (m_sink)
            emit m_device->readyRead();
    }

    qint64 Read(int16_t* out, qint64 max) {
        const StreamRead read = m_queue.Read(out, max);
        if (read.generation != m_generation) {
            m_generation = read.generation;
            m_pending.clear();
        }
        if (read.samples > 0 && m_base < 0) {
            m_base = read.position - read.samples - m_handed;
            m_reported = read.position - read.samples;
        }
        m_handed += read.samples;
        m_pending.insert(m_pending.end(), read.marks.begin(), read.marks.end());
        return read.samples;
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        Watch();
    }

private:
    // Reports what has been heard since the last look.
    void Watch() {
        if (!m_sink)
            return;
        if (m_base < 0) {
            if (!m_pending.empty()) // marks without sound of their own
                Report(m_reported < 0 ? m_queue.ReadPosition() : m_reported);
            return;
        }
        // Rounded to the nearest sample, so that the last one is reached.
        const qint64 usecs = m_sink->processedUSecs();
        const qint64 played = std::min(m_handed, (usecs * m_sampleRate + 500000) / 1000000);
        Report(m_base + played);
    }

    void Report(qint64 heard) {
        StreamRead read;
        read.generation = m_generation;
        read.position = heard;
        read.samples = m_reported >= 0 ? std::max<qint64>(0, heard - m_reported) : 0;
        if (read.samples == 0 && m_pending.empty())
            return;
        const bool drained = m_base < 0 || heard >= m_base + m_handed;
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
        m_reported = heard;
        m_reporter.Report(read);
    }

    SampleQueue& m_queue;
    PlaybackReporter& m_reporter;
    int m_sampleRate;
    QueueDevice* m_device = nullptr;
    QAudioSink* m_sink = nullptr;
    QBasicTimer m_timer;
    quint64 m_generation = 0;
    qint64 m_handed = 0;    // samples given to the sink since it started
    qint64 m_base = -1;     // stream position of the sink's first sample
    qint64 m_reported = -1; // stream position reported as heard
    std::deque<StreamMark> m_pending;
};

qint64 QueueDevice::readData(char* data, qint64 maxSize) {
    return m_driver.Read(reinterpret_cast<int16_t*>(data), maxSize / 2) * 2;
}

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
            s.driver->Sink()->suspend();
        else
            s.driver->Sink()->resume();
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
