// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SpeechEngine;

// Where the speech component finds its engine: the speech module beside the
// program, loaded the first time the engine is needed and kept for the rest
// of the process. Keeping espeak-ng and libpulse in the module keeps them,
// and their own libraries, out of the program's start.
namespace EngineModule {
// The module's file name; it is only ever loaded from the program's folder.
extern const QString ModuleName;
// The module with the natural voices (it carries espeak-ng's engine too),
// loaded in place of the other when it can be.
extern const QString NaturalModuleName;
// Why the natural voices are not there, in plain words; empty while they
// are (or before the engine is loaded).
QString NaturalMissing();
// The engine, loading the module on the first call; nullptr when it cannot
// be loaded (then it is not tried again, and Unavailable() says why).
SpeechEngine* Engine();
// The engine if it is already there; never loads the module.
SpeechEngine* Loaded();
// Why the module could not be loaded, in plain words ("Speech is
// unavailable: libespeak-ng.so.1 could not be loaded. Install the espeak-ng
// package."); empty while it has not failed.
QString Unavailable();
// For programs linked with the engine itself: use it instead of the module.
// Call before anything needs the engine.
void Link(SpeechEngine& engine);
} // namespace EngineModule
