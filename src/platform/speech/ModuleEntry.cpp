// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module's entry, the one symbol it exports (ModuleContract.h):
// it hands out the espeak-ng engine.
#include "platform/base/ModuleContract.h"
#include "platform/speech/EspeakEngine.h"
#include "platform/speech/SpeechEngine.h"

namespace {

void* MakeEngine() noexcept {
    try {
        return static_cast<SpeechEngine*>(&EspeakEngine::Instance());
    } catch (...) {
        return nullptr;
    }
}

} // namespace

PV_MODULE(SpeechEngine, MakeEngine)
