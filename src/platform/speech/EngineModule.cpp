// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/EngineModule.h"

#include "platform/base/ProgramModule.h"
#include "platform/speech/SpeechEngine.h"

#include <mutex>

const QString EngineModule::ModuleName = QStringLiteral("parlavo-speech.so");

namespace {

struct State {
    std::mutex mutex;
    bool settled = false; // loaded, linked or failed: nothing more is tried
    SpeechEngine* engine = nullptr;
};

State& Shared() {
    static State state;
    return state;
}

// The engine's threads and state live in the module: it stays loaded.
SpeechEngine* Load() {
    const auto entry = reinterpret_cast<SpeechEngineEntry>(ProgramModule::Resolve(
        ProgramModule::PathOf(EngineModule::ModuleName), kSpeechEngineEntry));
    return entry ? entry() : nullptr;
}

} // namespace

SpeechEngine* EngineModule::Engine() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (!state.settled) {
        state.settled = true;
        state.engine = Load();
    }
    return state.engine;
}

SpeechEngine* EngineModule::Loaded() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.engine;
}

void EngineModule::Link(SpeechEngine& engine) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.settled = true;
    state.engine = &engine;
}
