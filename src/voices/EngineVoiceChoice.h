// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/TTTS.h"

#include <QString>

class KrIni;
class QWidget;

// Each character's engine voice: "Natural" (Flite's voice for its mode, the
// default) or "Compact" (espeak-ng's), kept as "EngineVoice" in the
// character's section of pv.ini. A missing or unknown value is Natural.
namespace EngineVoiceChoice {
inline constexpr char kKey[] = "EngineVoice";
TTTS::Voices Read(KrIni& ini, const QString& section);
// Puts the named character's engine voice into the component (for its next
// activation); a name not in the character table leaves it as it is.
void Apply(KrIni& ini, TTTS& tts, const QString& character);
// The four choosers on the "Voice Settings" tab, below the test text; a
// choice is stored at once and heard from the character's next activation.
void Build(QWidget* sheet, KrIni& ini);
} // namespace EngineVoiceChoice
