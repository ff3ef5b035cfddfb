// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

// One engine mode: a name the program asks for, the espeak-ng voice and
// variant that speaks it, and the speed and pitch it accepts.
struct VoiceMode {
    const char* name;        // "Default", "Mary", ...
    const char* espeakVoice; // voice+variant given to espeak_SetVoiceByName
    int minSpeed;            // words per minute
    int maxSpeed;
    int defaultSpeed;
    // The voice's speaking pitch in hertz at espeak-ng's pitch 0, 25, 50, 75
    // and 100; the first and last are the mode's pitch range.
    int pitchCurve[5];
    int defaultPitch; // hertz

    QString Name() const { return QString::fromLatin1(name); }
    int MinPitch() const { return pitchCurve[0]; }
    int MaxPitch() const { return pitchCurve[4]; }
    int ClampSpeed(int wpm) const { return std::clamp(wpm, minSpeed, maxSpeed); }
    int ClampPitch(int hertz) const { return std::clamp(hertz, MinPitch(), MaxPitch()); }
    // The hertz value on espeak-ng's pitch scale 0..100, between the
    // measured points of the curve. (Inline, as the engine module uses it
    // without the component's table of modes.)
    int EnginePitch(int hertz) const {
        const int clamped = ClampPitch(hertz);
        for (int i = 0; i < 4; ++i) {
            const int low = pitchCurve[i];
            const int high = pitchCurve[i + 1];
            if (clamped <= high) {
                const double within = high > low ? double(clamped - low) / (high - low) : 0.0;
                return int(std::lround(25.0 * (i + within)));
            }
        }
        return 100;
    }
};

namespace VoiceModes {
// The mode of that exact name, or nullptr.
const VoiceMode* Find(const QString& name);
const VoiceMode& Default();
QStringList Names();
} // namespace VoiceModes
