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
    QString naturalMissing;
};

State& Shared() {
    static State state;
    return state;
}

SpeechEngine* LoadModule(const QString& name) {
    const auto entry = reinterpret_cast<SpeechEngineEntry>(
        ProgramModule::Resolve(ProgramModule::PathOf(name), kSpeechEngineEntry));
    return entry ? entry() : nullptr;
}

// The engine's threads and state live in the module: it stays loaded. The
// natural voices come first; without them (Flite's library missing, the
// module absent) espeak-ng's module speaks alone.
SpeechEngine* Load(QString& naturalMissing) {
    if (SpeechEngine* engine = LoadModule(EngineModule::NaturalModuleName))
        return engine;
    SpeechEngine* engine = LoadModule(EngineModule::ModuleName);
    if (engine)
        naturalMissing = QStringLiteral("The natural voices could not be loaded, so Parlavo "
                                        "speaks with its compact voices");
    return engine;
}

} // namespace

SpeechEngine* EngineModule::Engine() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (!state.settled) {
        state.settled = true;
        state.engine = Load(state.naturalMissing);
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

QString EngineModule::NaturalMissing() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.naturalMissing;
}
