// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/Espeak.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kBufferMs = 20; // samples per synthesis callback, in ms

struct Engine {
    int sampleRate = 0;
    Engine() {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr,
                                           espeakINITIALIZE_DONT_EXIT);
        sampleRate = rate > 0 ? rate : 0;
    }
};

// Voice files of the engine's data for voices selected often. Selecting a
// voice by name reads every voice file there is the first time, which takes
// longer than starting the engine; a voice without a variant loads straight
// from its file instead, with the same result.
struct VoiceFile {
    const char* name;
    const char* file; // below the engine's data folder
};
constexpr VoiceFile kVoiceFiles[] = {{"en", "lang/gmw/en"}};
// Longest path the engine takes for a voice file.
constexpr std::size_t kMaxVoicePath = 59;

bool LoadFromFile(const char* name) {
    const char* data = nullptr;
    espeak_Info(&data);
    if (!data)
        return false;
    for (const VoiceFile& voice : kVoiceFiles) {
        if (std::strcmp(voice.name, name) != 0)
            continue;
        const std::string path = std::string(data) + '/' + voice.file;
        if (path.size() > kMaxVoicePath || access(path.c_str(), R_OK) != 0)
            return false;
        return espeak_SetVoiceByFile(path.c_str()) == EE_OK;
    }
    return false;
}

Engine& Instance() {
    static Engine engine;
    return engine;
}

} // namespace

// The engine starts without a sound device of its own: AudioDeviceStandIn.cpp.

namespace Espeak {

void Prepare() {
    // The thread is joined when the program ends, so that it never runs on
    // while the library's state is torn down.
    struct Preparer {
        std::thread thread{[] {
            if (!Available())
                return;
            std::lock_guard lock(Lock());
            SetVoice("en");
        }};
        ~Preparer() { thread.join(); }
    };
    Lock(); // made before the preparer, so it outlives it
    static Preparer preparer;
}

bool Available() {
    return Instance().sampleRate > 0;
}

int SampleRate() {
    return Instance().sampleRate;
}

bool SetVoice(const char* name) {
    static std::string current;
    if (current == name)
        return false;
    current = (LoadFromFile(name) || espeak_SetVoiceByName(name) == EE_OK) ? name : "";
    return true;
}

QString Version() {
    const char* version = espeak_Info(nullptr);
    return version ? QString::fromLatin1(version) : QString();
}

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

} // namespace Espeak
