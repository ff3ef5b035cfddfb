// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/TTTS.h"

#include "platform/base/Failure.h"
#include "platform/speech/AudioOutput.h"
#include "platform/speech/Espeak.h"
#include "platform/speech/PlaybackReporter.h"
#include "platform/speech/SampleQueue.h"
#include "platform/speech/Synthesizer.h"
#include "platform/speech/VoiceModes.h"

#include <QMetaMethod>
#include <algorithm>
#include <memory>

namespace {

// Sound synthesised ahead of what is heard, in ms: enough to ride over a busy
// moment, small enough that a new speed is heard soon.
constexpr int kQueueMs = 500;

// espeak-ng always synthesises 16-bit mono at this rate.
constexpr int kEngineSampleRate = 22050;

Failure MustBeInactive(const char* property) {
    return Failure(QStringLiteral("The Active property must be FALSE before you can set the %1 "
                                  "property")
                       .arg(QLatin1String(property)));
}

Failure MustBeActive(const char* method) {
    return Failure(QStringLiteral("The Active property must be TRUE before the %1 method can be "
                                  "called")
                       .arg(QLatin1String(method)));
}

Failure OutOfRange(const char* property, int min, int max) {
    return Failure(
        QStringLiteral("%1 out of range (%2-%3)").arg(QLatin1String(property)).arg(min).arg(max));
}

} // namespace

// One activation: the queue between engine and output, the output and the
// synthesiser. Torn down in the reverse order.
struct Session {
    const VoiceMode& mode;
    int sampleRate;
    SampleQueue queue;
    PlaybackReporter reporter;
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<Synthesizer> synth;

    Session(const VoiceMode& m, int rate, std::function<void(const SpeechEvent&)> post)
        : mode(m), sampleRate(rate), queue(qsizetype(rate) * kQueueMs / 1000),
          reporter(rate, std::move(post)) {}
    ~Session() {
        synth.reset();
        if (output)
            output->Stop();
        output.reset();
    }
};

class TTTS::Impl {
public:
    explicit Impl(TTTS* owner) : q(owner) {}

    void Activate();
    void Deactivate();
    void Deliver(const SpeechEvent& event, quint64 session);
    void StopHeard();

    TTTS* q;
    Output output = Output::Device;
    QString wavPath;
    QString modeName = QStringLiteral("Default");
    int speed = -1; // -1: the mode's own
    int pitch = -1;
    int volume = 255;
    bool paused = false;
    bool playing = false; // between the audio start and stop raised
    // The sound was heard when it was paused: resuming starts it again.
    bool pausedInSound = false;
    quint64 sessionId = 0;
    std::unique_ptr<Session> session;
};

void TTTS::Impl::Activate() {
    if (session)
        return;
    const VoiceMode* found = VoiceModes::Find(modeName);
    const VoiceMode& mode = found ? *found : VoiceModes::Default();
    // The engine's sample rate is fixed; the output opens while the engine
    // finishes starting up (Espeak::Prepare).
    const int rate = kEngineSampleRate;
    const quint64 id = ++sessionId;
    auto post = [this, id](const SpeechEvent& event) {
        QMetaObject::invokeMethod(
            q, [this, id, event] { Deliver(event, id); }, Qt::QueuedConnection);
    };
    auto next = std::make_unique<Session>(mode, rate, post);
    switch (output) {
    case Output::Device:
        next->output = std::make_unique<DeviceOutput>(next->queue, next->reporter, rate);
        break;
    case Output::Silent:
        next->output = std::make_unique<SilentOutput>(next->queue, next->reporter, rate, true);
        break;
    case Output::SilentFast:
        next->output = std::make_unique<SilentOutput>(next->queue, next->reporter, rate, false);
        break;
    case Output::WavFile:
        if (wavPath.isEmpty())
            return;
        next->output = std::make_unique<WavFileOutput>(next->queue, next->reporter, rate, wavPath);
        break;
    }
    if (!next->output->Start() || !Espeak::Available() || Espeak::SampleRate() != rate) {
        next->output.reset();
        return;
    }
    next->output->SetVolume(volume);
    speed = mode.ClampSpeed(speed < 0 ? mode.defaultSpeed : speed);
    pitch = mode.ClampPitch(pitch < 0 ? mode.defaultPitch : pitch);
    next->synth = std::make_unique<Synthesizer>(next->queue, mode, speed, pitch);
    paused = false;
    pausedInSound = false;
    playing = false;
    session = std::move(next);
}

void TTTS::Impl::Deactivate() {
    if (!session)
        return;
    StopHeard();
    session.reset();
    paused = false;
    pausedInSound = false;
}

// Raises audio stop for a sound cut off by the owner.
void TTTS::Impl::StopHeard() {
    if (!playing)
        return;
    playing = false;
    const qint64 stamp = session->queue.ReadPosition() * 1000 / session->sampleRate;
    TTTS* owner = q;
    QMetaObject::invokeMethod(
        q, [owner, stamp] { emit owner->OnAudioStopEvent(stamp); }, Qt::QueuedConnection);
}

void TTTS::Impl::Deliver(const SpeechEvent& event, quint64 id) {
    if (!session || id != sessionId || event.generation != session->queue.Generation())
        return;
    switch (event.kind) {
    case SpeechEvent::Kind::AudioStart:
        if (!playing) {
            playing = true;
            emit q->OnAudioStartEvent(event.timeStamp);
        }
        break;
    case SpeechEvent::Kind::Word:
        emit q->OnWordPositionEvent(event.timeStamp, event.offset);
        break;
    case SpeechEvent::Kind::AudioStop:
        if (playing) {
            playing = false;
            emit q->OnAudioStopEvent(event.timeStamp);
        }
        break;
    }
}

TTTS::TTTS(QObject* parent) : QObject(parent), d(new Impl(this)) {
    Espeak::Prepare();
}

TTTS::~TTTS() {
    d->session.reset();
    delete d;
}

void TTTS::SetOutput(Output output) {
    d->output = output;
}

TTTS::Output TTTS::GetOutput() const {
    return d->output;
}

void TTTS::SetWavFile(const QString& path) {
    d->wavPath = path;
}

bool TTTS::Active() const {
    return d->session != nullptr;
}

void TTTS::SetActive(bool active) {
    if (active)
        d->Activate();
    else
        d->Deactivate();
}

void TTTS::EnsureActive() {
    if (!Active())
        d->Activate();
}

QString TTTS::ModeName() const {
    return d->modeName;
}

void TTTS::SetModeName(const QString& name) {
    if (Active())
        throw MustBeInactive("ModeName");
    // Only a refusal waits for the engine to be ready: without an engine,
    // setting the name does nothing.
    if (VoiceModes::Find(name))
        d->modeName = name;
    else if (Espeak::Available())
        throw Failure(QStringLiteral("The value assigned to the ModeName property is invalid"));
}

void TTTS::Prepare(Output output) {
    Espeak::Prepare();
    if (output == Output::Device)
        DeviceOutput::Prepare(kEngineSampleRate);
}

QString TTTS::EngineVersion() {
    return Espeak::Version();
}

QStringList TTTS::ModeNames() {
    return VoiceModes::Names();
}

int TTTS::Speed() const {
    return d->speed;
}

void TTTS::SetSpeed(int wordsPerMinute) {
    if (!d->session) {
        d->speed = wordsPerMinute;
        return;
    }
    const VoiceMode& mode = d->session->mode;
    if (wordsPerMinute < mode.minSpeed || wordsPerMinute > mode.maxSpeed)
        throw OutOfRange("Speed", mode.minSpeed, mode.maxSpeed);
    d->speed = wordsPerMinute;
    d->session->synth->SetSpeed(wordsPerMinute);
}

int TTTS::Pitch() const {
    return d->pitch;
}

void TTTS::SetPitch(int hertz) {
    if (!d->session) {
        d->pitch = hertz;
        return;
    }
    const VoiceMode& mode = d->session->mode;
    if (hertz < mode.MinPitch() || hertz > mode.MaxPitch())
        throw OutOfRange("Pitch", mode.MinPitch(), mode.MaxPitch());
    d->pitch = hertz;
    d->session->synth->SetPitch(hertz);
}

void TTTS::Speak(const QString& text) {
    if (!d->session)
        throw MustBeActive("Speak");
    // Words nobody listens to are not marked, so they wake no thread.
    d->session->synth->Speak(
        text, isSignalConnected(QMetaMethod::fromSignal(&TTTS::OnWordPositionEvent)));
}

void TTTS::AudioReset() {
    if (!d->session)
        throw MustBeActive("AudioReset");
    Session& s = *d->session;
    s.queue.Clear();
    s.synth->Discard();
    s.output->Flush();
    d->paused = false;
    d->pausedInSound = false;
    d->StopHeard();
}

bool TTTS::AudioPaused() const {
    return d->paused;
}

void TTTS::SetAudioPaused(bool paused) {
    if (!d->session)
        throw MustBeActive("AudioPaused");
    if (paused == d->paused)
        return;
    d->paused = paused;
    Session& s = *d->session;
    // The events follow the sound: a pause stops it, a resume starts it.
    if (paused) {
        s.queue.SetPaused(true);
        s.output->SetPaused(true);
        d->pausedInSound = d->playing;
        d->StopHeard();
    } else {
        s.output->SetPaused(false);
        s.queue.SetPaused(false);
        if (std::exchange(d->pausedInSound, false) && !d->playing) {
            d->playing = true;
            const qint64 stamp = s.queue.ReadPosition() * 1000 / s.sampleRate;
            TTTS* owner = this;
            QMetaObject::invokeMethod(
                this, [owner, stamp] { emit owner->OnAudioStartEvent(stamp); },
                Qt::QueuedConnection);
        }
    }
}

void TTTS::SetVolume(int volume) {
    d->volume = std::clamp(volume, 0, 255);
    if (d->session)
        d->session->output->SetVolume(d->volume);
}

int TTTS::Volume() const {
    return d->volume;
}
