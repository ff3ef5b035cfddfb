// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/flite/FliteVoices.h"

#include "platform/flite/NaturalVoices.h"

#include "platform/speech/VoiceModes.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <flite/flite.h>
#include <flite/flite_version.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

namespace {

// The paces are measured on each voice reading ordinary English prose at
// Flite's own speed (duration stretch 1), counted as espeak-ng counts its
// words per minute (espeak-ng at a nominal 170 reads that prose at 211), so
// that a character's speed sounds alike with either voice:
//
//  voice   heard wpm   nominal wpm
//  kal16   227         183
//  slt     208         168
//  rms     185         149
//  awb     211         170
//
// The pitch is the f0 target of each utterance. rms draws its melody from a
// model of its own that takes no target: Mike speaks at rms's pitch, about
// 100 Hz, whatever his pitch slider says. Its "f0_shift" does not move it
// either (103 Hz heard whether 72 or 170 Hz is asked for, set on the
// utterance or on the voice).
constexpr NaturalVoice kVoices[] = {
    {"Default", "kal16", 183.0, register_cmu_us_kal16},
    {"Mary", "slt", 168.0, register_cmu_us_slt},
    {"Mike", "rms", 149.0, register_cmu_us_rms},
    {"Sam", "awb", 170.0, register_cmu_us_awb},
};
static_assert(std::size(kVoices) == std::size(NaturalVoices::kEntries));

struct Loaded {
    bool initialised = false;
    cst_voice* voices[std::size(kVoices)] = {};
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

} // namespace

namespace FliteVoices {

const NaturalVoice* ForMode(const VoiceMode& mode) {
    const char* name = NaturalVoices::For(mode.name);
    for (const NaturalVoice& voice : kVoices)
        if (name && std::strcmp(voice.name, name) == 0)
            return &voice;
    return nullptr;
}

cst_voice* Voice(const NaturalVoice& voice) {
    Loaded& state = State();
    if (!state.initialised) {
        flite_init();
        state.initialised = true;
    }
    const size_t index = size_t(&voice - kVoices);
    if (!state.voices[index])
        state.voices[index] = voice.load(nullptr);
    return state.voices[index];
}

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

QStringList Describe() {
    QStringList lines;
    for (const NaturalVoice& voice : kVoices) {
        const VoiceMode* mode = VoiceModes::Find(QLatin1String(voice.mode));
        lines << QStringLiteral("%1\tflite %2\tespeak-ng %3")
                     .arg(QLatin1String(voice.mode), QLatin1String(voice.name),
                          QLatin1String(mode ? mode->espeakVoice : "-"));
    }
    return lines;
}

QString Version() {
    return QString::fromLatin1(FLITE_PROJECT_VERSION);
}

double Stretch(const NaturalVoice& voice, int wpm) {
    return std::clamp(voice.naturalWpm / std::max(wpm, 1), 0.2, 4.0);
}

} // namespace FliteVoices
