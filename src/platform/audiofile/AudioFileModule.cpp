// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/AudioFileModule.h"

#include "platform/base/Failure.h"
#include "platform/base/ProgramModule.h"

#include <atomic>

const QString AudioFileModule::ModuleName = QStringLiteral("parlavo-audiofile.so");

namespace {

// This holds the opener set by Link. While it is non-null, Open calls it and never loads the
// module. It is atomic so that Link and Open on different threads see a whole pointer.
std::atomic<AudioFileOpener> g_linked{nullptr};

} // namespace

namespace AudioFileModule {

// Without a linked opener, asks ProgramModule::Load for the module's encoders and then asks them
// for a sink. A module that cannot be loaded, or encoders that return null, throw a Failure
// carrying the message that Load or Open gave.
std::unique_ptr<AudioFileSink> Open(const QString& path, AudioKind kind,
                                    const AudioFileTags& tags) {
    if (const AudioFileOpener linked = g_linked.load())
        return linked(path, kind, tags);
    QString message;
    AudioFileEncoders* encoders = ProgramModule::Load<AudioFileEncoders>(
        ProgramModule::PathOf(ModuleName), QStringLiteral("Sound files cannot be written"),
        &message);
    if (!encoders)
        throw Failure(message);
    QString error;
    std::unique_ptr<AudioFileSink> sink(encoders->Open(path, kind, tags, &error));
    if (!sink)
        throw Failure(error);
    return sink;
}

void Link(AudioFileOpener opener) {
    g_linked = opener;
}

} // namespace AudioFileModule
