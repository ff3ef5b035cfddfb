// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/EspeakEngine.h"

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/engine/EngineSession.h"
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/Synthesizer.h"

namespace {

// espeak-ng always synthesises 16-bit mono at this rate.
constexpr int kEngineSampleRate = 22050;

// Every method forwards to the process-wide espeak-ng state or to EngineSession, and all sessions
// are opened at kEngineSampleRate.
class Engine final : public SpeechEngine {
public:
    void Prepare(TTTS::Output output) noexcept override {
        EngineSession::Prepare(output, kEngineSampleRate);
    }
    bool Available() noexcept override { return Espeak::Available(); }
    QString Version() noexcept override { return Espeak::Version(); }
    QStringList Languages() noexcept override { return LanguageSwitch::Names(); }
    std::unique_ptr<SpeechSession>
    Open(const SessionRequest& request,
         std::function<void(const SpeechEvent&)> post) noexcept override {
        // The availability check also requires the library's own rate to equal kEngineSampleRate,
        // since the queue and output of the session are set up for that rate.
        return EngineSession::Open(
            request, kEngineSampleRate, std::move(post),
            [] { return Espeak::Available() && Espeak::SampleRate() == kEngineSampleRate; },
            [&request](SampleQueue& queue) {
                return std::make_unique<Synthesizer>(queue, request.mode, request.speed,
                                                     request.pitch);
            });
    }
};

} // namespace

SpeechEngine& EspeakEngine::Instance() {
    // A function-local static is built on the first call, and concurrent first callers wait for
    // it, so the process has one Engine.
    static Engine engine;
    return engine;
}
