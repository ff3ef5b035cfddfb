// SPDX-License-Identifier: GPL-3.0-or-later
// The natural-voice module's entry point, the one symbol it exports.
#include "platform/flite/FliteEngine.h"
#include "platform/speech/SpeechEngine.h"

extern "C" __attribute__((visibility("default"))) SpeechEngine* pvSpeechEngine() {
    return &FliteEngine::Instance();
}
