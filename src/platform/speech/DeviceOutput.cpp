#include "platform/speech/AudioOutput.h"

#include "platform/speech/PlaybackReporter.h"
#include "platform/speech/SampleQueue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>

namespace {

// Sound the server holds ahead of what is heard: small, so that a word event
// (raised when its first sample is handed to the server) stays close to the
// moment the word is heard.
constexpr int kServerBufferMs = 40;

// The sink pulls samples from the queue through this device.
class QueueDevice : public QIODevice {
public:
    QueueDevice(SampleQueue& queue, PlaybackReporter& reporter)
        : m_queue(queue), m_reporter(reporter) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const StreamRead read = m_queue.Read(reinterpret_cast<int16_t*>(data), maxSize / 2);
        m_reporter.Report(read);
        return read.samples * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SampleQueue& m_queue;
    PlaybackReporter& m_reporter;
};

} // namespace

struct DeviceOutput::Sink {
    SampleQueue& queue;
    PlaybackReporter& reporter;
    int sampleRate;
    QThread thread;
    QObject* context = nullptr; // lives on `thread`, for running calls there
    // Both live on `thread`.
    QueueDevice* device = nullptr;
    QAudioSink* sink = nullptr;

    Sink(SampleQueue& q, PlaybackReporter& r, int rate) : queue(q), reporter(r), sampleRate(rate) {}

    // Runs `f` on the sink's thread and waits for it.
    template <typename F> void OnThread(F f) {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }

    bool StartSink() {
        sink->start(device);
        return sink->error() == QAudio::NoError && sink->state() != QAudio::StoppedState;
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
    s.thread.setObjectName(QStringLiteral("speech-audio"));
    s.context = new QObject;
    s.context->moveToThread(&s.thread);
    s.thread.start();
    bool started = false;
    s.OnThread([&] {
        s.device = new QueueDevice(s.queue, s.reporter);
        s.device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        s.sink = new QAudioSink(device, format);
        s.sink->setBufferSize(qsizetype(s.sampleRate) * 2 * kServerBufferMs / 1000);
        started = s.StartSink();
    });
    QPointer<QueueDevice> target(s.device);
    s.queue.SetReadableCallback([target] {
        // Wakes the sink, which stops asking for samples when there are none.
        QMetaObject::invokeMethod(
            target.data(),
            [target] {
                if (target)
                    emit target->readyRead();
            },
            Qt::QueuedConnection);
    });
    if (!started)
        Stop();
    return started;
}

void DeviceOutput::Stop() {
    Sink& s = *m_sink;
    if (!s.thread.isRunning())
        return;
    s.queue.SetReadableCallback(nullptr);
    s.OnThread([&] {
        if (s.sink)
            s.sink->stop();
        delete s.sink;
        s.sink = nullptr;
        delete s.device;
        s.device = nullptr;
    });
    s.thread.quit();
    s.thread.wait();
    delete s.context;
    s.context = nullptr;
}

void DeviceOutput::SetPaused(bool paused) {
    Sink& s = *m_sink;
    if (!s.context)
        return;
    s.OnThread([&] {
        if (!s.sink)
            return;
        if (paused)
            s.sink->suspend();
        else
            s.sink->resume();
    });
}

void DeviceOutput::Flush() {
    Sink& s = *m_sink;
    if (!s.context)
        return;
    s.OnThread([&] {
        if (!s.sink)
            return;
        s.sink->reset();
        s.StartSink();
    });
}

void DeviceOutput::SetVolume(int volume) {
    Sink& s = *m_sink;
    if (!s.context)
        return;
    s.OnThread([&] {
        if (s.sink)
            s.sink->setVolume(qreal(volume) / 255.0);
    });
}
