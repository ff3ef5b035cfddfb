// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SpeechEngine;

// The speech engine with the natural voices: each mode with a natural voice
// speaks with Flite, the others (and sessions that ask for the compact
// voices) with espeak-ng. The natural-voice module hands it out; tools may
// link it directly.
namespace FliteEngine {
SpeechEngine& Instance();
} // namespace FliteEngine
