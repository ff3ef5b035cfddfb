// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/EngineModule.h"

#include "platform/speech/SpeechEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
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

// The program's own folder, also before the application object exists
// (the engine may be prepared that early).
QString ProgramFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

SpeechEngine* Load() {
    const QString folder = ProgramFolder();
    if (folder.isEmpty())
        return nullptr;
    // Only the module beside the program, never one found on a search path.
    // It stays loaded: the engine's threads and state live in it.
    QLibrary module(QDir(folder).filePath(EngineModule::ModuleName));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<SpeechEngineEntry>(module.resolve(kSpeechEngineEntry));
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
