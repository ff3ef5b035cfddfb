// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/VoiceModes.h"

#include <iterator>

namespace {

// The engine modes. Speeds are words per minute as espeak-ng takes them (its
// own rate limits are 80..450); every range covers the speed dial's 92..360.
// Pitch is the median speaking pitch, in hertz, measured on each voice
// reading an English sentence at espeak-ng's pitch 0, 25, 50, 75 and 100
// (autocorrelation over voiced 40 ms frames); the ends are the mode's range
// and a value in hertz is placed on the engine's scale between those points.
//
//  mode     voice      who                          speed wpm (default)  pitch Hz (default)
//  Default  en         espeak-ng's own male voice   80..450 (175)        66..170 (101)
//  Mary     en-us+f3   a woman, American English    80..400 (170)        146..329 (206)
//  Mike     en-us+m3   a man, American English      80..420 (175)        70..172 (104)
//  Sam      en+m7      a man, British, darker       80..380 (160)        73..170 (90)
//                      timbre and a lower voice
constexpr VoiceMode kModes[] = {
    {"Default", "en", 80, 450, 175, {66, 81, 101, 130, 170}, 101},
    {"Mary", "en-us+f3", 80, 400, 170, {146, 171, 206, 259, 329}, 206},
    {"Mike", "en-us+m3", 80, 420, 175, {70, 85, 104, 134, 172}, 104},
    {"Sam", "en+m7", 80, 380, 160, {73, 87, 106, 132, 170}, 90},
};

} // namespace

namespace VoiceModes {

const VoiceMode* Find(const QString& name) {
    for (const VoiceMode& mode : kModes) {
        if (name == QLatin1String(mode.name))
            return &mode;
    }
    return nullptr;
}

const VoiceMode& Default() {
    return kModes[0];
}

QStringList Names() {
    QStringList names;
    for (const VoiceMode& mode : kModes)
        names << mode.Name();
    return names;
}

} // namespace VoiceModes
