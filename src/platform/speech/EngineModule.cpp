// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/EngineModule.h"

#include "platform/base/ProgramModule.h"
#include "platform/speech/SpeechEngine.h"

#include <mutex>

const QString EngineModule::ModuleName = QStringLiteral("parlavo-speech.so");
const QString EngineModule::NaturalModuleName = QStringLiteral("parlavo-flite.so");

namespace {

struct State {
    std::mutex mutex;
    bool settled = false; // loaded, linked or failed: nothing more is tried
    SpeechEngine* engine = nullptr;
    QString unavailable;
    QString naturalMissing;
};

State& Shared() {
    static State state;
    return state;
}

// The engine's threads and state live in the module: it stays loaded. The
// natural voices come first; without them (Flite's library missing, the
// module absent or refused) espeak-ng's module speaks alone.
SpeechEngine* Load(State& state) {
    QString naturalWhy;
    if (auto* engine = ProgramModule::Load<SpeechEngine>(
            ProgramModule::PathOf(EngineModule::NaturalModuleName),
            QStringLiteral("The natural voices are unavailable"), &naturalWhy))
        return engine;
    auto* engine = ProgramModule::Load<SpeechEngine>(
        ProgramModule::PathOf(EngineModule::ModuleName), QStringLiteral("Speech is unavailable"),
        &state.unavailable);
    if (engine)
        state.naturalMissing = QStringLiteral("The natural voices could not be loaded, so "
                                              "Parlavo speaks with its compact voices");
    return engine;
}

} // namespace

SpeechEngine* EngineModule::Engine() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (!state.settled) {
        state.settled = true;
        state.engine = Load(state);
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

QString EngineModule::NaturalMissing() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.naturalMissing;
}
