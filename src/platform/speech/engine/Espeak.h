// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <mutex>

// The process's one espeak-ng engine (the library keeps global state):
// initialised once, in synchronous mode, and used by one synthesiser at a
// time under Lock().
namespace Espeak {
// Starts initialising the library, and loading the English voice data, on a
// thread of its own, so that the first activation finds it ready.
void Prepare();
// Initialises the library on first use. False when it cannot be (no data).
bool Available();
// Samples per second of the engine's output (16-bit mono).
int SampleRate();
std::mutex& Lock();
// The library's version; it needs no initialising.
QString Version();
// Selects a voice, under Lock(); the one already selected is not loaded
// again. True when another voice was loaded, which puts the speed, pitch and
// volume back to that voice's own.
bool SetVoice(const char* name);
} // namespace Espeak
