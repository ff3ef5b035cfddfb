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
    QString unavailable;
};

State& Shared() {
    static State state;
    return state;
}

} // namespace

SpeechEngine* EngineModule::Engine() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (!state.settled) {
        state.settled = true;
        // The engine's threads and state live in the module: it stays loaded.
        state.engine = ProgramModule::Load<SpeechEngine>(ProgramModule::PathOf(ModuleName),
                                                         QStringLiteral("Speech is unavailable"),
                                                         &state.unavailable);
    }
    return state.engine;
}

SpeechEngine* EngineModule::Loaded() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.engine;
}

QString EngineModule::Unavailable() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.unavailable;
}

void EngineModule::Link(SpeechEngine& engine) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.settled = true;
    state.engine = &engine;
}
