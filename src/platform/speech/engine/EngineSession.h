// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/SpeechEngine.h"

#include <QString>
#include <functional>
#include <memory>

class LanguageSwitch;
class SampleQueue;
class SynthesisWorker;

// What a session drives of its engine's synthesiser: the thread it queues
// the texts on (and sets the live speed and pitch of), and the languages the
// texts are spoken in.
class SessionSynthesizer {
public:
    virtual ~SessionSynthesizer() = default;
    virtual SynthesisWorker& Worker() = 0;
    virtual LanguageSwitch& Languages() = 0;
};

// How both engines open a session and make ready for one: the queue between
// synthesiser and output, the output the request asks for, the synthesiser.
namespace EngineSession {
// Makes the engine's synthesiser, writing into `queue`.
using MakeSynthesizer = std::function<std::unique_ptr<SessionSynthesizer>(SampleQueue& queue)>;

// Starts espeak-ng (which every engine speaks some text with) and, for the
// sound device, the connection to the sound server at `sampleRate`, each on a
// thread of its own, so that the first session finds them ready.
void Prepare(TTTS::Output output, int sampleRate) noexcept;

// A session at `sampleRate` samples a second: its output opened and started
// while espeak-ng starts up, then, once `ready` (when given) says the engine
// can speak at that rate, the synthesiser that `make` makes, speaking the
// request's language. Null when any of that fails.
std::unique_ptr<SpeechSession> Open(const SessionRequest& request, int sampleRate,
                                    std::function<void(const SpeechEvent&)> post,
                                    const std::function<bool()>& ready,
                                    const MakeSynthesizer& make) noexcept;
} // namespace EngineSession
