// SPDX-License-Identifier: GPL-3.0-or-later
// The audio file module's entry, the one symbol it exports (ModuleContract.h):
// it hands out the encoders over libsndfile.
#include "platform/audiofile/AudioFileModule.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/base/ModuleContract.h"

namespace {

class Encoders final : public AudioFileEncoders {
public:
    AudioFileSink* Open(const QString& path, AudioKind kind, const AudioFileTags& tags,
                        QString* error) noexcept override {
        try {
            return AudioFileWriter::Open(path, kind, tags).release();
        } catch (...) {
            if (error)
                *error = QStringLiteral("The sound file could not be opened.");
        }
        return nullptr;
    }
};

void* MakeEncoders() noexcept {
    static Encoders encoders;
    return static_cast<AudioFileEncoders*>(&encoders);
}

} // namespace

PV_MODULE(AudioFileEncoders, MakeEncoders)
