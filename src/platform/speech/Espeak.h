#pragma once

#include <mutex>

// The process's one espeak-ng engine (the library keeps global state):
// initialised once, in synchronous mode, and used by one synthesiser at a
// time under Lock().
namespace Espeak {
// Initialises the library on first use. False when it cannot be (no data).
bool Available();
// Samples per second of the engine's output (16-bit mono).
int SampleRate();
std::mutex& Lock();
} // namespace Espeak
