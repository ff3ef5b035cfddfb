// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteEngine.h"

#include "platform/flite/FliteSynthesizer.h"
#include "platform/flite/FliteVoices.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceModes.h"
#include "platform/speech/engine/EngineSession.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/EspeakEngine.h"

namespace {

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
        } catch (...) {
            // No thread to start on: the first session loads the voice.
        }
        // espeak-ng speaks what the natural voices cannot, and the compact
        // voices; the sound server is made ready for the natural ones.
        EngineSession::Prepare(output, FliteVoices::kSampleRate);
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
        } catch (...) {
            return nullptr;
        }
        return EngineSession::Open(request, FliteVoices::kSampleRate, std::move(post), {},
                                   [&request, voice](SampleQueue& queue) {
                                       return std::make_unique<FliteSynthesizer>(
                                           queue, request.mode, *voice, request.speed,
                                           request.pitch, request.ownSpeed);
                                   });
    }
};

} // namespace

SpeechEngine& FliteEngine::Instance() {
    static Engine engine;
    return engine;
}
