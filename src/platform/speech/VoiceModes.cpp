#include "platform/speech/VoiceModes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The engine modes. Speeds are words per minute as espeak-ng takes them
// (its own rate limits are 80..450); every range covers the speed dial's
// 92..360. Pitch ranges are the hertz of each voice's base pitch at the ends
// of espeak-ng's 0..100 pitch scale (measured on the recorded voices; 50 is
// the voice's natural pitch), so a value in hertz maps linearly onto the scale.
//
//  mode       voice        who                          speed (wpm)    pitch (Hz)
//  Default    en           espeak-ng's own male voice   80..450 (175)  50..150 (100)
//  Mary       en-us+f3     a woman, American English    80..400 (170)  100..300 (200)
//  Mike       en-us+m3     a man, American English      80..420 (175)  50..150 (100)
//  Sam        en+m7        a man, darker and British    80..380 (160)  45..135 (90)
constexpr VoiceMode kModes[] = {
    {"Default", "en", 80, 450, 175, 50, 150, 100},
    {"Mary", "en-us+f3", 80, 400, 170, 100, 300, 200},
    {"Mike", "en-us+m3", 80, 420, 175, 50, 150, 100},
    {"Sam", "en+m7", 80, 380, 160, 45, 135, 90},
};

} // namespace

int VoiceMode::ClampSpeed(int wpm) const {
    return std::clamp(wpm, minSpeed, maxSpeed);
}

int VoiceMode::ClampPitch(int hertz) const {
    return std::clamp(hertz, minPitch, maxPitch);
}

int VoiceMode::EnginePitch(int hertz) const {
    const double scaled = 100.0 * (ClampPitch(hertz) - minPitch) / double(maxPitch - minPitch);
    return int(std::lround(scaled));
}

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
