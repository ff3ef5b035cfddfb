// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/TTTS.h"

#include "platform/base/Failure.h"
#include "platform/speech/EngineModule.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceModes.h"

#include <QMetaMethod>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace {

Failure MustBeInactive(const char* property) {
    return Failure(QStringLiteral("The Active property must be FALSE before you can set the %1 "
                                  "property")
                       .arg(QLatin1String(property)));
}

// When the engine could not be loaded, the message goes on to say why.
Failure MustBeActive(const char* method) {
    QString message = QStringLiteral("The Active property must be TRUE before the %1 method can "
                                     "be called")
                          .arg(QLatin1StringView(method));
    if (const QString why = EngineModule::Unavailable(); !why.isEmpty())
        message += QStringLiteral(".\n") + why;
    return Failure(message);
}

Failure OutOfRange(const char* property, int min, int max) {
    return Failure(
        QStringLiteral("%1 out of range (%2-%3)").arg(QLatin1String(property)).arg(min).arg(max));
}

} // namespace

const QString TTTS::SoundServerGone = QStringLiteral("The sound server went away");
const QString TTTS::SoundServerNoAnswer = QStringLiteral("The sound server does not answer");

class TTTS::Impl {
public:
    explicit Impl(TTTS* owner) : q(owner) {}

    // Until the engine is loaded, an activation only takes note (waiting):
    // the engine is loaded and the session opened, with the output chosen
    // by then, at the first use that needs them (Resolve). A program that
    // activates the component at start but speaks later loads the engine
    // when it first speaks. Once the engine is loaded, activation opens the
    // session at once.
    void Activate();
    void Open(int wpm, int hertz);
    bool Resolve();
    void Deactivate();
    void Deliver(const SpeechEvent& event, quint64 session);
    void StopHeard();
    void Lose(AudioLoss loss);

    TTTS* q;
    Output output = Output::Device;
    QString wavPath;
    SampleSink* sink = nullptr;
    QString modeName = QStringLiteral("Default");
    int speed = -1; // -1: the mode's own
    int pitch = -1;
    int volume = 255;
    int defaultSpeed = 0; // 0: the mode's
    Voices voices = Voices::Natural;
    QString language;
    LanguagePlan documentLanguages;
    bool paused = false;
    bool playing = false; // between the audio start and stop raised
    // The sound was heard when it was paused: resuming starts it again.
    bool pausedInSound = false;
    quint64 sessionId = 0;
    const VoiceMode* activeMode = nullptr; // the activation's
    bool waiting = false;                  // activated, the session not opened yet
    std::unique_ptr<SpeechSession> session;
};

void TTTS::Impl::Activate() {
    if (session || waiting)
        return;
    const VoiceMode* found = VoiceModes::Find(modeName);
    activeMode = found ? found : &VoiceModes::Default();
    const int wpm = activeMode->ClampSpeed(speed < 0 ? activeMode->defaultSpeed : speed);
    const int hertz = activeMode->ClampPitch(pitch < 0 ? activeMode->defaultPitch : pitch);
    paused = false;
    pausedInSound = false;
    playing = false;
    if (EngineModule::Loaded()) {
        Open(wpm, hertz);
    } else {
        speed = wpm;
        pitch = hertz;
        waiting = true;
    }
}

void TTTS::Impl::Open(int wpm, int hertz) {
    SpeechEngine* engine = EngineModule::Engine();
    if (!engine)
        return;
    const quint64 id = ++sessionId;
    auto post = [this, id](const SpeechEvent& event) {
        QMetaObject::invokeMethod(
            q, [this, id, event] { Deliver(event, id); }, Qt::QueuedConnection);
    };
    const bool compact = voices == Voices::Compact;
    session = engine->Open(
        {*activeMode, output, wavPath, volume, wpm, hertz, sink, compact, language, defaultSpeed},
        post);
    if (!session)
        return;
    static std::atomic<bool> noticed = false;
    if (const QString missing = EngineModule::NaturalMissing();
        !compact && !missing.isEmpty() && !noticed.exchange(true)) {
        TTTS* owner = q;
        QMetaObject::invokeMethod(
            q, [owner, missing] { emit owner->OnNotice(missing); }, Qt::QueuedConnection);
    }
    speed = wpm;
    pitch = hertz;
}

bool TTTS::Impl::Resolve() {
    if (waiting) {
        waiting = false;
        Open(speed, pitch);
    }
    return session != nullptr;
}

void TTTS::Impl::Deactivate() {
    waiting = false;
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
    const qint64 stamp = session->PlayedMs();
    TTTS* owner = q;
    QMetaObject::invokeMethod(
        q, [owner, stamp] { emit owner->OnAudioStopEvent(stamp); }, Qt::QueuedConnection);
}

// The output is gone: the session goes with it (the synthesis stops and the
// queue is dropped), and the owner hears why.
void TTTS::Impl::Lose(AudioLoss loss) {
    const bool wasPlaying = std::exchange(playing, false);
    const qint64 stamp = session->PlayedMs();
    session.reset();
    paused = false;
    pausedInSound = false;
    if (wasPlaying)
        emit q->OnAudioStopEvent(stamp);
    emit q->OnOutputLost(loss == AudioLoss::NoAnswer ? SoundServerNoAnswer : SoundServerGone);
}

void TTTS::Impl::Deliver(const SpeechEvent& event, quint64 id) {
    if (!session || id != sessionId)
        return;
    if (event.kind == SpeechEvent::Kind::Lost) {
        Lose(event.loss);
        return;
    }
    if (event.generation != session->Generation())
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
    case SpeechEvent::Kind::Language:
        emit q->OnLanguageEvent(event.timeStamp, event.offset, event.language);
        break;
    case SpeechEvent::Kind::Unspeakable:
        emit q->OnLanguageWithoutVoice(event.language);
        break;
    case SpeechEvent::Kind::AudioStop:
        if (playing) {
            playing = false;
            emit q->OnAudioStopEvent(event.timeStamp);
        }
        break;
    case SpeechEvent::Kind::Lost:
        break;
    }
}

// The engine is loaded and started when it is first needed, not here: most
// starts of the program speak nothing for a while, or at all.
TTTS::TTTS(QObject* parent) : QObject(parent), d(new Impl(this)) {}

TTTS::~TTTS() {
    d->session.reset();
    delete d;
}

void TTTS::SetOutput(Output output) {
    d->output = output;
}

void TTTS::SetVoices(Voices voices) {
    d->voices = voices;
}

TTTS::Voices TTTS::GetVoices() const {
    return d->voices;
}

TTTS::Output TTTS::GetOutput() const {
    return d->output;
}

void TTTS::SetWavFile(const QString& path) {
    d->wavPath = path;
}

void TTTS::SetSampleSink(SampleSink* sink) {
    d->sink = sink;
}

bool TTTS::Active() const {
    return d->Resolve();
}

void TTTS::SetActive(bool active) {
    if (active)
        d->Activate();
    else
        d->Deactivate();
}

void TTTS::EnsureActive() {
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
    else if (SpeechEngine* engine = EngineModule::Engine(); engine && engine->Available())
        throw Failure(QStringLiteral("The value assigned to the ModeName property is invalid"));
}

void TTTS::Prepare(Output output) {
    if (SpeechEngine* engine = EngineModule::Engine())
        engine->Prepare(output);
}

QString TTTS::EngineVersion() {
    // Asking the engine would load it: until something has, the version the
    // program was built with stands for it.
    if (SpeechEngine* engine = EngineModule::Loaded())
        return engine->Version();
    return QStringLiteral(PV_ESPEAK_VERSION);
}

QStringList TTTS::EngineLanguages() {
    SpeechEngine* engine = EngineModule::Engine();
    return engine ? engine->Languages() : QStringList();
}

QStringList TTTS::ModeNames() {
    return VoiceModes::Names();
}

int TTTS::Speed() const {
    return d->speed;
}

void TTTS::SetSpeed(int wordsPerMinute) {
    if (!d->session && !d->waiting) {
        d->speed = wordsPerMinute;
        return;
    }
    const VoiceMode& mode = *d->activeMode;
    if (wordsPerMinute < mode.minSpeed || wordsPerMinute > mode.maxSpeed)
        throw OutOfRange("Speed", mode.minSpeed, mode.maxSpeed);
    d->speed = wordsPerMinute;
    if (d->session)
        d->session->SetSpeed(wordsPerMinute);
}

void TTTS::SetDefaultSpeed(int wordsPerMinute) {
    d->defaultSpeed = std::max(wordsPerMinute, 0);
}

int TTTS::DefaultSpeed() const {
    return d->defaultSpeed;
}

int TTTS::Pitch() const {
    return d->pitch;
}

void TTTS::SetPitch(int hertz) {
    if (!d->session && !d->waiting) {
        d->pitch = hertz;
        return;
    }
    const VoiceMode& mode = *d->activeMode;
    if (hertz < mode.MinPitch() || hertz > mode.MaxPitch())
        throw OutOfRange("Pitch", mode.MinPitch(), mode.MaxPitch());
    d->pitch = hertz;
    if (d->session)
        d->session->SetPitch(hertz);
}

void TTTS::SetLanguage(const QString& language) {
    d->language = language;
}

QString TTTS::Language() const {
    return d->language;
}

void TTTS::SetDocumentLanguages(const LanguagePlan& plan) {
    d->documentLanguages = plan;
}

void TTTS::Speak(const QString& text) {
    if (!d->Resolve())
        throw MustBeActive("Speak");
    // What the document declares goes with this text only.
    d->session->SetDocumentLanguages(std::exchange(d->documentLanguages, {}));
    // Words nobody listens to are not marked, so they wake no thread.
    d->session->Speak(text, isSignalConnected(QMetaMethod::fromSignal(&TTTS::OnWordPositionEvent)));
}

void TTTS::AudioReset() {
    if (!d->Resolve())
        throw MustBeActive("AudioReset");
    d->session->Reset();
    d->paused = false;
    d->pausedInSound = false;
    d->StopHeard();
}

bool TTTS::AudioPaused() const {
    return d->paused;
}

void TTTS::SetAudioPaused(bool paused) {
    if (!d->Resolve())
        throw MustBeActive("AudioPaused");
    if (paused == d->paused)
        return;
    d->paused = paused;
    SpeechSession& s = *d->session;
    // The events follow the sound: a pause stops it, a resume starts it.
    s.SetPaused(paused);
    if (paused) {
        d->pausedInSound = d->playing;
        d->StopHeard();
    } else {
        if (std::exchange(d->pausedInSound, false) && !d->playing) {
            d->playing = true;
            const qint64 stamp = s.PlayedMs();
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
        d->session->SetVolume(d->volume);
}

int TTTS::Volume() const {
    return d->volume;
}
