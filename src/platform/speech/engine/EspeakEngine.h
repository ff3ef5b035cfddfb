// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SpeechEngine;

// The speech engine over espeak-ng and the sound server (or a WAV file, or
// nowhere). The speech module hands it out; tools may link it directly.
namespace EspeakEngine {
SpeechEngine& Instance();
} // namespace EspeakEngine
