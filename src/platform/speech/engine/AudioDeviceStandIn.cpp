// SPDX-License-Identifier: GPL-3.0-or-later
// While it starts, espeak-ng makes a device object for the sound server (its
// audio library's create_audio_device_object) and opens a test stream on it,
// even when it only hands its samples back, as it does here: a second
// connection to the server on the way to the first sound, and one for a WAV
// file that needs no server at all. The engine uses the object only when it
// plays the sound itself, which it never does here, so this definition
// stands in for the audio library's and makes none. Measured on the first
// sample of a short text, process start included: 42 ms with it, 58 ms
// without (medians of 30 runs, a private PulseAudio server).
//
// It is found first where the engine's library is bound after it:
// - the speech module exports it (ProgramModules.cmake's EXPORTS), and the
//   engine's library, loaded with the module, looks in the module before
//   its own audio library;
// - a program linked with the engine (parlavo-say) exports it from itself,
//   which comes before every library.
// Where the engine's library is already loaded when the module comes (a
// program that links it, or LD_PRELOAD), its calls were bound before the
// module was there: the engine then makes its device object as usual, which
// costs the connection above and nothing else.
//
// Anything that links the engine library keeps this file in: the library
// asks the linker for the symbol (engine/CMakeLists.txt).

struct audio_object;

extern "C" __attribute__((visibility("default"))) audio_object*
create_audio_device_object(const char* device, const char* application, const char* description);

extern "C" audio_object* create_audio_device_object(const char* /*device*/,
                                                    const char* /*application*/,
                                                    const char* /*description*/) {
    return nullptr;
}
