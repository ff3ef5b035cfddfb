// SPDX-License-Identifier: GPL-3.0-or-later
// The audio file module's entry point, the one symbol it exports.
#include "platform/audiofile/AudioFileModule.h"
#include "platform/audiofile/AudioFileWriter.h"

extern "C" __attribute__((visibility("default"))) AudioFileSink*
pvOpenAudioFile(const QString& path, AudioKind kind, const AudioFileTags& tags) {
    return AudioFileWriter::Open(path, kind, tags).release();
}
