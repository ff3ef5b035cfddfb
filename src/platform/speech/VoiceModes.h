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
    int minPitch; // hertz, the voice's base pitch at the low end of the scale
    int maxPitch; // hertz, at the high end
    int defaultPitch;

    QString Name() const { return QString::fromLatin1(name); }
    int ClampSpeed(int wpm) const;
    int ClampPitch(int hertz) const;
    // The hertz value mapped linearly onto espeak-ng's pitch scale 0..100.
    int EnginePitch(int hertz) const;
};

namespace VoiceModes {
// The mode of that exact name, or nullptr.
const VoiceMode* Find(const QString& name);
const VoiceMode& Default();
QStringList Names();
} // namespace VoiceModes
