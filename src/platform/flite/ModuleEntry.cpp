// SPDX-License-Identifier: GPL-3.0-or-later
// The natural-voice module's entry, the one symbol it exports
// (ModuleContract.h): it hands out the engine with the natural voices.
#include "platform/base/ModuleContract.h"
#include "platform/flite/FliteEngine.h"
#include "platform/speech/SpeechEngine.h"

namespace {

void* MakeEngine() noexcept {
    try {
        return static_cast<SpeechEngine*>(&FliteEngine::Instance());
    } catch (...) {
        return nullptr;
    }
}

} // namespace

PV_MODULE(SpeechEngine, MakeEngine)
