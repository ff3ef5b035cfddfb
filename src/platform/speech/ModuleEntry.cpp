// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module's entry point, the one symbol it exports.
#include "platform/speech/EspeakEngine.h"
#include "platform/speech/SpeechEngine.h"

extern "C" __attribute__((visibility("default"))) SpeechEngine* pvSpeechEngine() {
    return &EspeakEngine::Instance();
}
