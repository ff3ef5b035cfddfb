// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of a change of language: the time from asking espeak-ng for a
// French paragraph to its first sound, when the voice before was English
// (the switch the reading makes at a paragraph in another language: a new
// voice and dictionary) and when it was already French. The goal is a
// switch within 20 ms of no switch.
#include "platform/speech/engine/Espeak.h"
#include "platform/speech/engine/LanguageSwitch.h"

#include <benchmark/benchmark.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>

namespace {

constexpr char kFrench[] =
    "Il faisait beau ce matin, alors nous avons marché le long de la rivière jusqu'au pont.";

// Stops the synthesis at the first sound.
int OnSound(short*, int count, espeak_EVENT*) {
    return count > 0 ? 1 : 0;
}

void FirstSound(benchmark::State& state, const char* before) {
    if (!Espeak::Available()) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    std::lock_guard engine(Espeak::Lock());
    const std::string french = LanguageSwitch::VoiceName(QStringLiteral("fr"));
    const std::string other = LanguageSwitch::VoiceName(QString::fromLatin1(before));
    espeak_SetSynthCallback(OnSound);
    for (auto _ : state) {
        state.PauseTiming();
        Espeak::SetVoice(other.c_str());
        state.ResumeTiming();
        Espeak::SetVoice(french.c_str());
        espeak_Synth(kFrench, sizeof kFrench, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr);
    }
    espeak_SetSynthCallback(nullptr);
}

} // namespace

BENCHMARK_CAPTURE(FirstSound, after_english_switch, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSound, after_french_no_switch, "fr")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
