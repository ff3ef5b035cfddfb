// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/EspeakEngine.h"

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/engine/AudioOutput.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/PlaybackReporter.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/engine/SessionOutput.h"
#include "platform/speech/engine/Synthesizer.h"

namespace {

// espeak-ng always synthesises 16-bit mono at this rate.
constexpr int kEngineSampleRate = 22050;

// The queue between engine and output, the output and the synthesiser. Torn
// down in the reverse order.
class Session final : public SpeechSession {
public:
    Session(int rate, TTTS::Output output, std::function<void(const SpeechEvent&)> post)
        : m_sampleRate(rate), m_queue(SessionOutput::QueueSamples(output, rate)),
          m_reporter(rate, std::move(post)) {}
    ~Session() override {
        m_synth.reset();
        if (m_output)
            m_output->Stop();
        m_output.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open(const SessionRequest& request);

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
        return m_queue.ReadPosition() * 1000 / m_sampleRate;
    }
    quint64 Generation() const noexcept override { return m_queue.Generation(); }

private:
    int m_sampleRate;
    SampleQueue m_queue;
    PlaybackReporter m_reporter;
    std::unique_ptr<AudioOutput> m_output;
    std::unique_ptr<Synthesizer> m_synth;
};

bool Session::Open(const SessionRequest& request) {
    const int rate = m_sampleRate;
    m_output = SessionOutput::Make(request, m_queue, m_reporter, rate);
    if (!m_output)
        return false;
    // The output is open: now wait for the engine.
    if (!m_output->Start() || !Espeak::Available() || Espeak::SampleRate() != rate) {
        m_output.reset();
        return false;
    }
    m_output->SetVolume(request.volume);
    m_synth = std::make_unique<Synthesizer>(m_queue, request.mode, request.speed, request.pitch);
    m_synth->Languages().SetChosen(request.language);
    return true;
}

class Engine final : public SpeechEngine {
public:
    void Prepare(TTTS::Output output) noexcept override {
        try {
            Espeak::Prepare();
            if (output == TTTS::Output::Device)
                DeviceOutput::Prepare(kEngineSampleRate);
        } catch (...) {
            // No thread to start on: the first session starts them itself.
        }
    }
    bool Available() noexcept override { return Espeak::Available(); }
    QString Version() noexcept override { return Espeak::Version(); }
    QStringList Languages() noexcept override { return LanguageSwitch::Names(); }
    std::unique_ptr<SpeechSession>
    Open(const SessionRequest& request,
         std::function<void(const SpeechEvent&)> post) noexcept override {
        // The engine starts up on its own thread (if it has not yet) while
        // the output opens.
        try {
            Espeak::Prepare();
            auto session =
                std::make_unique<Session>(kEngineSampleRate, request.output, std::move(post));
            if (!session->Open(request))
                return nullptr;
            return session;
        } catch (...) {
            // No memory, no thread: no session.
            return nullptr;
        }
    }
};

} // namespace

SpeechEngine& EspeakEngine::Instance() {
    static Engine engine;
    return engine;
}
