// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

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
    int ClampSpeed(int wpm) const;
    int ClampPitch(int hertz) const;
    // The hertz value on espeak-ng's pitch scale 0..100, between the
    // measured points of the curve.
    int EnginePitch(int hertz) const;
};

namespace VoiceModes {
// The mode of that exact name, or nullptr.
const VoiceMode* Find(const QString& name);
const VoiceMode& Default();
QStringList Names();
} // namespace VoiceModes
