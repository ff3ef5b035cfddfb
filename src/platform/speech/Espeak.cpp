#include "platform/speech/Espeak.h"

#include <espeak-ng/speak_lib.h>

#include <string>
#include <thread>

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

Engine& Instance() {
    static Engine engine;
    return engine;
}

} // namespace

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

void SetVoice(const char* name) {
    static std::string current;
    if (current == name)
        return;
    current = espeak_SetVoiceByName(name) == EE_OK ? name : "";
}

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

} // namespace Espeak
