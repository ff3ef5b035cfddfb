// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/EngineSession.h"

#include "platform/speech/engine/AudioOutput.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/LanguageSwitch.h"
#include "platform/speech/engine/PlaybackReporter.h"
#include "platform/speech/engine/SampleQueue.h"
#include "platform/speech/engine/SessionOutput.h"
#include "platform/speech/synthesis/SynthesisWorker.h"

namespace {

// The queue between engine and output, the output and the synthesiser. Torn
// down in the reverse order.
class Session final : public SpeechSession {
public:
    Session(int rate, TTTS::Output output, std::function<void(const SpeechEvent&)> post)
        : m_sampleRate(rate), m_queue(SessionOutput::QueueSamples(output, rate)),
          m_reporter(rate, std::move(post)) {}
    // The synthesiser goes first, then the output is stopped and released; the queue and reporter
    // they were given are members, so they are still alive here and are destroyed only after this
    // body. The null check covers a session whose Open failed before or after making the output.
    ~Session() override {
        m_synth.reset();
        if (m_output)
            m_output->Stop();
        m_output.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open(const SessionRequest& request, const std::function<bool()>& ready,
              const EngineSession::MakeSynthesizer& make);

    // The worker gets the text together with the languages taken from the switch, as declared by
    // SetDocumentLanguages.
    void Speak(const QString& text, bool words) noexcept override {
        m_synth->Worker().Speak(text, words, m_synth->Languages().TakeDeclared());
    }
    void SetDocumentLanguages(const LanguagePlan& plan) noexcept override {
        m_synth->Languages().SetDeclared(plan);
    }
    void Reset() noexcept override {
        m_queue.Clear();
        m_synth->Worker().Discard();
        m_output->Flush();
    }
    // The two steps run in mirror order: pausing holds the queue before the output, and resuming
    // restarts the output before the queue.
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
    void SetSpeed(int wordsPerMinute) noexcept override {
        m_synth->Worker().SetSpeed(wordsPerMinute);
    }
    void SetPitch(int hertz) noexcept override { m_synth->Worker().SetPitch(hertz); }
    // The read position counts samples, so multiplying by 1000 before dividing keeps whole
    // milliseconds: 33075 samples read at 22050 a second give 1500 ms.
    qint64 PlayedMs() const noexcept override {
        return m_queue.ReadPosition() * 1000 / m_sampleRate;
    }
    quint64 Generation() const noexcept override { return m_queue.Generation(); }

private:
    int m_sampleRate;
    SampleQueue m_queue;
    PlaybackReporter m_reporter;
    std::unique_ptr<AudioOutput> m_output;
    std::unique_ptr<SessionSynthesizer> m_synth;
};

// Every other member dereferences m_output and m_synth without checks, so a session is usable only
// when this returns true. EngineSession::Open drops it otherwise.
bool Session::Open(const SessionRequest& request, const std::function<bool()>& ready,
                   const EngineSession::MakeSynthesizer& make) {
    m_output = SessionOutput::Make(request, m_queue, m_reporter, m_sampleRate);
    if (!m_output)
        return false;
    // The output is open: now wait for the engine.
    if (!m_output->Start() || (ready && !ready())) {
        // A started but unready output is released here. If `make` fails later, the output stays,
        // and the destructor stops it.
        m_output.reset();
        return false;
    }
    m_output->SetVolume(request.volume);
    m_synth = make(m_queue);
    if (!m_synth)
        return false;
    // The chosen language is set only once the synthesiser exists, because Languages() belongs to
    // it.
    m_synth->Languages().SetChosen(request.language);
    return true;
}

} // namespace

void EngineSession::Prepare(TTTS::Output output, int sampleRate) noexcept {
    // Failures are swallowed because preparing is only a head start.
    try {
        Espeak::Prepare();
        if (output == TTTS::Output::Device)
            DeviceOutput::Prepare(sampleRate);
    } catch (...) {
        // No thread to start on: the first session starts them itself.
    }
}

std::unique_ptr<SpeechSession> EngineSession::Open(const SessionRequest& request, int sampleRate,
                                                   std::function<void(const SpeechEvent&)> post,
                                                   const std::function<bool()>& ready,
                                                   const MakeSynthesizer& make) noexcept {
    // The engine starts up on its own thread (if it has not yet) while the
    // output opens.
    try {
        // Calling this again is harmless: Espeak::Prepare builds its preparer thread once, in a
        // function-local static.
        Espeak::Prepare();
        auto session = std::make_unique<Session>(sampleRate, request.output, std::move(post));
        if (!session->Open(request, ready, make))
            return nullptr;
        return session;
    } catch (...) {
        // No memory, no thread: no session.
        return nullptr;
    }
}
