// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteEngine.h"

#include "platform/flite/FliteSynthesizer.h"
#include "platform/flite/FliteVoices.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/AudioOutput.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/EspeakEngine.h"
#include "platform/speech/engine/PlaybackReporter.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/engine/SessionOutput.h"

namespace {

class Session final : public SpeechSession {
public:
    Session(TTTS::Output output, std::function<void(const SpeechEvent&)> post)
        : m_queue(SessionOutput::QueueSamples(output, FliteVoices::kSampleRate)),
          m_reporter(FliteVoices::kSampleRate, std::move(post)) {}
    ~Session() override {
        m_synth.reset();
        if (m_output)
            m_output->Stop();
        m_output.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open(const SessionRequest& request, const NaturalVoice& voice);

    void Speak(const QString& text, bool words) noexcept override { m_synth->Speak(text, words); }
    void SetDocumentLanguages(const LanguagePlan& plan) noexcept override {
        m_synth->Languages().SetDeclared(plan);
    }
    void Reset() noexcept override {
        m_queue.Clear();
        m_synth->Discard();
        m_output->Flush();
    }
    void SetPaused(bool paused) noexcept override {
        if (paused) {
            m_queue.SetPaused(true);
            m_output->SetPaused(true);
        } else {
            m_output->SetPaused(false);
            m_queue.SetPaused(false);
        }
    }
    void SetVolume(int volume) noexcept override { m_output->SetVolume(volume); }
    void SetSpeed(int wordsPerMinute) noexcept override { m_synth->SetSpeed(wordsPerMinute); }
    void SetPitch(int hertz) noexcept override { m_synth->SetPitch(hertz); }
    qint64 PlayedMs() const noexcept override {
        return m_queue.ReadPosition() * 1000 / FliteVoices::kSampleRate;
    }
    quint64 Generation() const noexcept override { return m_queue.Generation(); }

private:
    SampleQueue m_queue;
    PlaybackReporter m_reporter;
    std::unique_ptr<AudioOutput> m_output;
    std::unique_ptr<FliteSynthesizer> m_synth;
};

bool Session::Open(const SessionRequest& request, const NaturalVoice& voice) {
    constexpr int rate = FliteVoices::kSampleRate;
    m_output = SessionOutput::Make(request, m_queue, m_reporter, rate);
    if (!m_output)
        return false;
    if (!m_output->Start()) {
        m_output.reset();
        return false;
    }
    m_output->SetVolume(request.volume);
    m_synth = std::make_unique<FliteSynthesizer>(m_queue, request.mode, voice, request.speed,
                                                 request.pitch, request.ownSpeed);
    m_synth->Languages().SetChosen(request.language);
    return true;
}

// Opens the voices' libraries on a thread of its own, `first` first, so the
// first activation finds its voice ready.
void LoadVoicesAhead(const NaturalVoice* first = nullptr) {
    FliteVoices::LoadAhead(first);
}

class Engine final : public SpeechEngine {
public:
    void Prepare(TTTS::Output output) noexcept override {
        try {
            LoadVoicesAhead();
            // espeak-ng speaks what the natural voices cannot, and the
            // compact voices; the sound server is made ready for the
            // natural ones.
            Espeak::Prepare();
            if (output == TTTS::Output::Device)
                DeviceOutput::Prepare(FliteVoices::kSampleRate);
        } catch (...) {
            // No thread to start on: the first session starts them itself.
        }
    }
    bool Available() noexcept override { return true; }
    QString Version() noexcept override { return Espeak::Version(); }
    QStringList Languages() noexcept override { return EspeakEngine::Instance().Languages(); }
    std::unique_ptr<SpeechSession>
    Open(const SessionRequest& request,
         std::function<void(const SpeechEvent&)> post) noexcept override {
        // The natural voices speak English: a character given another
        // language speaks with espeak-ng's voice for it, and one on
        // Automatic has each stretch in another language spoken so.
        const bool english = request.language.isEmpty() || request.language.startsWith(u"en");
        const NaturalVoice* voice =
            request.compact || !english ? nullptr : FliteVoices::ForMode(request.mode);
        if (!voice)
            return EspeakEngine::Instance().Open(request, std::move(post));
        try {
            LoadVoicesAhead(voice);
            Espeak::Prepare();
            auto session = std::make_unique<Session>(request.output, std::move(post));
            if (!session->Open(request, *voice))
                return nullptr;
            return session;
        } catch (...) {
            return nullptr;
        }
    }
};

} // namespace

SpeechEngine& FliteEngine::Instance() {
    static Engine engine;
    return engine;
}
