// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioFileSink.h"

#include <QString>
#include <cstdint>
#include <memory>

// Where the encoders come from: the audio file module beside the program
// ("parlavo-audiofile.so"), loaded the first time a reading is saved as
// sound, so that libsndfile and its codecs stay out of the program's start.
namespace AudioFileModule {
extern const QString ModuleName;
// Opens an encoder for the file at `path`; throws a Failure when the module
// cannot be loaded.
std::unique_ptr<AudioFileSink> Open(const QString& path, AudioKind kind, const AudioFileTags& tags);
// For programs linked with the encoders themselves. Call before Open.
void Link(AudioFileOpener opener);
} // namespace AudioFileModule

// What the audio file module serves (ModuleContract.h).
class AudioFileEncoders {
public:
    static constexpr char kModuleInterface[] = "parlavo.audio-file";
    static constexpr std::uint32_t kModuleVersion = 1;

    // An encoder for the file at `path`, or null with `error` saying why.
    virtual AudioFileSink* Open(const QString& path, AudioKind kind, const AudioFileTags& tags,
                                QString* error) noexcept = 0;

protected:
    ~AudioFileEncoders() = default;
};
